// A room closes while one of its settings windows is open — the server closes it, or kicks the
// user out — and the window goes with it: its loop ends and nothing of the page is touched
// afterwards (the sanitizer build runs this too).
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/admin_menus.h"
#include "admin_dialogs/modal_steps.h"
#include "client/fakes/null_windows.h"
#include "client/fakes/server_packets.h"
#include "storage/user_config.h"
#include "ui/main_window/main_gui.h"
#include "ui/qt_event_loop.h"
#include "ui/room/chat_room.h"
#include "ui/ui_look.h"

namespace chat {
namespace {

constexpr int32_t kRoom = 7;
constexpr uint32_t kOwnId = 100;

class DiscardingLog : public tekna::Logger {
  public:
    void write(const std::string&) override {}
};

// How the room goes while a window is open.
struct Closing {
    const char* name;
    std::vector<std::vector<uint8_t>> packets;
};

const std::vector<Closing>& closings() {
    static const std::vector<Closing> all = {
        {"ServerClosesTheRoom", {buildPacket(cmd::RoomClosed{kRoom})}},
        {"UserIsKickedOut",
         {buildPacket(cmd::FailWithMessage{kRoom, u"您已被请出本房间"}),
          buildPacket(cmd::RoomClosed{kRoom})}},
    };
    return all;
}

// The room menu's command and the window it opens.
struct Opening {
    int command;
    const char* window;
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> all = {
        {MenuCommand::kRoomProperties, "chat::CRoomSet"},
        {MenuCommand::kAccessRoles, "chat::CRoomAccessRule"},
        {MenuCommand::kAffiche, "chat::CPutAffiche"},
        {MenuCommand::kPeriodInfo, "chat::DlgPeriodInfoSetting"},
        {MenuCommand::kSystemMessage, "chat::DlgSysNotify"},
    };
    return all;
}

// The room's page in the program's main window, over a chat client fed as the server would: the
// user, a system administrator, owns room 7.
class RoomClosesUnderDialogTest : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {
  protected:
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
        client->connect(ClientWindows{*window, prompts, loop}, {"tester"}, "", 1);
        client->onWelcome();
        receive(buildPacket(cmd::LoginAccepted{kOwnId, AccountLevel::kSystemAdmin}));
        cmd::RoomList list;
        list.rooms[kRoom] = fakes::roomDescription(kRoom, u"大厅");
        receive(buildPacket(list));
        receive(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""}));
        receive(buildPacket(cmd::ChatterEntered{
            kRoom, fakes::chatter(kOwnId, "tester", u"me",
                                  AccountLevel::kSystemAdmin | AccountLevel::kRoomOwner)}));
        page = window->findRoomPage(kRoom);
        ASSERT_NE(page, nullptr);
    }

    void receive(const std::vector<uint8_t>& packet) { ASSERT_TRUE(client->feed(packet)); }

    QTemporaryDir folder;
    fakes::FakeFonts fonts;
    fakes::NullMessageBoxes messages;
    fakes::NoAdapters adapters;
    fakes::NoHostNames resolver;
    fakes::NullPrompts prompts;
    std::shared_ptr<QtEventLoop> loop = std::make_shared<QtEventLoop>();
    std::unique_ptr<UserConfig> config;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<MainGUI> window;
    CChatRoom* page = nullptr;
};

TEST_P(RoomClosesUnderDialogTest, TheWindowGoesWithItsRoom) {
    const Opening& opening = openings()[std::get<0>(GetParam())];
    const Closing& closing = closings()[std::get<1>(GetParam())];
    bool opened = false;
    QPointer<QWidget> dialogAlive;
    test::whenOpen(opening.window, [&](QWidget& dialog) {
        opened = true;
        dialogAlive = &dialog;
        for (const auto& packet : closing.packets) {
            receive(packet);
        }
    });
    page->runRoomCommand(opening.command);
    EXPECT_TRUE(opened);
    EXPECT_EQ(window->findRoomPage(kRoom), nullptr);
    EXPECT_FALSE(client->isRoomOpen(kRoom));
    EXPECT_TRUE(dialogAlive.isNull());
    QCoreApplication::processEvents();  // what the page left to delete later
    // A late reply for the entry roles reaches nothing.
    receive(buildPacket(cmd::AllowedRoles{kRoom, 0x11}));
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomClosesUnderDialogTest,
                         ::testing::Combine(::testing::Range<size_t>(0, 5),
                                            ::testing::Range<size_t>(0, 2)),
                         [](const auto& param) {
                             const std::string window = openings()[std::get<0>(param.param)].window;
                             return window.substr(window.rfind(':') + 1) + "_" +
                                    closings()[std::get<1>(param.param)].name;
                         });

}  // namespace
}  // namespace chat
