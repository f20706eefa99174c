// The administration entries of a room page: each entry of the chatter menu and of the room menu
// reaches its action or window, with the chat client's roles and replies behind it.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/dlg_chatter_info.h"
#include "admin/dialogs/dlg_rights_manage.h"
#include "admin/dialogs/kick_chatter.h"
#include "admin/dialogs/limit_list.h"
#include "admin/dialogs/room_limit_window.h"
#include "admin/recording_admin_link.h"
#include "client/fakes/fake_windows.h"
#include "client/fakes/server_packets.h"
#include "client/ports/hot_key_port.h"
#include "ui/prompts/dlg_modal_prompt.h"
#include "ui/room/chat_room.h"
#include "ui/room/chatters/chatter_dlg.h"
#include "ui/ui_look.h"
#include "util/byte_stream.h"

namespace chat {
namespace {

using fakes::chatter;

constexpr uint32_t kOwnId = 100;
constexpr int32_t kRoom = 7;

class NoHotKey : public HotKeyPort {
  public:
    bool registerHotKey(uint32_t /*value*/) override { return true; }
    void unregisterHotKey() override {}
};

// Records each VIP gift as a pair of room and chatter id, and each random draw by its room, so
// tests can compare what was handed over.
class RecordingAdminMainWindow : public AdminMainWindow {
  public:
    void postVipGift(int32_t roomId, const ChatterRecord& chatter) override {
        vipGifts.emplace_back(roomId, chatter.chatterId);
    }
    void postRandomVipDraw(int32_t roomId) override { randomDraws.push_back(roomId); }

    std::vector<std::pair<int32_t, uint32_t>> vipGifts;
    std::vector<int32_t> randomDraws;
};

// Runs `step` on the window of type `Window` once it has opened inside a modal loop.
template <class Window>
void whenOpen(QWidget& page, std::function<void(Window&)> step) {
    // A modal window blocks the caller inside its own loop, so a timer parented to the application
    // polls every 10 ms from within that loop. The timer schedules its own deletion before running
    // `step`, so it fires `step` once. `page` is held by reference and must outlive the poll.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &page, step] {
        // `findChild` searches descendants only, so the window has to be a child of `page`.
        if (auto* window = page.findChild<Window*>(); window != nullptr && window->isVisible()) {
            poll->deleteLater();
            step(*window);
        }
    });
    poll->start();
}

class RoomAdminTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::ensureUiResources(); }

    // Logs in with `roles`, enters room 7 holding `roomFlags` there, and opens its page.
    CChatRoom& open(uint32_t roles, uint32_t roomFlags) {
        rig.logIn(kOwnId, roles);
        cmd::RoomList list;
        list.rooms[kRoom] = fakes::roomDescription(kRoom, u"大厅");
        EXPECT_TRUE(rig.receive(buildPacket(list)));
        EXPECT_TRUE(rig.receive(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""})));
        // The user's room roles come from `roomFlags`. They are told in a ChatterEntered packet
        // before the chatter list, so the client knows them before the page is made.
        people[0].roleFlags = roomFlags;
        EXPECT_TRUE(rig.receive(buildPacket(cmd::ChatterEntered{kRoom, people[0]})));
        EXPECT_TRUE(rig.receive(fakes::chatterList(kRoom, people)));
        page = std::make_unique<CChatRoom>(
            *rig.client, RoomPageServices{rig.messages, hotKey, admin, mainWindow},
            RoomPageValues{kRoom, QStringLiteral("大厅"), false, 0x08});
        page->replaceChatters(people, std::vector<bool>(people.size(), true));
        page->resize(790, 600);
        page->show();
        return *page;
    }

    // A chatter menu entry on a chatter, as the list runs it once its menu has closed.
    void choose(int command, uint32_t chatterId) {
        ChatterListWnd& list = page->chatterDlg()->list();
        // The chatter must be in the list. The entry is then run directly, without showing the
        // menu.
        ASSERT_TRUE(list.selectChatter(chatterId));
        list.runCommand(command);
    }

    fakes::ClientRig rig;
    test::KeepingClientAdminLink link{*rig.client, rig.mainWindow, rig.prompts};
    AdminRequests admin{link};
    RecordingAdminMainWindow mainWindow;
    NoHotKey hotKey;
    std::vector<ChatterRecord> people = {chatter(kOwnId, "tester", u"me"),
                                         chatter(200, "other", u"小王"),
                                         chatter(300, "service", u"客服一", 0x02)};
    std::unique_ptr<CChatRoom> page;
};

TEST_F(RoomAdminTest, KickAsksThenSendsAndResetNicknameSendsAtOnce) {
    open(0, AccountLevel::kRoomOwner);
    choose(MenuCommand::kKick, 200);
    // A kick asks for confirmation first. The fake answers yes by default, so the kick packet goes
    // out at once.
    ASSERT_EQ(rig.messages.asked().size(), 1u);
    EXPECT_EQ(rig.messages.asked()[0].text, "是否确定要踢出此人？");
    EXPECT_EQ(link.sent.last<cmd::KickChatter>(), (cmd::KickChatter{kRoom, 200}));

    // After a scripted no, a second question is asked and still only one packet has been sent.
    rig.messages.scriptAnswer(false);
    choose(MenuCommand::kKick, 200);
    EXPECT_EQ(link.sent.packets.size(), 1u);

    // Resetting a nickname sends at once, without asking. The reset record's nickname is "other",
    // the chatter's account.
    choose(MenuCommand::kResetNickName, 200);
    const auto reset = link.sent.last<cmd::ResetNickname>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->record.chatterId, 200u);
    EXPECT_EQ(reset->record.nickname, u"other");

    // Not on oneself, whatever the menu showed.
    choose(MenuCommand::kKick, kOwnId);
    // Kicking oneself asks nothing, since the count stays at two, and sends nothing: the only
    // commands are 21 for the kick and 53 for the reset.
    EXPECT_EQ(rig.messages.asked().size(), 2u);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{21, 53}));
}

TEST_F(RoomAdminTest, MuteOpensTheDialogWithTheChattersRecord) {
    CChatRoom& room = open(0, AccountLevel::kRoomOwner);
    QString account;
    // The mute window opens modally with the chatter's account already filled in. Pressing OK
    // sends an AddRoomLimit for that account. The window is then handed to `deleteLater`, so it is
    // gone once deferred deletes run.
    whenOpen<CKickChatter>(room, [&](CKickChatter& kick) {
        account = kick.accountEdit()->text();
        kick.okButton()->click();
    });
    choose(MenuCommand::kMute, 200);
    EXPECT_EQ(account, QStringLiteral("other"));
    const auto mute = link.sent.last<cmd::AddRoomLimit>();
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->target.account, "other");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(room.findChild<CKickChatter*>(), nullptr) << "handed to deleteLater";
}

TEST_F(RoomAdminTest, DetailsShowTheChatter) {
    // The customer service level is enough to open the details, which show chatter 300's account.
    CChatRoom& room = open(AccountLevel::kCustomerService, 0);
    QString shown;
    whenOpen<DlgChatterInfo>(room, [&](DlgChatterInfo& info) {
        shown = info.field(DlgChatterInfo::Account)->text();
        info.reject();
    });
    choose(MenuCommand::kDetails, 300);
    EXPECT_EQ(shown, QStringLiteral("service"));
}

TEST_F(RoomAdminTest, VipEntriesHandOverToTheMainWindow) {
    CChatRoom& room = open(AccountLevel::kSystemAdmin, 0);
    // Chatter 300 is refused, and the refusal goes to the client's main window caption, not to
    // `mainWindow`.
    choose(MenuCommand::kVipGift, 300);  // customer service: refused
    ASSERT_EQ(rig.mainWindow.captioned.size(), 1u);
    EXPECT_EQ(rig.mainWindow.captioned[0].text, "普通用户才能赠与VIP");
    EXPECT_EQ(rig.mainWindow.captioned[0].caption, "错误！");
    // Gifts and draws for chatter 200 go to the recording main window with the room id.
    choose(MenuCommand::kVipGift, 200);
    choose(MenuCommand::kRandomVip, 200);
    EXPECT_EQ(mainWindow.vipGifts, (std::vector<std::pair<int32_t, uint32_t>>{{kRoom, 200}}));
    EXPECT_EQ(mainWindow.randomDraws, std::vector<int32_t>{kRoom});
    // The account-level window closed without a change sends nothing.
    whenOpen<DlgRightsManage>(room, [](DlgRightsManage& dialog) { dialog.reject(); });
    choose(MenuCommand::kRightsManagement, 200);
    EXPECT_TRUE(link.sent.packets.empty());
}

TEST_F(RoomAdminTest, LimitsWindowShowsTheReplyThatArrivesWhileItWaits) {
    CChatRoom& room = open(0, AccountLevel::kRoomOwner);
    QStringList accounts;
    bool held = false;
    // The limits window sends its query and waits in a modal prompt, so the reply is fed from
    // inside that prompt. The client holds the limits window while it waits. Of the two limits in
    // the reply, only the one with room 0 is listed; the one for room 8 is dropped. Rejecting the
    // window ends the test, after which the client no longer holds it.
    whenOpen<CRoomLimit>(room, [&](CRoomLimit& limits) {
        // Its query waits in the prompt over it; the server's reply arrives.
        whenOpen<CDlgModalPrompt>(limits, [&](CDlgModalPrompt&) {
            held = rig.client->adminDialogs().roomLimits.get() == &limits;
            RoomLimitList list;
            auto everywhere = tekna::makeRef<RoomLimit>(0);
            everywhere->setAccount("everywhere", 80000);
            auto elsewhere = tekna::makeRef<RoomLimit>(kRoom + 1);
            elsewhere->setAccount("elsewhere", 80000);
            list.put(everywhere);
            list.put(elsewhere);
            tekna::OutputByteStream stream;
            list.write(stream);
            cmd::RoomLimits reply;
            reply.limitStream = stream.take();
            EXPECT_TRUE(rig.receive(buildPacket(reply)));
            CDlgModalPrompt::closeAll();  // as the main window's prompt port does for the client
            const LimitList& list0 = *limits.list(CRoomLimit::List::Accounts);
            for (int row = 0; row < list0.topLevelItemCount(); ++row) {
                accounts.append(list0.topLevelItem(row)->text(0));
            }
            limits.reject();
        });
    });
    room.runRoomCommand(MenuCommand::kRoomLimits);
    EXPECT_TRUE(held);
    EXPECT_EQ(accounts, QStringList{QStringLiteral("everywhere")});
    EXPECT_EQ(link.sent.last<cmd::QueryRoomLimits>(),
              (cmd::QueryRoomLimits{cmd::LimitKind::Mute, kRoom}));
    EXPECT_FALSE(rig.client->adminDialogs().roomLimits);
}

TEST_F(RoomAdminTest, RoomEntriesCheckTheRolesOfNow) {
    // Even with the room admin flag, neither entry acts: no limits window opens and no packet is
    // sent.
    CChatRoom& room = open(0, AccountLevel::kRoomAdmin);  // without right 10001
    room.runRoomCommand(MenuCommand::kRoomLimits);
    EXPECT_EQ(room.findChild<CRoomLimit*>(), nullptr);
    room.runRoomCommand(MenuCommand::kNotifyRoomList);
    EXPECT_TRUE(link.sent.packets.empty());
}

}  // namespace
}  // namespace chat
