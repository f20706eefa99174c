// A room page's modal loops while its room ends: the server closes the room (13), kicks the user
// out (38) or the connection drops while a loop of the page runs. The page goes with its room; the
// loop ends with it (or is closed by the user afterwards) and no code of the page runs on after it.
// The loops: the settings sheet, the font dialog's refusal box, the room menu and a chatter's
// menu, the speaking rules' refusal box, the verification dialog and the picture picker. The
// sanitizer build turns any use of the freed page into a failure.
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "client/fakes/fake_windows.h"
#include "client/fakes/server_packets.h"
#include "protocol/commands/commands.h"
#include "ui/main_window/main_gui.h"
#include "ui/prompts/qt_message_box_port.h"
#include "ui/qt_event_loop.h"
#include "ui/room/chat_room.h"
#include "ui/room/chatters/chatter_dlg.h"
#include "ui/room/input/cinput_dlg.h"
#include "ui/room/input/font_choice.h"
#include "ui/room/input/input_box.h"
#include "ui/room/input/strip_button.h"
#include "ui/ui_look.h"

namespace chat {
namespace {

constexpr uint32_t kOwnId = 100;
constexpr int32_t kRoom = 7;

class DiscardingLog : public tekna::Logger {
  public:
    void write(const std::string&) override {}
};

// Records every message; the one text the test waits in is shown in a real modal message box.
class TestMessageBoxes : public tekna::MessageBoxPort {
  public:
    void showMessage(std::string_view text, tekna::MessageCaption caption,
                     tekna::MessageIcon icon) override {
        shown.emplace_back(text);
        if (text == modalText) {
            QtMessageBoxPort().showMessage(text, caption, icon);
        }
    }
    std::string modalText;
    std::vector<std::string> shown;
};

// The program's window, except that ending the program does not quit the test's application.
class TestMainGUI : public MainGUI {
  public:
    using MainGUI::MainGUI;
    void postQuit() override { ++quits; }
    int quits = 0;
};

enum class Loop {
    SettingsSheet,
    FontRefusalBox,
    RoomMenu,
    ChatterMenu,
    RefusalBox,
    VerificationDialog,
    PicturePicker
};
enum class Ending { RoomClosed, KickedOut, ConnectionLost };

struct Case {
    std::string name;
    Loop loop;
    Ending ending;
};

class RoomLoopsTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ui::ensureUiResources();
        config = std::make_unique<UserConfig>(folder.path().toStdString(), fonts);
        ChatClientOptions options;
        options.openLog = [] { return std::make_unique<DiscardingLog>(); };
        client = std::make_unique<ChatClient>(*config, boxes, adapters, resolver, options);
        MainGUI::Launch launch;
        launch.args.account = "tester";
        launch.programFolder = folder.path().toStdString();
        window = std::make_unique<TestMainGUI>(*client, eventLoop, std::move(launch));
        window->resize(900, 600);
        window->show();
    }

    void receive(const std::vector<uint8_t>& packet) { ASSERT_TRUE(client->feed(packet)); }

    // Logs in with `roles` and enters the room as the server answers; the page opens.
    void enterRoom(uint32_t roles) {
        client->connect(ClientWindows{*window, prompts, eventLoop}, {"tester", {}}, "", 1);
        client->onWelcome();
        receive(buildPacket(cmd::LoginAccepted{kOwnId, roles}));
        cmd::RoomList list;
        list.rooms[kRoom] = fakes::roomDescription(kRoom, u"大厅");
        receive(buildPacket(list));
        client->enterRoom(kRoom);
        receive(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""}));
        receive(fakes::chatterList(kRoom, {fakes::chatter(kOwnId, "tester", u"me", roles),
                                           fakes::chatter(200, "other", u"小王")}));
        page = window->findRoomPage(kRoom);
        ASSERT_NE(page, nullptr);
    }

    // What the server or the connection does, as the window thread handles it.
    void end(Ending ending) {
        switch (ending) {
            case Ending::RoomClosed:
                EXPECT_TRUE(client->feed(buildPacket(cmd::RoomClosed{kRoom})));
                return;
            case Ending::KickedOut:
                EXPECT_FALSE(client->feed(buildPacket(cmd::KickedOut{5, u"重复登录"})));
                // The read that carried the packet fails, as the data event then does.
                client->onConnectionEvent(IoServer::WorkerEvent::kDataReadable);
                return;
            case Ending::ConnectionLost:
                client->onConnectionEvent(IoServer::WorkerEvent::kConnectionLost);
                return;
        }
    }

    // Opens the loop on the page; returns when it has ended.
    void run(Loop loop) {
        switch (loop) {
            case Loop::SettingsSheet:
                page->inputDlg()->button(CInputDlg::kSettingsButtonId)->click();
                return;
            case Loop::FontRefusalBox:
                page->inputDlg()->button(CInputDlg::kFontButtonId)->click();
                return;
            case Loop::RoomMenu:
                page->inputDlg()->button(CInputDlg::kRoomMenuButtonId)->click();
                return;
            case Loop::ChatterMenu:
                page->chatterDlg()->list().openMenuFor(200, window->geometry().center());
                return;
            case Loop::RefusalBox:
            case Loop::VerificationDialog:
                page->inputDlg()->inputBox()->insertPlainText(QStringLiteral("你好"));
                page->inputDlg()->send();
                return;
            case Loop::PicturePicker:
                page->inputDlg()->button(CInputDlg::kPictureButtonId)->click();
                return;
        }
    }

    // In the open font dialog the user picks a style reserved for staff and presses OK: the dialog
    // refuses it in a message box over itself.
    static void chooseReservedFont() {
        auto* dialog = qobject_cast<FontChoiceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        TextStyle grey;
        grey.size = 9;
        grey.colour = 0x808080;
        dialog->setStyle(grey);
        dialog->accept();
    }

    // The user closes whatever window is still open, a little after the room ended.
    void closeLeftoverWindowsSoon() {
        auto* closer = new QTimer(qApp);
        closer->setInterval(50);
        QObject::connect(closer, &QTimer::timeout, closer, [closer] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            } else if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            } else {
                closer->deleteLater();
            }
        });
        closer->start();
    }

    QTemporaryDir folder;
    fakes::FakeFonts fonts;
    TestMessageBoxes boxes;
    fakes::NoAdapters adapters;
    fakes::NoHostNames resolver;
    fakes::Transcript transcript;
    fakes::FakePrompts prompts{transcript};
    std::shared_ptr<QtEventLoop> eventLoop = std::make_shared<QtEventLoop>();
    std::unique_ptr<UserConfig> config;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<TestMainGUI> window;
    QPointer<CChatRoom> page;
};

TEST_P(RoomLoopsTest, PageGoesWithItsRoomWhileItsLoopRuns) {
    const Case& c = GetParam();
    enterRoom(c.loop == Loop::RoomMenu ? AccountLevel::kSystemAdmin : 0);
    if (c.loop == Loop::RefusalBox) {
        // The room just opened: a message within its speech interval is refused.
        boxes.modalText = "您发言的速度过快，请稍后再试";
    }
    if (c.loop == Loop::FontRefusalBox) {
        boxes.modalText = kReservedStyleText;
    }
    if (c.loop == Loop::VerificationDialog) {
        RoomSettingBlock settings;
        settings.roomId = kRoom;
        settings.maxPeople = 200;
        settings.maxCharacters = 256;
        settings.maxPictures = 1;
        settings.firstSpeechVerification = true;
        receive(buildPacket(cmd::RoomSettings{settings}));
    }

    bool ended = false;
    const auto endTheRoom = [&] {
        end(c.ending);
        ended = true;
        closeLeftoverWindowsSoon();
    };
    QTimer::singleShot(0, [&] {
        if (c.loop == Loop::FontRefusalBox) {
            QTimer::singleShot(0, endTheRoom);  // inside the refusal box
            chooseReservedFont();
            return;
        }
        endTheRoom();
    });
    run(c.loop);

    EXPECT_TRUE(ended) << "the loop ended before the room did";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(window->findRoomPage(kRoom), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(window->quits, c.ending == Ending::RoomClosed ? 0 : 1);
}

std::vector<Case> everyLoopAndEnding() {
    const std::pair<const char*, Loop> loops[] = {
        {"SettingsSheet", Loop::SettingsSheet}, {"FontRefusalBox", Loop::FontRefusalBox},
        {"RoomMenu", Loop::RoomMenu},           {"ChatterMenu", Loop::ChatterMenu},
        {"RefusalBox", Loop::RefusalBox},       {"VerificationDialog", Loop::VerificationDialog},
        {"PicturePicker", Loop::PicturePicker},
    };
    const std::pair<const char*, Ending> endings[] = {
        {"RoomClosed", Ending::RoomClosed},
        {"KickedOut", Ending::KickedOut},
        {"ConnectionLost", Ending::ConnectionLost},
    };
    std::vector<Case> cases;
    for (const auto& [loopName, loop] : loops) {
        for (const auto& [endingName, ending] : endings) {
            cases.push_back({std::string(loopName) + "_" + endingName, loop, ending});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, RoomLoopsTest, ::testing::ValuesIn(everyLoopAndEnding()),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace chat
