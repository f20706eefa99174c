// A room page's modal loops while its room ends: the server closes the room (13), kicks the user
// out (38) or the connection drops while a loop of the page runs. The page goes with its room; the
// loop ends with it (or is closed by the user afterwards) and no code of the page runs on after it.
// The loops: the settings sheet, the font dialog's refusal box, the room menu and a chatter's
// menu, the speaking rules' refusal box, the verification dialog, the picture picker, and the
// administration windows: the kick question, the mute dialog with its refusal box, the chatter's
// details, the limits window with its wait prompt and the mute dialog it opens. The sanitizer
// build turns any use of the freed page into a failure.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "admin/account_level.h"
#include "admin/address_text.h"
#include "admin/admin_menus.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/kick_chatter.h"
#include "admin/dialogs/room_limit_window.h"
#include "client/fakes/fake_windows.h"
#include "client/fakes/server_packets.h"
#include "protocol/commands/commands.h"
#include "ui/main_window/main_gui.h"
#include "ui/prompts/dlg_modal_prompt.h"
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
    bool confirm(std::string_view text, tekna::MessageCaption caption,
                 tekna::MessageIcon icon) override {
        shown.emplace_back(text);
        return text == modalText && QtMessageBoxPort().confirm(text, caption, icon);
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
    PicturePicker,
    KickQuestion,
    MuteDialog,
    MuteRefusalBox,
    ChatterDetails,
    LimitsWindow,
    LimitsAddDialog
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
        const ChatterRecord own = fakes::chatter(kOwnId, "tester", u"me", roles);
        receive(buildPacket(cmd::ChatterEntered{kRoom, own}));  // the user's roles in the room
        receive(fakes::chatterList(kRoom, {own, fakes::chatter(200, "other", u"小王")}));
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
            case Loop::KickQuestion:
                page->adminWindows().runChatterCommand(MenuCommand::kKick, other());
                return;
            case Loop::MuteDialog:
            case Loop::MuteRefusalBox:
                page->adminWindows().runChatterCommand(MenuCommand::kMute, other());
                return;
            case Loop::ChatterDetails:
                page->adminWindows().runChatterCommand(MenuCommand::kDetails, other());
                return;
            case Loop::LimitsWindow:
            case Loop::LimitsAddDialog:
                page->adminWindows().runRoomCommand(MenuCommand::kRoomLimits);
                return;
        }
    }

    ChatterRecord other() const { return *page->chatterDlg()->list().chatter(200); }

    // In the open mute dialog the user types a MAC one digit short and presses "确定": the dialog
    // refuses it in a message box.
    static void typeShortMac() {
        auto* dialog = qobject_cast<CKickChatter*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->macEdit()->setText(QStringLiteral("00E04C6812A"));
        dialog->okButton()->click();
    }

    // Runs `then` once a window of the type is the active modal one (a loop may open another
    // loop only after its own has started).
    template <class Window>
    void whenActive(std::function<void(Window&)> then) {
        auto* poll = new QTimer(&timers);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, then] {
            if (auto* active = qobject_cast<Window*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                then(*active);
            }
        });
        poll->start();
    }

    // The limits window waits for its first reply; the reply comes and the prompt closes (as the
    // main window's prompt port does), then the user presses the account list's "添加".
    void answerTheLimitsQuery(CDlgModalPrompt& prompt) {
        auto* limits = qobject_cast<CRoomLimit*>(prompt.parentWidget());
        ASSERT_NE(limits, nullptr);
        receive(buildPacket(cmd::RoomLimits{}));
        CDlgModalPrompt::closeAll();
        QTimer::singleShot(0, limits->addButton(CRoomLimit::List::Accounts), &QPushButton::click);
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
        auto* closer = new QTimer(&timers);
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
    // The test's timers end with it: one left running would act on the next test's windows.
    QObject timers;
};

bool isAdministration(Loop loop) {
    return loop >= Loop::KickQuestion;
}

TEST_P(RoomLoopsTest, PageGoesWithItsRoomWhileItsLoopRuns) {
    const Case& c = GetParam();
    enterRoom(c.loop == Loop::RoomMenu   ? AccountLevel::kSystemAdmin
              : isAdministration(c.loop) ? AccountLevel::kSystemAdmin | AccountLevel::kRoomOwner
                                         : 0);
    if (c.loop == Loop::KickQuestion) {
        boxes.modalText = admin_text::kKickQuestion;
    }
    if (c.loop == Loop::MuteRefusalBox) {
        boxes.modalText = kMacLengthRefusal;
    }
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
        if (c.loop == Loop::MuteRefusalBox) {
            QTimer::singleShot(0, endTheRoom);  // inside the refusal box
            typeShortMac();
            return;
        }
        if (c.loop == Loop::LimitsWindow) {
            whenActive<CDlgModalPrompt>([&](CDlgModalPrompt&) { endTheRoom(); });
            return;
        }
        if (c.loop == Loop::LimitsAddDialog) {
            whenActive<CDlgModalPrompt>([&](CDlgModalPrompt& prompt) {
                whenActive<CKickChatter>([&](CKickChatter&) { endTheRoom(); });
                answerTheLimitsQuery(prompt);
            });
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
        {"SettingsSheet", Loop::SettingsSheet},
        {"FontRefusalBox", Loop::FontRefusalBox},
        {"RoomMenu", Loop::RoomMenu},
        {"ChatterMenu", Loop::ChatterMenu},
        {"RefusalBox", Loop::RefusalBox},
        {"VerificationDialog", Loop::VerificationDialog},
        {"PicturePicker", Loop::PicturePicker},
        {"KickQuestion", Loop::KickQuestion},
        {"MuteDialog", Loop::MuteDialog},
        {"MuteRefusalBox", Loop::MuteRefusalBox},
        {"ChatterDetails", Loop::ChatterDetails},
        {"LimitsWindow", Loop::LimitsWindow},
        {"LimitsAddDialog", Loop::LimitsAddDialog},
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
