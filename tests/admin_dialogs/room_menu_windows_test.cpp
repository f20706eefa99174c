// The room menu's entries that open the room settings, entry roles, announcement, rolling message
// and system message windows: each checks the user's roles when it runs, starts its window from
// the room as it is now, and sends what the window says.
#include "admin/dialogs/admin_windows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/dlg_period_info_setting.h"
#include "admin/dialogs/dlg_sys_notify.h"
#include "admin/dialogs/interval_up_down.h"
#include "admin/dialogs/put_affiche.h"
#include "admin/dialogs/room_access_rule.h"
#include "admin/dialogs/room_set.h"
#include "admin/recording_admin_link.h"
#include "admin_dialogs/modal_steps.h"
#include "protocol/commands/admin_notice_commands.h"
#include "protocol/commands/admin_room_commands.h"

namespace chat {
namespace {

constexpr int32_t kRoom = 5;

class NoMainWindow : public AdminMainWindow {
  public:
    void postVipGift(int32_t, const ChatterRecord&) override {}
    void postRandomVipDraw(int32_t) override {}
};

class RoomMenuWindowsTest : public ::testing::Test {
  protected:
    // The link's room facts, settings and room record are what each command reads when it runs;
    // the page is shown so the windows have a visible parent.
    void SetUp() override {
        link.factsRoom = kRoom;
        link.facts.myOwner = true;
        link.settings.roomId = kRoom;
        link.settings.maxPeople = 300;
        link.settings.speechIntervalMs = 2000;
        link.settings.maxCharacters = 128;
        link.settings.maxPictures = 3;
        link.settings.allowCustomTextStyle = true;
        link.settings.firstSpeechVerification = true;
        link.room.roomId = kRoom;
        link.room.name = u"客服中心";
        link.room.rollingMessage = u"文明聊天";
        link.room.rollingIntervalSeconds = 300;
        page.show();
    }

    test::RecordingAdminLink link;
    AdminRequests requests{link};
    test::RecordingPrompts prompts;
    NoMainWindow mainWindow;
    QWidget page;
    // Declared last, so it is built after the link, requests, prompts and page it refers to.
    AdminWindows windows{
        {requests, mainWindow,
         [this](QWidget*) { return std::make_unique<test::ForwardingPrompts>(prompts); }},
        kRoom,
        &page};
};

TEST_F(RoomMenuWindowsTest, ARoomAdminWithThePropertiesRightChangesOnlyThePicturesBox) {
    // The facts are cleared so the user is only an administrator holding the single room
    // properties right.
    link.facts = {};
    link.facts.myAdmin = true;
    link.facts.rights = {static_cast<int32_t>(RoomRight::RoomProperties)};
    test::whenOpen<CRoomSet>([](CRoomSet& set) {
        EXPECT_EQ(set.maxPeopleEdit()->text(), QStringLiteral("300"));
        set.allowPicturesBox()->click();
        set.okButton()->click();
    });
    windows.runRoomCommand(MenuCommand::kRoomProperties);
    // The expected settings are the link's settings with only the pictures flag changed.
    RoomSettingBlock expected = link.settings;
    expected.allowPictures = true;
    const auto sent = link.sent.last<cmd::SetRoomSettings>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->settings, expected);
}

TEST_F(RoomMenuWindowsTest, EntryRolesAskTheServerAndSendTheChoice) {
    test::whenOpen<CRoomAccessRule>([this](CRoomAccessRule& rule) {
        EXPECT_EQ(rule.roomNameEdit()->text(), QStringLiteral("客服中心"));
        ASSERT_EQ(link.adminSlots.allowedRoles.get(), &rule);
        // Clicking box 1 clears 0x10 from the reply's 0x11, which leaves the 0x01 checked below.
        link.adminSlots.allowedRoles->showAllowedRoles(0x11);
        rule.roleBox(1)->click();  // 指导员 off
        rule.okButton()->click();
    });
    windows.runRoomCommand(MenuCommand::kAccessRoles);
    // The query goes out first, then the chosen roles.
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{88, 86}));
    EXPECT_EQ(link.sent.last<cmd::SetAllowedRoles>(), (cmd::SetAllowedRoles{kRoom, 0x01}));
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});
    EXPECT_FALSE(link.adminSlots.allowedRoles);
}

TEST_F(RoomMenuWindowsTest, TheAnnouncementStartsFromTheOneReceived) {
    link.shownAnnouncement = u"旧公告\r\n第二行";
    test::whenOpen<CPutAffiche>([](CPutAffiche& put) {
        // The window starts from the announcement the link last showed, with its \r\n line break
        // kept.
        EXPECT_EQ(put.text(), u"旧公告\r\n第二行");
        put.edit()->moveCursor(QTextCursor::End);
        put.edit()->insertPlainText(QStringLiteral("！"));
        put.okButton()->click();
    });
    windows.runRoomCommand(MenuCommand::kAffiche);
    EXPECT_EQ(link.sent.last<cmd::SetAnnouncement>(),
              (cmd::SetAnnouncement{kRoom, u"旧公告\r\n第二行！"}));
}

TEST_F(RoomMenuWindowsTest, TheRollingMessageIsSentByTheMenuCommandOnlyOnOk) {
    test::whenOpen<DlgPeriodInfoSetting>([](DlgPeriodInfoSetting& dialog) {
        EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("文明聊天"));
        EXPECT_EQ(dialog.intervalEdit()->text(), QStringLiteral("300"));
        dialog.reject();
    });
    windows.runRoomCommand(MenuCommand::kPeriodInfo);
    // A rejected window sends nothing.
    EXPECT_TRUE(link.sent.packets.empty());

    test::whenOpen<DlgPeriodInfoSetting>([](DlgPeriodInfoSetting& dialog) {
        // The spaces around the text are trimmed before sending, and an interval of 0 is sent as
        // it is.
        dialog.textEdit()->setText(QStringLiteral(" 请勿刷屏 "));
        dialog.intervalEdit()->setText(QStringLiteral("0"));
        dialog.okButton()->click();
    });
    windows.runRoomCommand(MenuCommand::kPeriodInfo);
    EXPECT_EQ(link.sent.last<cmd::SetRollingMessage>(),
              (cmd::SetRollingMessage{kRoom, 0, u"请勿刷屏"}));
    EXPECT_EQ(link.sent.packets.back().size(), 288u);
}

TEST_F(RoomMenuWindowsTest, OnlyASystemAdministratorSetsTheSystemMessage) {
    link.facts.mySys = false;
    // No step is registered here, so the test depends on no window opening at all.
    windows.runRoomCommand(MenuCommand::kSystemMessage);  // opens nothing
    EXPECT_TRUE(link.sent.packets.empty());

    link.facts.mySys = true;
    // Both the room facts and the account level mark a system administrator.
    link.level = AccountLevel::kSystemAdmin;
    link.notice = {u"", 0};  // the last system message said there is none
    test::whenOpen<DlgSysNotify>([](DlgSysNotify& dialog) {
        // With no current message the window starts with the delete box ticked and the text
        // disabled; unticking it enables the text.
        EXPECT_TRUE(dialog.deleteBox()->isChecked());
        EXPECT_FALSE(dialog.textEdit()->isEnabled());
        dialog.deleteBox()->click();
        dialog.textEdit()->setText(QStringLiteral("今晚维护"));
        dialog.intervalEdit()->setText(QStringLiteral("600"));
        dialog.okButton()->click();
    });
    windows.runRoomCommand(MenuCommand::kSystemMessage);
    EXPECT_EQ(link.sent.last<cmd::SetSystemMessage>(), (cmd::SetSystemMessage{600, u"今晚维护"}));
    EXPECT_EQ(link.sent.packets.back().size(), 540u);
}

TEST_F(RoomMenuWindowsTest, NotifyCommandsThatDoNotComeFromTheMenuCheckTheLiveRole) {
    // An owner (not a system administrator) who reaches the commands without the menu, as a
    // keyboard accelerator would.
    for (const int command : {MenuCommand::kNotifyRoomList, MenuCommand::kNotifyKeywords,
                              MenuCommand::kNotifyNickNames}) {
        // The facts say owner only, so none of these commands sends anything.
        windows.runRoomCommand(command);
    }
    // A system administrator's room facts but an account level without the bit any more.
    link.facts.mySys = true;
    // Room facts that say system administrator are not enough: the link's level lacks the bit, so
    // nothing is sent and no captioned message appears.
    windows.runRoomCommand(MenuCommand::kNotifyRoomList);
    EXPECT_TRUE(link.sent.packets.empty());
    EXPECT_TRUE(link.captioned.empty());
}

}  // namespace
}  // namespace chat
