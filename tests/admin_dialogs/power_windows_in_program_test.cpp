// The VIP, administrators, owners, rights and account-level windows inside the program's main
// window over a chat client fed as the server would: the VIP hand-over to the main window, and
// the room closing while one of the room's windows runs (the server closes the room, the user is
// asked out, the connection is lost), also while its wait prompt runs. The window goes with its
// room: its loop ends, nothing more is sent and nothing of it is touched afterwards (the
// sanitizer build runs this too).
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/admin_windows.h"
#include "admin/dialogs/dlg_rights_manage.h"
#include "admin/dialogs/grant_room_admin.h"
#include "admin/dialogs/grant_vip.h"
#include "admin/dialogs/random_vip.h"
#include "admin/recording_admin_link.h"
#include "client/fakes/null_windows.h"
#include "client/fakes/server_packets.h"
#include "modal_steps.h"
#include "storage/user_config.h"
#include "ui/main_window/main_gui.h"
#include "ui/prompts/dlg_modal_prompt.h"
#include "ui/prompts/qt_prompt_port.h"
#include "ui/qt_event_loop.h"
#include "ui/room/chat_room.h"
#include "ui/ui_look.h"

namespace chat {
namespace {

using namespace AccountLevel;

constexpr int32_t kRoom = 7;
constexpr uint32_t kOwnId = 100;

class DiscardingLog : public tekna::Logger {
  public:
    void write(const std::string&) override {}
};

class NoMainWindow : public AdminMainWindow {
  public:
    void postVipGift(int32_t, const ChatterRecord&) override {}
    void postRandomVipDraw(int32_t) override {}
};

// The room's page in the program's main window; the user, a system administrator, owns room 7.
class PowerWindowsInProgramTest : public ::testing::Test {
  public:
    // ASSERT_TRUE inside this void helper returns only from the helper when a packet is refused,
    // so the calling test goes on and must not rely on the packet having been taken.
    void receive(const std::vector<uint8_t>& packet) { ASSERT_TRUE(client->feed(packet)); }
    // Reports a dropped connection to the client in the way its IO worker event would, with no
    // packet involved.
    void loseConnection() { client->onConnectionEvent(IoServer::WorkerEvent::kConnectionLost); }

  protected:
    // The order matters: the client takes the config, the main window takes the client, and
    // connect takes the main window. The login, room list, enter answer and own entry then follow
    // in the order the server sends them, and only after the own entry does the room page exist
    // for findRoomPage.
    void SetUp() override {
        ui::ensureUiResources();
        config = std::make_unique<UserConfig>(folder.path().toStdString(), fonts);
        ChatClientOptions options;
        options.openLog = [] { return std::make_unique<DiscardingLog>(); };
        client =
            std::make_unique<ChatClient>(*config, messages, adapters, resolver, std::move(options));
        MainGUI::Launch launch;
        launch.args.account = "tester";
        launch.args.password = std::string(32, 'a');
        launch.programFolder = folder.path().toStdString();
        window = std::make_unique<MainGUI>(*client, loop, std::move(launch));
        window->resize(900, 600);
        window->show();
        client->connect(ClientWindows{*window, prompts, loop}, {"tester", {}}, "", 1);
        client->onWelcome();
        // The account level given here is what the room windows later check against.
        receive(buildPacket(cmd::LoginAccepted{kOwnId, kSystemAdmin}));
        cmd::RoomList list;
        list.rooms[kRoom] = fakes::roomDescription(kRoom, u"大厅");
        receive(buildPacket(list));
        receive(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""}));
        // The own record carries both the system administrator and room owner bits, so the page's
        // facts give both roles.
        receive(buildPacket(cmd::ChatterEntered{
            kRoom, fakes::chatter(kOwnId, "tester", u"me", kSystemAdmin | kRoomOwner)}));
        page = window->findRoomPage(kRoom);
        ASSERT_NE(page, nullptr);
    }
    // Closing every wait prompt first ends any prompt loop still running before the fixture's
    // window and client are destroyed.
    void TearDown() override {
        CDlgModalPrompt::closeAll();
        QCoreApplication::processEvents();  // what was left to delete later, a queued quit
    }

    QTemporaryDir folder;
    fakes::FakeFonts fonts;
    fakes::NullMessageBoxes messages;
    fakes::NoAdapters adapters;
    fakes::NoHostNames resolver;
    QtPromptPort prompts;
    std::shared_ptr<QtEventLoop> loop = std::make_shared<QtEventLoop>();
    std::unique_ptr<UserConfig> config;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<MainGUI> window;
    // This pointer does not own the page, which belongs to the main window. After a room closes it
    // no longer points at a live page, so the checks look the page up again with findRoomPage
    // instead of using it.
    CChatRoom* page = nullptr;
};

TEST_F(PowerWindowsInProgramTest, VipGiftOpensOverTheMainWindowOnceTheMenuIsDone) {
    ChatterRecord plain = fakes::chatter(42, "player", u"玩家");
    QString shownAccount;
    QWidget* owner = nullptr;
    // The step runs when a CGrantVIP opens. It records what the window shows and who its parent
    // is, then rejects it so its loop ends.
    test::whenOpen<CGrantVIP>([&](CGrantVIP& gift) {
        shownAccount = gift.idEdit()->text();
        owner = gift.parentWidget();
        gift.reject();
    });
    // The gift is posted, not opened here, so nothing has opened yet when this returns; qWaitFor
    // below runs the event loop until the step has run.
    window->postVipGift(kRoom, plain);
    plain.account = "changed";  // the main window keeps its own copy
    // qWaitFor keeps processing events until the condition holds or its default timeout passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner != nullptr; }));
    EXPECT_EQ(shownAccount, QStringLiteral("player"));
    EXPECT_EQ(owner, window.get());
}

TEST_F(PowerWindowsInProgramTest, RandomDrawWaitsOverTheMainWindowAndOpensWithTheAnswer) {
    QString waitText;
    QWidget* waitOwner = nullptr;
    // The answer is fed from inside the wait prompt, while its loop runs; receiving it is what
    // closes the prompt and lets the draw window open.
    test::whenOpen<CDlgModalPrompt>([&](CDlgModalPrompt& prompt) {
        waitText = prompt.text();
        waitOwner = prompt.parentWidget();
        cmd::RandomVipSettings answer;
        answer.draw.roomId = kRoom;
        // 90,000 ms is 1.5 minutes, and the draw window shows "1", so the minutes field drops the
        // fraction.
        answer.draw.drawIntervalMs = 90'000;
        answer.draw.start = {2026, 12, 4, 24, 8, 0, 0, 0};
        answer.draw.end = {2026, 12, 4, 31, 8, 0, 0, 0};
        receive(buildPacket(answer));
    });
    QString minutes;
    test::whenOpen<CRandomVIP>([&](CRandomVIP& draw) {
        minutes = draw.minutesEdit()->text();
        EXPECT_EQ(draw.parentWidget(), window.get());
        // By the time the draw window opens, its wait prompt has already been closed.
        EXPECT_EQ(CDlgModalPrompt::openCount(), 0u);
        draw.reject();
    });
    window->postRandomVipDraw(kRoom);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !minutes.isEmpty(); }));
    EXPECT_EQ(waitText, QStringLiteral("正在等待服务器响应，请稍候……"));
    EXPECT_EQ(waitOwner, window.get());
    EXPECT_EQ(minutes, QStringLiteral("1"));
}

// How the room goes while a window is open.
struct Closing {
    const char* name;
    std::function<void(PowerWindowsInProgramTest&)> close;
};

// The window that is open when the room goes, and how it is reached.
struct Opening {
    const char* name;
    // The closing comes in as a plain callable, so each opening can fire it at the exact moment
    // its window or wait prompt is open.
    std::function<void(AdminWindows&, PowerWindowsInProgramTest&, std::function<void()> close)>
        open;
    std::vector<uint16_t> asks;  // what is sent before the room goes
};

// The list is static so that the instantiation ranges and the name generator index the same
// entries in the same order.
const std::vector<Closing>& closings() {
    static const std::vector<Closing> all = {
        {"ServerClosesTheRoom",
         [](PowerWindowsInProgramTest& t) { t.receive(buildPacket(cmd::RoomClosed{kRoom})); }},
        {"UserIsAskedOut",
         [](PowerWindowsInProgramTest& t) {
             // The message goes first and the close after it, as the server sends them when it
             // asks the user out.
             t.receive(buildPacket(cmd::FailWithMessage{kRoom, u"您已被请出本房间"}));
             t.receive(buildPacket(cmd::RoomClosed{kRoom}));
         }},
        {"ConnectionIsLost", [](PowerWindowsInProgramTest& t) { t.loseConnection(); }},
    };
    return all;
}

// The room goes while the window's query waits in its prompt.
void closeWhileWaiting(std::function<void()> close) {
    // close is captured by value because the step may run after this function has returned, once
    // the window's query opens its prompt.
    test::whenOpen<CDlgModalPrompt>([close](CDlgModalPrompt&) { close(); });
}

const std::vector<Opening>& openings() {
    static const std::vector<Opening> all = {
        {"CGrantRoomAdminWaiting",
         [](AdminWindows& windows, PowerWindowsInProgramTest&, std::function<void()> close) {
             closeWhileWaiting(close);
             // The room closes inside this command's wait prompt, so the only command sent is the
             // one query listed below.
             windows.runRoomCommand(MenuCommand::kRoomAdmins);
         },
         {78}},
        {"CGrantRoomOwnerWaiting",
         [](AdminWindows& windows, PowerWindowsInProgramTest&, std::function<void()> close) {
             closeWhileWaiting(close);
             windows.runRoomCommand(MenuCommand::kRoomOwners);
         },
         {81}},
        {"CGrantRightWaitingOverCGrantRoomAdmin",
         [](AdminWindows& windows, PowerWindowsInProgramTest& t, std::function<void()> close) {
             // The first prompt is answered with one admin row, so the admins window opens. Inside
             // that window the rights button sends a second query, and the room closes in that
             // second query's wait prompt; this is why two codes are expected.
             test::whenOpen<CDlgModalPrompt>([&t, close](CDlgModalPrompt&) {
                 cmd::RoomAdmins answer;
                 answer.roomId = kRoom;
                 answer.admins = {{"helper", kRoomAdmin}};
                 t.receive(buildPacket(answer));
                 test::whenOpen<CGrantRoomAdmin>([close](CGrantRoomAdmin& admins) {
                     // The one row from the reply, "helper", is made current before the rights
                     // button is clicked.
                     admins.list()->setCurrentItem(admins.list()->topLevelItem(0));
                     closeWhileWaiting(close);
                     admins.rightsButton()->click();
                 });
             });
             windows.runRoomCommand(MenuCommand::kRoomAdmins);
         },
         {78, 80}},
        {"DlgRightsManage",
         [](AdminWindows& windows, PowerWindowsInProgramTest&, std::function<void()> close) {
             // This window opens with no wait. Ticking box 0 and then closing the room must send
             // nothing, which is why the expected list is empty.
             test::whenOpen<DlgRightsManage>([close](DlgRightsManage& dialog) {
                 dialog.box(0)->click();
                 close();
             });
             windows.runChatterCommand(MenuCommand::kRightsManagement,
                                       fakes::chatter(42, "player", u"玩家"));
         },
         {}},
    };
    return all;
}

// The parameter holds two indexes, one into openings() and one into closings(), so every window
// meets every way the room goes.
class RoomClosesUnderPowerWindowTest
    : public PowerWindowsInProgramTest,
      public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(RoomClosesUnderPowerWindowTest, TheWindowGoesWithItsRoom) {
    const Opening& opening = openings()[std::get<0>(GetParam())];
    const Closing& closing = closings()[std::get<1>(GetParam())];
    // The link sits over the real client and records what the windows send in link.sent, which the
    // checks compare against each opening's asks.
    test::KeepingClientAdminLink link(*client, *window, prompts);
    AdminRequests requests(link);
    NoMainWindow mainWindow;
    // The prompt factory makes real QtPromptPort waits over the given widget, so they are
    // CDlgModalPrompt windows that closeWhileWaiting can catch and that openCount counts.
    AdminWindows windows(
        {requests, mainWindow, [](QWidget* over) { return std::make_unique<QtPromptPort>(over); }},
        kRoom, page);
    bool closed = false;
    // closed is set only after the closing returns, so a false value means the step never ran or
    // the closing did not come back to it.
    opening.open(windows, *this, [&] {
        closing.close(*this);
        closed = true;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(window->findRoomPage(kRoom), nullptr);
    EXPECT_FALSE(client->isRoomOpen(kRoom));
    EXPECT_EQ(link.sent.commands(), opening.asks);
    EXPECT_EQ(CDlgModalPrompt::openCount(), 0u);
    QCoreApplication::processEvents();  // what the page left to delete later
    // Once the client has ended, as it may after a lost connection, no late packets are fed.
    if (client->ended()) {
        return;
    }
    // Late answers reach nothing.
    receive(buildPacket(cmd::RoomAdmins{kRoom, {{"late", kRoomAdmin}}}));
    receive(buildPacket(cmd::RoomOwners{{kRoom, 10, u"大厅"}, {"late"}}));
    receive(buildPacket(cmd::UserRights{{0, 0, "helper", kRoom}, {0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(link.sent.commands(), opening.asks);
}

// The two ranges must match the sizes of openings() and closings(); a new entry is tested only
// once its range is widened. The names join the opening and closing names with an underscore.
INSTANTIATE_TEST_SUITE_P(Windows, RoomClosesUnderPowerWindowTest,
                         ::testing::Combine(::testing::Range<size_t>(0, 4),
                                            ::testing::Range<size_t>(0, 3)),
                         [](const auto& param) {
                             return std::string(openings()[std::get<0>(param.param)].name) + "_" +
                                    closings()[std::get<1>(param.param)].name;
                         });

}  // namespace
}  // namespace chat
