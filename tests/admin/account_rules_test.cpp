// Who holds power in a room: account texts, owner lines, the administrators dialog's changes and
// the account-level dialog's boxes and account.
#include "admin/account_rules.h"

#include <gtest/gtest.h>

#include "admin/account_level.h"

namespace {

using namespace chat;

TEST(AccountRulesTest, ValidAccounts) {
    const std::u16string longest(64, u'a');
    for (const std::u16string& good :
         {std::u16string(u"a"), std::u16string(u"player_01"), longest}) {
        EXPECT_TRUE(isValidAccount(good));
    }
    for (const std::u16string& bad :
         {std::u16string(), longest + u"a", std::u16string(u"Player"), std::u16string(u"two words"),
          std::u16string(u"张三"), std::u16string(u"<新管理员>"), std::u16string(u"a-b"),
          std::u16string(u" a")}) {
        EXPECT_FALSE(isValidAccount(bad));
    }
}

TEST(AccountRulesTest, OwnerLinesKeepValidAccountsTrimmed) {
    EXPECT_EQ(ownerAccountsOf(u"Upper\r\n  owner_one \r\nowner_two\r\n"),
              (std::vector<std::string>{"owner_one", "owner_two"}));
    EXPECT_EQ(ownerAccountsOf(u"a\nb\n\n\t c\t"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ownerAccountsOf(u"").empty());
    EXPECT_TRUE(ownerAccountsOf(u"\r\n\r\n").empty());
    // A line is read up to 127 characters: a longer one is cut, then judged.
    EXPECT_TRUE(ownerAccountsOf(std::u16string(130, u'a')).empty());
    EXPECT_EQ(ownerAccountsOf(std::u16string(100, u' ') + u"abc" + std::u16string(30, u' ')),
              std::vector<std::string>{"abc"});
}

TEST(AccountRulesTest, AdministratorChangesSendOnlyTheDifference) {
    const std::map<std::string, uint32_t> received = {{"boss", AccountLevel::kRoomOwner},
                                                      {"helper", AccountLevel::kRoomAdmin},
                                                      {"leaving", AccountLevel::kRoomAdmin}};
    // "helper" was removed and added back; "<新管理员>" left unedited; "new_one" typed with
    // blanks; "leaving" deleted.
    const AdminListChanges changes =
        adminListChanges(received, {u"<新管理员>", u" new_one ", u"boss", u"helper", u"Bad"});
    EXPECT_EQ(changes.added, std::vector<std::string>{"new_one"});
    EXPECT_EQ(changes.removed, std::vector<std::string>{"leaving"});

    const AdminListChanges twice = adminListChanges({}, {u"same", u"same"});
    EXPECT_EQ(twice.added, std::vector<std::string>{"same"});
}

TEST(AccountRulesTest, AccountLevelBoxes) {
    using namespace AccountLevel;
    const RoleBoxesStart system = roleBoxesStart(kSystemAdmin | kVip);
    EXPECT_EQ(system.checked, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FALSE(system.systemAdminEnabled);
    // The disabled box keeps its check: the level keeps 0x04 and drops VIP.
    EXPECT_EQ(levelOfBoxes(system.checked), kSystemAdmin);

    const RoleBoxesStart service = roleBoxesStart(kCustomerService | kInstructor | kRoomOwner);
    EXPECT_EQ(service.checked, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_TRUE(service.systemAdminEnabled);
    EXPECT_EQ(levelOfBoxes({true, true, true, true}), kAccountScope);
}

TEST(AccountRulesTest, TypedAccountIsTrimmedAndLowered) {
    EXPECT_EQ(normalisedAccount(u"  Player_ONE\t"), u"player_one");
    EXPECT_EQ(normalisedAccount(u" \r\n"), u"");
    EXPECT_EQ(normalisedAccount(u"张三Ab"), u"张三ab");
    EXPECT_EQ(normalisedAccount(std::u16string(70, u'X')), std::u16string(63, u'x'));
}

}  // namespace
