// The administration requests: what each sends, the checks the menu entries repeat when they run,
// the kick's question and the wait prompt of the queries.
#include "admin/admin_requests.h"

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/recording_admin_link.h"
#include "platform/md5.h"
#include "protocol/commands/commands.h"
#include "util/byte_stream.h"

namespace {

using namespace chat;
using namespace chat::AccountLevel;
using chat::test::RecordingAdminLink;

// The room every right is granted in and every request is aimed at.
constexpr int32_t kRoom = 5;

// Unlike the menus test, the facts always describe kRoom, the same room the rights are granted in.
RoomRoleFacts facts(uint32_t accountLevel, uint32_t roomFlags, std::vector<int32_t> codes = {}) {
    RightsList rights;
    for (const int32_t code : codes) {
        rights.grant(code, kRoom);
    }
    return RoomRoleFacts::of(accountLevel, roomFlags, rights, kRoom);
}

// Apart from id, account and flags, every record gets the same nickname and IP, so equality checks
// depend only on what a case changes.
ChatterRecord chatter(uint32_t id, std::string account, uint32_t flags = 0) {
    ChatterRecord record;
    record.chatterId = id;
    record.account = std::move(account);
    record.nickname = u"昵称";
    record.roleFlags = flags;
    record.ip = 0x0100A8C0;
    return record;
}

// Members are initialised in declaration order, so link exists before requests is bound to it.
class AdminRequestsTest : public ::testing::Test {
  protected:
    RecordingAdminLink link;
    AdminRequests requests{link};
};

// A kick first passes the role check, then asks the warning question, then sends only on a yes.
// Target 100 is the link's own entry, just as chatter 100 is refused for mute at the end of this
// file.
TEST_F(AdminRequestsTest, KickAsksFirstAndChecksAgain) {
    struct Case {
        const char* name;
        RoomRoleFacts me;
        uint32_t target;
        bool answer;
        bool asked;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"owner, OK", facts(0, kRoomOwner), 7, true, true, true},
        {"kick right, OK", facts(0, 0, {10003}), 7, true, true, true},
        {"owner, Cancel", facts(0, kRoomOwner), 7, false, true, false},
        {"own entry", facts(0, kRoomOwner), 100, true, false, false},
        {"right gone since the menu", facts(0, kRoomAdmin), 7, true, false, false},
        {"system administrator without the right", facts(kSystemAdmin, 0), 7, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh link per case keeps the boxes and packets of earlier cases out of the counts.
        RecordingAdminLink caseLink;
        AdminRequests caseRequests(caseLink);
        // kick reads the roles from the link when it runs, so "right gone since the menu" is
        // refused with no question asked.
        caseLink.facts = c.me;
        caseLink.boxes.answer = c.answer;
        // The return value is whether the kick went out.
        EXPECT_EQ(caseRequests.kick(kRoom, chatter(c.target, "target")), c.sent);
        ASSERT_EQ(caseLink.boxes.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const auto& question = caseLink.boxes.asked[0];
            EXPECT_EQ(question.text, "是否确定要踢出此人？");
            EXPECT_EQ(question.caption, tekna::MessageCaption::Warning);
            EXPECT_EQ(question.icon, tekna::MessageIcon::Warning);
        }
        ASSERT_EQ(caseLink.sent.packets.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The whole kick packet is 48 bytes.
            EXPECT_EQ(caseLink.sent.packets[0].size(), 48u);
            const auto kick = caseLink.sent.last<cmd::KickChatter>();
            ASSERT_TRUE(kick);
            EXPECT_EQ(kick->roomId, 5u);
            EXPECT_EQ(kick->chatterId, c.target);
        }
    }
}

TEST_F(AdminRequestsTest, ResetNicknameSendsTheRecordWithItsAccountAsNickname) {
    const ChatterRecord target = chatter(7, "a_long_account");  // 14 characters
    requests.resetNickname(kRoom, target);
    ASSERT_EQ(link.sent.packets.size(), 1u);
    EXPECT_EQ(link.sent.packets[0].size(), 224u);
    const auto reset = link.sent.last<cmd::ResetNickname>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->roomId, 5u);
    // The new nickname is the account cut to 11 characters: 14 characters "a_long_account" become
    // "a_long_acco".
    EXPECT_EQ(reset->record.nickname, u"a_long_acco");
    ChatterRecord expected = target;
    expected.nickname = u"a_long_acco";
    // Apart from the nickname, the record is sent back as it was.
    EXPECT_EQ(reset->record, expected);
}

// The wait prompt goes to the dialog's prompts, never the link's own; a prompt that is already
// open makes the query return false and send nothing.
TEST_F(AdminRequestsTest, LimitQueryWaitsInThePromptUnlessOneIsOpen) {
    chat::test::RecordingPrompts dialogPrompts;
    EXPECT_TRUE(requests.queryRoomLimits(cmd::LimitKind::ForbidLogin, kRoom, dialogPrompts));
    ASSERT_EQ(link.sent.packets.size(), 1u);
    EXPECT_EQ(link.sent.packets[0].size(), 92u);
    const auto query = link.sent.last<cmd::QueryRoomLimits>();
    // The query carries only the limit kind and the room.
    EXPECT_EQ(query, (cmd::QueryRoomLimits{cmd::LimitKind::ForbidLogin, 5}));
    EXPECT_EQ(dialogPrompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});
    EXPECT_TRUE(link.ownPrompts.shown.empty());

    // Marks a prompt as already showing for the second query.
    dialogPrompts.open = true;
    EXPECT_FALSE(requests.queryRoomLimits(cmd::LimitKind::Mute, kRoom, dialogPrompts));
    // The count stays 1: the refused query added no packet and no second prompt.
    EXPECT_EQ(link.sent.packets.size(), 1u);
    EXPECT_EQ(dialogPrompts.shown.size(), 1u);
}

// Three sends in call order give commands 69, 74 and 75; none of them waits, so no prompt is
// shown.
TEST_F(AdminRequestsTest, LimitRequests) {
    cmd::AddRoomLimit add;
    add.roomId = kRoom;
    add.target.account = "player";
    requests.addRoomLimit(add);
    requests.deleteRoomLimit(cmd::LimitKind::Mute, kRoom, {"", {1, 2, 3, 4, 5, 6}, 0, 0});
    const auto deleted = link.sent.last<cmd::DeleteRoomLimit>();
    EXPECT_EQ(deleted,
              (cmd::DeleteRoomLimit{cmd::LimitKind::Mute, 5, {"", {1, 2, 3, 4, 5, 6}, 0, 0}}));
    // Clearing expired limits takes no room and sends a 24-byte packet.
    requests.clearExpiredRoomLimits();
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{69, 74, 75}));
    EXPECT_EQ(link.sent.packets[0].size(), 190u);
    EXPECT_EQ(link.sent.packets[1].size(), 174u);
    EXPECT_EQ(link.sent.packets[2].size(), 24u);
    EXPECT_TRUE(link.ownPrompts.shown.empty());
}

// Each notice menu id maps to its own command; kRoomLimits is not a notice and sends nothing, and
// any level below system admin is refused.
TEST_F(AdminRequestsTest, OnlySystemAdministratorsNotifyTheServer) {
    struct Case {
        uint32_t liveLevel;
        int command;
        uint16_t sent;  // 0: nothing
    };
    const std::vector<Case> cases = {
        {kSystemAdmin, MenuCommand::kNotifyRoomList, 35},
        {kSystemAdmin, MenuCommand::kNotifyKeywords, 28},
        {kSystemAdmin, MenuCommand::kNotifyNickNames, 51},
        {kSystemAdmin, MenuCommand::kRoomLimits, 0},  // a dialog, not a notice
        {kCustomerService, MenuCommand::kNotifyRoomList, 0},
        {0, MenuCommand::kNotifyKeywords, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RecordingAdminLink caseLink;
        AdminRequests caseRequests(caseLink);
        // The facts taken earlier say system administrator; the live level decides.
        caseLink.facts = facts(kSystemAdmin, 0);
        // The live level is what notifyServer checks, overriding the system admin facts set above.
        caseLink.level = c.liveLevel;
        // True exactly when a command was sent, and only then is the information box shown.
        EXPECT_EQ(caseRequests.notifyServer(c.command, kRoom), c.sent != 0);
        EXPECT_EQ(caseLink.sent.commands(),
                  c.sent != 0 ? std::vector<uint16_t>{c.sent} : std::vector<uint16_t>{});
        ASSERT_EQ(caseLink.captioned.size(), c.sent != 0 ? 1u : 0u);
        if (c.sent != 0) {
            EXPECT_EQ(caseLink.captioned[0].text, "通知消息已发送到服务器！");
            EXPECT_EQ(caseLink.captioned[0].caption, "OK");
            EXPECT_EQ(caseLink.captioned[0].icon, tekna::MessageIcon::Information);
        }
    }
}

// The checks read link.facts at the moment of the call, so replacing the facts between calls
// changes the answers.
TEST_F(AdminRequestsTest, MenuChecksUseTheRolesOfNow) {
    link.facts = facts(0, kRoomAdmin, {10001});
    EXPECT_TRUE(requests.mayRunRoomCommand(MenuCommand::kRoomLimits, kRoom));
    EXPECT_FALSE(requests.mayRunRoomCommand(MenuCommand::kRoomLimits, 6));  // rights are per room
    link.facts = facts(0, kRoomAdmin);
    EXPECT_FALSE(requests.mayRunRoomCommand(MenuCommand::kRoomLimits, kRoom));
    // The plain room admin is still allowed to mute chatter 7, while mute on entry 100, one's own,
    // is refused.
    EXPECT_TRUE(requests.mayRunChatterCommand(MenuCommand::kMute, kRoom, chatter(7, "x")));
    EXPECT_FALSE(requests.mayRunChatterCommand(MenuCommand::kMute, kRoom, chatter(100, "me")));
}

// A plain chatter passes with no box; each of the four flag values is refused with its own error
// box, which makes four boxes in all.
TEST_F(AdminRequestsTest, VipGiftOnlyForPlainChatters) {
    EXPECT_TRUE(requests.mayGiveVip(chatter(7, "plain")));
    EXPECT_TRUE(link.captioned.empty());
    for (const uint32_t flags : {kVip, kCustomerService, kRoomAdmin, kCompanyStaff}) {
        EXPECT_FALSE(requests.mayGiveVip(chatter(7, "someone", flags)));
    }
    ASSERT_EQ(link.captioned.size(), 4u);
    EXPECT_EQ(link.captioned[0].text, "普通用户才能赠与VIP");
    EXPECT_EQ(link.captioned[0].caption, "错误！");
    EXPECT_EQ(link.captioned[0].icon, tekna::MessageIcon::Error);
}

// VIP requests carry the MD5 digest of the password "op", never the password itself.
TEST_F(AdminRequestsTest, VipRequestsCarryThePasswordDigestOnly) {
    requests.giveVip(kRoom, 24, "op", "player");
    const std::vector<uint8_t>& gift = link.sent.packets.back();
    EXPECT_EQ(gift.size(), 118u);  // 112 and the one account without terminator
    const auto read = link.sent.last<cmd::GiveVip>();
    ASSERT_TRUE(read);
    // The gift block holds the second argument, the room and the digest.
    EXPECT_EQ(read->gift, (VipGiftBlock{24, 5, md5("op")}));
    EXPECT_EQ(read->accounts, std::vector<std::string>{"player"});

    RandomVipDraw draw;
    draw.roomId = 9;
    draw.drawIntervalMs = 60000;
    // The draw is sent unchanged, behind the digest.
    requests.setRandomVip("op", draw);
    EXPECT_EQ(link.sent.last<cmd::SetRandomVip>(), (cmd::SetRandomVip{md5("op"), draw}));

    // Unlike the dialog queries, this query waits in the link's own prompts.
    requests.queryRandomVip(kRoom);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{59, 63, 61}));
    EXPECT_EQ(link.ownPrompts.shown,
              std::vector<std::string>{"正在等待服务器响应，请稍候…… [cancel]"});
}

// Each query sends one command and shows its wait prompt in the dialog's prompts, so four prompts
// there and none in the link's own.
TEST_F(AdminRequestsTest, QueriesOfTheOtherDialogsWaitForTheirReplies) {
    chat::test::RecordingPrompts dialogPrompts;
    requests.queryAllowedRoles(kRoom, dialogPrompts);
    requests.queryRoomOwners(kRoom, dialogPrompts);
    requests.queryRoomAdmins(kRoom, dialogPrompts);
    requests.queryUserRights(kRoom, "helper", dialogPrompts);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{88, 81, 78, 80}));
    EXPECT_EQ(link.sent.last<cmd::QueryUserRights>(), (cmd::QueryUserRights{5, "helper"}));
    EXPECT_EQ(dialogPrompts.shown.size(), 4u);
    EXPECT_TRUE(link.ownPrompts.shown.empty());
}

TEST_F(AdminRequestsTest, RightsAndAdministratorsAndOwners) {
    UserRightsBlock reply{11, 22, "helper", 3};
    // The block's last field is replaced by the room (3 becomes 5); with no codes the rights
    // stream holds only -1.
    requests.setUserRights(reply, kRoom, {});
    auto set = link.sent.last<cmd::SetUserRights>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->block, (UserRightsBlock{11, 22, "helper", 5}));
    EXPECT_EQ(set->rightsStream, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    // Codes are written after the room in ascending order, whatever order they came in, then 0 and
    // the -1 end mark.
    requests.setUserRights(reply, kRoom, {10007, 10003});
    set = link.sent.last<cmd::SetUserRights>();
    tekna::OutputByteStream expected;
    expected.writeI32(5).writeI32(10003).writeI32(10007).writeI32(0).writeI32(-1);
    EXPECT_EQ(set->rightsStream, expected.bytes());

    // The two setUserRights calls give the two 76s and setAccountLevel the final 48; the four
    // commands between come from the admins and owners calls.
    requests.changeRoomAdmins(kRoom, {{"a", "b"}, {"c"}});
    requests.setRoomOwners(RoomOwnerBlock{5, 300, u"大厅"}, {});
    EXPECT_EQ(link.sent.packets.back().size(), 193u);  // no owner: one NUL after the block
    requests.setAccountLevel(7, "player", kCustomerService);
    // The customer service level arrives in the command as 2.
    EXPECT_EQ(link.sent.last<cmd::SetAccountLevel>(), (cmd::SetAccountLevel{7, "player", 2}));
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{76, 76, 84, 84, 85, 83, 48}));
}

}  // namespace
