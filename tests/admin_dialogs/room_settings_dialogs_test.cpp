// The room settings dialog and the entry roles dialog: what they show, what the user may type,
// the reply that fills the entry roles and the commands their "确定" sends.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "admin/admin_requests.h"
#include "admin/dialogs/room_access_rule.h"
#include "admin/dialogs/room_set.h"
#include "admin/recording_admin_link.h"
#include "protocol/commands/admin_room_commands.h"

namespace chat {
namespace {

// Room id shared by both dialogs here; the commands they send are checked against it.
constexpr int32_t kRoom = 5;

// Every field gets a distinct value, so a test can tell which edit shows which field. Tests
// compare what is sent with a copy of this block that has only the fields they changed altered.
RoomSettingBlock roomRules() {
    RoomSettingBlock settings;
    settings.roomId = kRoom;
    settings.maxPeople = 500;
    settings.speechIntervalMs = 1000;
    settings.maxCharacters = 256;
    settings.maxPictures = 2;
    settings.allowCustomTextStyle = true;
    settings.allowPictures = true;
    settings.firstSpeechVerification = false;
    return settings;
}

class RoomSetTest : public ::testing::Test {
  protected:
    // Each call replaces any earlier dialog. Showing and activating it lets focus and simulated
    // keys reach its widgets as they would for a user.
    CRoomSet& open(const RoomSettingBlock& settings = roomRules()) {
        dialog = std::make_unique<CRoomSet>(requests, settings);
        dialog->show();
        dialog->activateWindow();
        return *dialog;
    }
    // Settings of the last SetRoomSettings command the recording link captured. It is empty when
    // nothing was sent, so comparing it with a block fails rather than reading a missing command.
    std::optional<RoomSettingBlock> sent() const {
        const auto command = link.sent.last<cmd::SetRoomSettings>();
        return command ? std::optional(command->settings) : std::nullopt;
    }

    // Declared before requests, which is built from it; members are initialised in declaration
    // order.
    test::RecordingAdminLink link;
    AdminRequests requests{link};
    std::unique_ptr<CRoomSet> dialog;
};

TEST_F(RoomSetTest, ShowsTheRoomsBlock) {
    CRoomSet& set = open();
    EXPECT_EQ(set.windowTitle(), QStringLiteral("房间设置"));
    EXPECT_EQ(set.maxPeopleEdit()->text(), QStringLiteral("500"));
    EXPECT_FALSE(set.maxPeopleEdit()->isEnabled());
    EXPECT_EQ(set.speechIntervalEdit()->text(), QStringLiteral("1000"));
    EXPECT_EQ(set.maxCharactersEdit()->text(), QStringLiteral("256"));
    EXPECT_EQ(set.maxPicturesEdit()->text(), QStringLiteral("2"));
    EXPECT_TRUE(set.allowPicturesBox()->isChecked());
    EXPECT_TRUE(set.allowTextStyleBox()->isChecked());
    EXPECT_FALSE(set.verificationBox()->isChecked());
    // The people limit is disabled, so the focus starts on the speech interval.
    EXPECT_EQ(set.focusWidget(), set.speechIntervalEdit());
}

TEST_F(RoomSetTest, NumbersTakeDigitsUpToTheirLength) {
    CRoomSet& set = open();
    struct Case {
        QLineEdit* field;
        QString typed;
        QString kept;
    };
    // Each case shows both the filter and the length cap: "123456" stops at four digits, the
    // letter in "9x87654" is dropped and it stops at five, and the minus in "-100" is dropped and
    // it stops at two.
    const std::vector<Case> cases = {
        {set.speechIntervalEdit(), QStringLiteral("123456"), QStringLiteral("1234")},
        {set.maxCharactersEdit(), QStringLiteral("9x87654"), QStringLiteral("98765")},
        {set.maxPicturesEdit(), QStringLiteral("-100"), QStringLiteral("10")},
    };
    for (const Case& c : cases) {
        // The field is emptied first so the cap applies to the typed text alone, not to text added
        // after the old value.
        c.field->selectAll();
        c.field->del();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.kept);
    }
}

TEST_F(RoomSetTest, EmptyIntervalSendsZero) {
    CRoomSet& set = open();
    set.speechIntervalEdit()->clear();
    QTest::mouseClick(set.okButton(), Qt::LeftButton);
    EXPECT_EQ(set.result(), QDialog::Accepted);
    ASSERT_EQ(link.sent.packets.size(), 1u);
    // The packet size is pinned so a change to the command's wire layout shows up here.
    EXPECT_EQ(link.sent.packets[0].size(), 307u);
    RoomSettingBlock expected = roomRules();
    // An empty interval is read as zero; every other field goes back as it was shown.
    expected.speechIntervalMs = 0;
    EXPECT_EQ(sent(), expected);
}

TEST_F(RoomSetTest, ANumberLongerThanItsFieldIsKeptWhole) {
    // The server may hold more digits than the user may type; an untouched field sends them all.
    RoomSettingBlock settings = roomRules();
    // Five digits, one more than the interval field lets a user type.
    settings.speechIntervalMs = 60000;
    CRoomSet& set = open(settings);
    EXPECT_EQ(set.speechIntervalEdit()->text(), QStringLiteral("60000"));
    set.verificationBox()->click();
    // confirm() is called directly rather than through the button; ticking the box is the only
    // edit, so the interval travels untouched.
    set.confirm();
    settings.firstSpeechVerification = true;
    EXPECT_EQ(sent(), settings);
}

TEST_F(RoomSetTest, CancelSendsNothing) {
    CRoomSet& set = open();
    set.speechIntervalEdit()->setText(QStringLiteral("5000"));
    // The edited interval is dropped and nothing reaches the link.
    set.reject();
    EXPECT_TRUE(link.sent.packets.empty());
}

class RoomAccessRuleTest : public ::testing::Test {
  protected:
    // Opens the dialog as the room menu does and lets its query go out.
    CRoomAccessRule& open() {
        // The factory is what the dialog calls to make its wait prompt. Each prompt it returns
        // forwards to the shared RecordingPrompts, so the test can read what was shown.
        dialog = std::make_unique<CRoomAccessRule>(
            requests,
            [this](QWidget*) { return std::make_unique<test::ForwardingPrompts>(prompts); }, kRoom,
            QStringLiteral("新手大厅"));
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    // Check state of every role box, in box order, one per entry of kEntryRoleBoxes.
    std::vector<bool> checks() const {
        std::vector<bool> checked;
        for (size_t i = 0; i < kEntryRoleBoxes.size(); ++i) {
            checked.push_back(dialog->roleBox(i)->isChecked());
        }
        return checked;
    }
    std::vector<bool> enabled() const {
        std::vector<bool> usable;
        for (size_t i = 0; i < kEntryRoleBoxes.size(); ++i) {
            usable.push_back(dialog->roleBox(i)->isEnabled());
        }
        return usable;
    }
    // allowLevel of the last SetAllowedRoles command, or empty when none was sent.
    std::optional<uint32_t> sentMask() const {
        const auto command = link.sent.last<cmd::SetAllowedRoles>();
        return command ? std::optional(command->allowLevel) : std::nullopt;
    }

    test::RecordingAdminLink link;
    AdminRequests requests{link};
    test::RecordingPrompts prompts;
    std::unique_ptr<CRoomAccessRule> dialog;
};

TEST_F(RoomAccessRuleTest, AsksOnceItShowsAndWaitsInThePrompt) {
    CRoomAccessRule& rule = open();
    EXPECT_EQ(rule.windowTitle(), QStringLiteral("设置可进入房间的角色"));
    EXPECT_EQ(rule.roomNameEdit()->text(), QStringLiteral("新手大厅"));
    EXPECT_FALSE(rule.roomNameEdit()->isEnabled());
    // Opening sends exactly one command, number 88, and nothing else.
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{88});
    EXPECT_EQ(link.sent.packets[0].size(), 28u);
    EXPECT_EQ(link.sent.last<cmd::QueryAllowedRoles>(), (cmd::QueryAllowedRoles{kRoom}));
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});
    // The dialog is registered as the receiver of the allowed-roles reply.
    EXPECT_EQ(link.adminSlots.allowedRoles.get(), &rule);
    // Nothing known yet: no radio, no box to tick.
    EXPECT_FALSE(rule.everybodyRadio()->isChecked());
    EXPECT_FALSE(rule.onlyListedRadio()->isChecked());
    EXPECT_EQ(enabled(), std::vector<bool>(5, false));
    rule.show();  // showing again asks nothing more
    QCoreApplication::processEvents();
    EXPECT_EQ(link.sent.packets.size(), 1u);
}

TEST_F(RoomAccessRuleTest, ReplyShowsTheMask) {
    CRoomAccessRule& rule = open();
    EXPECT_EQ(rule.roleBox(0)->text(), QStringLiteral("VIP用户"));
    EXPECT_EQ(rule.roleBox(1)->text(), QStringLiteral("指导员"));
    // The reply is delivered through the registered slot, as a server answer would be. A box's bit
    // comes from kEntryRoleBoxes, not from its index: 0x11 ticks boxes 0 and 1.
    link.adminSlots.allowedRoles->showAllowedRoles(0x11);
    EXPECT_TRUE(rule.onlyListedRadio()->isChecked());
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(enabled(), std::vector<bool>(5, true));

    // A zero mask picks the first radio and unticks and greys every box.
    rule.showAllowedRoles(0);
    EXPECT_TRUE(rule.everybodyRadio()->isChecked());
    EXPECT_EQ(checks(), std::vector<bool>(5, false));
    EXPECT_EQ(enabled(), std::vector<bool>(5, false));
}

TEST_F(RoomAccessRuleTest, EverybodyGreysTheBoxesKeepsTheirChecksAndSendsZero) {
    CRoomAccessRule& rule = open();
    rule.showAllowedRoles(0x11);
    // The first radio only greys the boxes; their ticks stay, so switching back restores them.
    rule.everybodyRadio()->click();
    EXPECT_EQ(enabled(), std::vector<bool>(5, false));
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false, false, false}));
    rule.onlyListedRadio()->click();  // back: the checks are still there
    EXPECT_EQ(enabled(), std::vector<bool>(5, true));
    rule.everybodyRadio()->click();
    QTest::mouseClick(rule.okButton(), Qt::LeftButton);
    EXPECT_EQ(rule.result(), QDialog::Accepted);
    // With the first radio chosen the mask is 0 whatever boxes are ticked.
    EXPECT_EQ(sentMask(), 0u);
    EXPECT_EQ(link.sent.packets.back().size(), 96u);
    // The signed room id goes out as an unsigned field.
    EXPECT_EQ(link.sent.last<cmd::SetAllowedRoles>()->roomId, static_cast<uint32_t>(kRoom));
}

TEST_F(RoomAccessRuleTest, CheckedRolesMakeTheMask) {
    CRoomAccessRule& rule = open();
    rule.showAllowedRoles(0x01);
    rule.roleBox(2)->click();  // 客服
    rule.roleBox(4)->click();  // 系统管理员
    rule.roleBox(0)->click();  // VIP用户 off
    rule.confirm();
    // Box 0 is bit 0x01; boxes 2 and 4 together give 0x06.
    EXPECT_EQ(sentMask(), 0x06u);
}

TEST_F(RoomAccessRuleTest, TheSecondRadioWithoutARoleLetsEverybodyIn) {
    CRoomAccessRule& rule = open();
    rule.onlyListedRadio()->click();
    rule.confirm();
    // The second radio with no box ticked sends the same 0 mask as the first radio.
    EXPECT_EQ(sentMask(), 0u);
}

TEST_F(RoomAccessRuleTest, ClosingLetsGoOfTheSlot) {
    CRoomAccessRule& rule = open();
    // Rejecting empties the slot, so a later reply finds no dialog to fill.
    rule.reject();
    EXPECT_FALSE(link.adminSlots.allowedRoles);
}

}  // namespace
}  // namespace chat
