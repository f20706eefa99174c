// A room page over a chat client fed as the server would: its layout, the announcement and people
// count, nickname clicks, the rolling message and the chat records it keeps.
#include "ui/room/chat_room.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/admin_requests.h"
#include "admin/recording_admin_link.h"
#include "client/fakes/fake_windows.h"
#include "client/fakes/server_packets.h"
#include "client/ports/hot_key_port.h"
#include "content/widgets/document_pictures.h"
#include "content_widgets/picture_fixtures.h"
#include "storage/chat_record_file.h"
#include "ui/room/affiche_and_chatter.h"
#include "ui/room/affiche_dlg.h"
#include "ui/room/chat_and_my_msg.h"
#include "ui/room/chat_msg_and_input.h"
#include "ui/room/chatters/chatter_dlg.h"
#include "ui/room/input/cinput_dlg.h"
#include "ui/room/input/input_box.h"
#include "ui/room/room_records.h"
#include "ui/ui_look.h"

namespace chat {
namespace {

using fakes::chatter;

// The user's own chatter id. The first entry of `people` carries it, so the page finds the user in
// its own chatter list.
constexpr uint32_t kOwnId = 100;

// Accepts every hot key and keeps none, so a page can be built without registering a system hot
// key.
class NoHotKey : public HotKeyPort {
  public:
    bool registerHotKey(uint32_t /*value*/) override { return true; }
    void unregisterHotKey() override {}
};
// The room that the room list, the enter answer, the chatter list and the page values all name, so
// that they describe one room.
constexpr int32_t kRoom = 7;

// Drops VIP gifts and draws. No test in this file looks at them.
class NoVipWindows : public AdminMainWindow {
  public:
    void postVipGift(int32_t, const ChatterRecord&) override {}
    void postRandomVipDraw(int32_t) override {}
};

class ChatRoomTest : public ::testing::Test {
  protected:
    // Runs before any page is built in each test.
    void SetUp() override { ui::ensureUiResources(); }

    // Logs in with `roles`, enters room 7 and opens a page for it.
    CChatRoom& open(uint32_t roles = 0, bool privateRoom = false) {
        // Order matters here. The client logs in, learns the room from the list, is let in, and
        // gets the room's chatters. Only then is the page made, so the page starts from a client
        // that already knows the room and the user's roles.
        rig.logIn(kOwnId, roles);
        cmd::RoomList list;
        list.rooms[kRoom] = fakes::roomDescription(kRoom, u"大厅");
        // The rolling test later looks for this text behind the prefix "系统消息：".
        list.rooms[kRoom].rollingMessage = u"欢迎光临";
        EXPECT_TRUE(rig.receive(buildPacket(list)));
        EXPECT_TRUE(rig.receive(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""})));
        EXPECT_TRUE(rig.receive(fakes::chatterList(kRoom, people)));
        page = std::make_unique<CChatRoom>(
            *rig.client, RoomPageServices{rig.messages, hotKey, admin, adminMainWindow},
            RoomPageValues{kRoom, QStringLiteral("大厅"), privateRoom, 0x08});
        // Hands the page the same chatters the server sent, with one true flag for each of them.
        // The flag vector has the same length as `people`.
        page->replaceChatters(people, std::vector<bool>(people.size(), true));
        // 790 by 600 is the size whose split the layout test checks.
        page->resize(790, 600);
        page->show();
        return *page;
    }

    // The text of every message box the fake messages port has shown so far, in the order they
    // were shown.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const fakes::ShownMessage& shown : rig.messages.shown()) {
            texts.push_back(shown.text);
        }
        return texts;
    }
    // The text the input box holds. The greeting test reads it.
    QString input() const { return page->inputDlg()->inputBox()->toPlainText(); }

    fakes::ClientRig rig;
    // Keeps the admin packets the page sends in `adminLink.sent`. It refers to `rig`, and members
    // are built in declaration order, so `rig` stays declared above it and above `admin`.
    test::KeepingClientAdminLink adminLink{*rig.client, rig.mainWindow, rig.prompts};
    AdminRequests admin{adminLink};
    NoVipWindows adminMainWindow;
    NoHotKey hotKey;
    // The user, an ordinary chatter 200, and chatter 300, which carries extra role flags.
    std::vector<ChatterRecord> people = {chatter(kOwnId, "tester", u"me"),
                                         chatter(200, "other", u"小王"),
                                         chatter(300, "service", u"客服一", 0x02)};
    // Declared last, so it is destroyed first at teardown, before the rig and services it was
    // built on. Tests call `reset` on it to close the page early.
    std::unique_ptr<CChatRoom> page;
};

// 585 for the chat area, a gap of 5, and 200 for the right panel make 790. Inside the chat area,
// messages take 480, then a gap of 5, then input takes 115, which makes 600. In the right panel,
// the announcement takes 130, then a gap of 5, then the chatter list takes 465.
TEST_F(ChatRoomTest, OrdinaryRoomSplitsSevenHundredNinetyPixels) {
    CChatRoom& room = open();
    EXPECT_EQ(room.chatArea()->geometry(), QRect(0, 0, 585, 600));
    ASSERT_NE(room.rightPanel(), nullptr);
    EXPECT_EQ(room.rightPanel()->geometry(), QRect(590, 0, 200, 600));
    EXPECT_EQ(room.chatArea()->messageArea()->geometry(), QRect(0, 0, 585, 480));
    EXPECT_EQ(room.inputDlg()->geometry(), QRect(0, 485, 585, 115));
    EXPECT_EQ(room.affiche()->geometry(), QRect(0, 0, 200, 130));
    EXPECT_EQ(room.chatterDlg()->geometry(), QRect(0, 135, 200, 465));
}

TEST_F(ChatRoomTest, PrivateRoomHasNoRightPanel) {
    // A private room has no right panel, so the chat area takes the full 790. The calls below
    // would need the announcement or a warning, yet they show nothing and nothing fails.
    CChatRoom& room = open(0, true);
    EXPECT_EQ(room.rightPanel(), nullptr);
    EXPECT_EQ(room.affiche(), nullptr);
    EXPECT_EQ(room.chatArea()->geometry(), QRect(0, 0, 790, 600));
    EXPECT_EQ(room.shownMaxPeople(), CChatRoom::kPrivateMaxPeople);
    room.setAnnouncement(u"不显示");  // nothing to show it in; nothing breaks
    room.nicknameClicked(LinkClick::LeftPress, 200, QStringLiteral("小王"));
    EXPECT_TRUE(boxes().empty());
}

// The announcement shows "(people/maximum)". It starts at 3 of 200, becomes 4 after chatter 400 is
// added, then 3 of 50 once chatter 200 leaves and the maximum is set to 50.
TEST_F(ChatRoomTest, PeopleCountFollowsTheListAndTheMaximum) {
    CChatRoom& room = open();
    EXPECT_EQ(room.affiche()->peopleText(), QStringLiteral("(3/200)"));
    room.addChatter(chatter(400, "new", u"新人"), true);
    EXPECT_EQ(room.affiche()->peopleText(), QStringLiteral("(4/200)"));
    room.removeChatter(200);
    room.showMaxPeople(50);
    EXPECT_EQ(room.affiche()->peopleText(), QStringLiteral("(3/50)"));
}

TEST_F(ChatRoomTest, ClickOnTheNicknameOfSomebodyWhoLeftWarns) {
    CChatRoom& room = open();
    // Id 555 is not in the list, so the click brings a warning box that names the clicked
    // nickname.
    room.nicknameClicked(LinkClick::LeftPress, 555, QStringLiteral("小李"));
    EXPECT_EQ(boxes(), std::vector<std::string>{"聊天者“小李”已不在本房间！"});
    EXPECT_EQ(rig.messages.shown()[0].icon, tekna::MessageIcon::Warning);
}

TEST_F(ChatRoomTest, LeftClickChoosesTheAddressee) {
    CChatRoom& room = open();
    // A left click makes the clicked chatter the addressee. For a user without roles, a second
    // click changes nothing and writes nothing into the input box.
    room.nicknameClicked(LinkClick::LeftPress, 200, QStringLiteral("小王"));
    EXPECT_EQ(room.selectedAddressee(), 200);
    room.nicknameClicked(LinkClick::LeftPress, 200, QStringLiteral("小王"));
    EXPECT_EQ(room.selectedAddressee(), 200);  // an ordinary user does not greet
    EXPECT_TRUE(input().isEmpty());
}

TEST_F(ChatRoomTest, CustomerServiceGreetsWithASecondClick) {
    // With the customer service level, a second click on the chatter already chosen clears the
    // choice to -1 and writes a greeting with the nickname into the input box.
    CChatRoom& room = open(AccountLevel::kCustomerService);
    room.nicknameClicked(LinkClick::LeftPress, 200, QStringLiteral("小王"));
    ASSERT_EQ(room.selectedAddressee(), 200);
    room.nicknameClicked(LinkClick::LeftPress, 200, QStringLiteral("小王"));
    EXPECT_EQ(room.selectedAddressee(), -1);
    EXPECT_EQ(input(), QStringLiteral("小王 您好:\n"));
}

TEST_F(ChatRoomTest, OwnRolesToldAfterThePageWasMadeReachTheInputBarAndTheList) {
    CChatRoom& room = open();
    CInputDlg& bar = *room.inputDlg();
    ChatterListWnd& list = room.chatterDlg()->list();
    // Before the owner flag arrives, the bar's rules lack it, the room menu button is hidden and
    // the list shows no addresses.
    EXPECT_FALSE(bar.speakingRules().staff().roomOwner);
    EXPECT_FALSE(bar.button(CInputDlg::kRoomMenuButtonId)->isVisible());
    EXPECT_FALSE(list.showsAddresses());
    // The server says the user owns the room, then sends the room's chatters.
    ASSERT_TRUE(rig.receive(
        buildPacket(cmd::ChatterEntered{kRoom, chatter(kOwnId, "tester", u"me", 0x20)})));
    room.replaceChatters(people, std::vector<bool>(people.size(), true));
    EXPECT_TRUE(bar.speakingRules().staff().roomOwner);
    EXPECT_TRUE(bar.button(CInputDlg::kRoomMenuButtonId)->isVisible());
    EXPECT_TRUE(list.showsAddresses());
    EXPECT_EQ(list.rowTexts(0).size(), 4);
}

TEST_F(ChatRoomTest, RoomMenuFollowsTheUsersRoles) {
    {
        // As a system admin, the menu's notify entry is enabled. Running it sends exactly one
        // admin packet, command 35, and puts one caption in the main window.
        CChatRoom& room = open(AccountLevel::kSystemAdmin);
        const auto menu = room.makeRoomMenu();
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        // Menu entries are told apart by their data, which holds the MenuCommand value.
        const auto notify = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->data().toInt() == MenuCommand::kNotifyRoomList;
        });
        ASSERT_NE(notify, actions.end());
        EXPECT_TRUE((*notify)->isEnabled());
        room.runRoomCommand(MenuCommand::kNotifyRoomList);
        EXPECT_EQ(adminLink.sent.commands(), std::vector<uint16_t>{35});
        ASSERT_EQ(rig.mainWindow.captioned.size(), 1u);
        EXPECT_EQ(rig.mainWindow.captioned[0].text, "通知消息已发送到服务器！");
    }
    // A second page on a fresh rig, for a user logged in with no roles. That page is never shown
    // and never given chatters. It makes no menu and shows no message box.
    page.reset();
    fakes::ClientRig ordinary;
    ordinary.logIn(kOwnId, 0);
    test::KeepingClientAdminLink ordinaryLink{*ordinary.client, ordinary.mainWindow,
                                              ordinary.prompts};
    AdminRequests ordinaryAdmin{ordinaryLink};
    CChatRoom plain(*ordinary.client,
                    RoomPageServices{ordinary.messages, hotKey, ordinaryAdmin, adminMainWindow},
                    RoomPageValues{kRoom, QStringLiteral("大厅"), false, 0x08});
    EXPECT_FALSE(plain.makeRoomMenu());
    EXPECT_TRUE(ordinary.messages.shown().empty());
}

TEST_F(ChatRoomTest, RoomMenuOpensUpwardFromThePointer) {
    CChatRoom& room = open(AccountLevel::kSystemAdmin);
    const QPoint pointer(300, 450);
    // The menu takes its place from the cursor, so the cursor is moved to a known point first.
    QCursor::setPos(pointer);
    QRect shownAt;
    // The click below returns only after the menu closes. A zero-delay timer therefore fires
    // inside the menu's own loop. It notes where the popup stands and closes it so the click can
    // return.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = menu->geometry();
            menu->close();
        }
    });
    room.inputDlg()->button(CInputDlg::kRoomMenuButtonId)->click();
    ASSERT_FALSE(shownAt.isEmpty());
    EXPECT_EQ(shownAt.left(), pointer.x());
    // The menu opens upward: its left edge is at the pointer's x and its bottom edge at the
    // pointer's y.
    EXPECT_EQ(shownAt.top() + shownAt.height(), pointer.y()) << "its bottom edge at the pointer";
}

TEST_F(ChatRoomTest, RollingTickShowsTheRoomsRollingMessage) {
    CChatRoom& room = open();
    // A positive interval starts the timer, and zero stops it. The tick is called directly instead
    // of waiting a minute.
    room.setRollingTimer(60000);
    EXPECT_TRUE(room.rollingTimer().isActive());
    room.showRollingMessage();
    EXPECT_TRUE(room.chatBox()->toPlainText().contains(QStringLiteral("系统消息：欢迎光临")));
    room.setRollingTimer(0);
    EXPECT_FALSE(room.rollingTimer().isActive());
}

TEST_F(ChatRoomTest, ChatMessagesAreKeptAndSavedWhenThePageCloses) {
    CChatRoom& room = open();
    // The client handles the server's chat packet on its own side. The lines below feed the same
    // message to this page the way the client's port does.
    ASSERT_TRUE(rig.receive(fakes::chatPacket(kRoom, 200, u"你好")));
    // The client drew into its own page; this page gets the same message through the port.
    KeptChatMessage kept;
    kept.account = "other";
    kept.nickname = u"小王";
    // Arbitrary section bytes, kept with the record as they are.
    const uint8_t sections[] = {1, 2, 3};
    kept.sections = sections;
    ChatMessageLayoutInput layout;
    layout.speakerNickname = u"小王";
    room.appendChatMessage(200, layoutChatMessage(std::move(layout)), kept);
    EXPECT_TRUE(room.chatBox()->toPlainText().contains(QStringLiteral("小王")));
    // An empty account counts every record, while an account name counts only that account's
    // records. Right after the message, one record is kept and not yet saved.
    EXPECT_EQ(room.records().file().count(""), 1u);
    EXPECT_TRUE(room.records().savePending());

    // The file is read only after `page.reset`, so what is found there was written when the page
    // closed.
    const std::filesystem::path file = rig.config->folder() / ChatRecordFile::fileName(kRoom);
    page.reset();
    ChatRecordFile saved(kRoom, file);
    saved.load();
    ASSERT_EQ(saved.count(""), 1u);
    EXPECT_EQ(saved.count("other"), 1u);
}

TEST_F(ChatRoomTest, ClosesWhileAnAnimatedPicturePlays) {
    CChatRoom& room = open();
    ChatMessageLayoutInput layout;
    layout.speakerNickname = u"小王";
    const QByteArray gif = test::animatedGif();
    layout.sections = {DrawPictureSection{std::vector<uint8_t>(gif.begin(), gif.end())}};
    room.appendChatMessage(200, layoutChatMessage(std::move(layout)), KeptChatMessage{});
    // The window must be exposed before the picture starts animating.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    const std::vector<EmbeddedObject> embedded = embeddedObjects(*room.chatBox()->document());
    ASSERT_FALSE(embedded.empty());
    // This pointer turns null once the picture object is deleted.
    const QPointer<PictureObject> animated = embedded.back().picture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return animated && animated->isAnimationRunning(); }, 2000));

    page.reset();
    // The animation runs on for a few frames after the page is gone. Posted deletes are then
    // processed, and the picture must be gone instead of still playing.
    QTest::qWait(160);  // several frames of 50 ms
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(animated.isNull());
}

}  // namespace
}  // namespace chat
