/*
 * Tests a main window over a chat client that never connects: settings go to a temporary folder,
 * the log discards every line and the adapters, host names and message boxes are fakes. Most tests
 * open room pages, switch or close them, and check the tab strip, which page is visible and the
 * activation list. Deferred deletes and posted events are flushed by hand where the window's work
 * waits for the event loop. The last two tests call free placement and room-switching rules
 * directly, without a window.
 */
#include "ui/main_window/main_gui.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/fakes/null_windows.h"
#include "content/chat_box_layout.h"
#include "storage/chat_record_file.h"
#include "storage/user_config.h"
#include "ui/main_window/my_tab_ctrl.h"
#include "ui/pages/sel_room.h"
#include "ui/qt_event_loop.h"
#include "ui/room/chat_room.h"
#include "ui/ui_look.h"

namespace {

class DiscardingLog : public tekna::Logger {
  public:
    void write(const std::string&) override {}
};

// Each test gets a fresh folder, client and window, so no tab, activation entry or record file
// carries over between tests.
class MainGuiTest : public ::testing::Test {
  protected:
    // The order matters: the client takes the config by reference and the window takes the client,
    // so each is built after what it uses.
    void SetUp() override {
        chat::ui::ensureUiResources();
        config = std::make_unique<chat::UserConfig>(folder.path().toStdString(), fonts);
        chat::ChatClientOptions options;
        options.openLog = [] { return std::make_unique<DiscardingLog>(); };
        client = std::make_unique<chat::ChatClient>(*config, messages, adapters, resolver,
                                                    std::move(options));
        chat::MainGUI::Launch launch;
        launch.args.account = "tester";
        launch.args.password = std::string(32, 'a');
        launch.programFolder = folder.path().toStdString();
        window = std::make_unique<chat::MainGUI>(*client, loop, std::move(launch));
        // The size is above the window's minimum, which the first test shows to be 790 by 480.
        window->resize(900, 600);
    }

    // Each room gets a name ending in the last digit of its number, so room 20 is named "房间0" and
    // room 10 too; the tests tell rooms apart by number, not by name.
    void openRooms(std::initializer_list<int32_t> rooms) {
        for (const int32_t room : rooms) {
            window->openRoomPage(room, u"房间" + std::u16string(1, char16_t(u'0' + room % 10)), 0,
                                 false);
        }
    }
    int32_t selected() const { return window->tabStrip()->selectedRoom(); }

    QTemporaryDir folder;
    fakes::FakeFonts fonts;
    fakes::NullMessageBoxes messages;
    fakes::NoAdapters adapters;
    fakes::NoHostNames resolver;
    std::shared_ptr<chat::QtEventLoop> loop = std::make_shared<chat::QtEventLoop>();
    std::unique_ptr<chat::UserConfig> config;
    std::unique_ptr<chat::ChatClient> client;
    std::unique_ptr<chat::MainGUI> window;
};

// Resizing to 600 by 400 comes back as 790 by 480, so the window refuses to shrink below that
// size.
TEST_F(MainGuiTest, StartsWithTheHallAndKeepsItsMinimumSize) {
    EXPECT_EQ(window->tabStrip()->count(), 1);
    EXPECT_EQ(window->tabStrip()->tabText(0), QStringLiteral("在线服务大厅"));
    EXPECT_EQ(selected(), chat::MyTabCtrl::kHallRoom);
    EXPECT_EQ(window->selectedRoom(), 0);
    window->resize(600, 400);
    EXPECT_EQ(window->size(), QSize(790, 480));
}

TEST_F(MainGuiTest, CaptionComesFromThePlatformEdition) {
    EXPECT_EQ(window->caption(), QStringLiteral("Morvex在线客服"));
    chat::PlatformSpecial special;
    special.programCaption = "Acme";
    // The second launch member is the platform edition; with a caption set, the window joins it to
    // the fixed suffix with a hyphen.
    chat::MainGUI named(*client, loop, {{}, special, {}});
    EXPECT_EQ(named.caption(), QStringLiteral("Acme-在线客服"));
}

TEST_F(MainGuiTest, SameRoomTwiceKeepsOneTab) {
    openRooms({10, 20});
    EXPECT_EQ(selected(), 20);
    openRooms({10});
    // The count of three is the hall plus rooms 10 and 20, so reopening room 10 selects its tab
    // instead of adding one.
    EXPECT_EQ(window->tabStrip()->count(), 3);
    EXPECT_EQ(selected(), 10);
    EXPECT_TRUE(window->pageOf(10)->isVisibleTo(window.get()));
    EXPECT_FALSE(window->pageOf(20)->isVisibleTo(window.get()));
    EXPECT_FALSE(window->hallPage()->isVisibleTo(window.get()));
}

// The activation order is 10 then 30, so closing the current room 30 returns to 10, the last one
// active before it. Once every room is gone the hall is selected and the list is empty.
TEST_F(MainGuiTest, ClosingTabsReturnsToThePreviouslyActiveOneThenTheHall) {
    openRooms({10, 20, 30});
    window->showPage(10);
    window->showPage(30);
    window->closeRoom(30);
    EXPECT_EQ(selected(), 10);
    window->closeRoom(20);  // not the current one: the current stays
    EXPECT_EQ(selected(), 10);
    window->closeRoom(10);
    EXPECT_EQ(selected(), chat::MyTabCtrl::kHallRoom);
    EXPECT_EQ(window->tabStrip()->count(), 1);
    EXPECT_TRUE(window->activationList().empty());
    EXPECT_TRUE(window->hallPage()->isVisibleTo(window.get()));
}

// Records are only checked after the second deferred delete, once both pages are gone, so each
// message must be saved exactly once.
TEST_F(MainGuiTest, ARoomEnteredAgainBeforeItsOldPageHasGoneKeepsEveryRecord) {
    // The server closes a room and the user is in it again at once: the old page goes only when
    // control is back in the event loop, after the new page has read the room's file.
    const auto say = [](chat::RoomPagePort& page, const char* account) {
        chat::KeptChatMessage kept;
        kept.account = account;
        const uint8_t sections[] = {1, 2, 3};
        kept.sections = sections;
        page.appendChatMessage(200, chat::layoutChatMessage(chat::ChatMessageLayoutInput{}), kept);
    };
    say(window->openRoomPage(10, u"房间", 0, false), "before");
    window->closeRoomPage(10);
    say(window->openRoomPage(10, u"房间", 0, false), "after");
    // This runs the pending deletion of the first page only after the second page has already been
    // opened on room 10.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->closeRoomPage(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The record file is read back from the config folder under the name the class gives room 10.
    chat::ChatRecordFile saved(10, config->folder() / chat::ChatRecordFile::fileName(10));
    saved.load();
    EXPECT_EQ(saved.count("before"), 1u);
    EXPECT_EQ(saved.count("after"), 1u);
}

TEST_F(MainGuiTest, SelectingATabShowsItsPage) {
    openRooms({10, 20});
    // Selecting through the tab strip, not through the window, must still show the page and push
    // the room onto the activation list.
    window->tabStrip()->setCurrentIndex(window->tabStrip()->indexOfRoom(10));
    EXPECT_TRUE(window->pageOf(10)->isVisibleTo(window.get()));
    EXPECT_EQ(window->activationList().back(), 10);
    window->tabStrip()->setCurrentIndex(0);
    EXPECT_TRUE(window->hallPage()->isVisibleTo(window.get()));
}

TEST_F(MainGuiTest, NewsFlashesTheTabUntilItIsSelected) {
    openRooms({10, 20});
    window->showPage(10);
    window->markRoomNews(20);
    EXPECT_TRUE(window->tabStrip()->isFlashing(20));
    EXPECT_TRUE(window->flashTimer().isActive());
    // The timer interval is 600 milliseconds, and the timer runs only while some tab flashes.
    EXPECT_EQ(window->flashTimer().interval(), 600);
    window->showPage(20);
    EXPECT_FALSE(window->tabStrip()->isFlashing(20));
    EXPECT_FALSE(window->flashTimer().isActive());
}

TEST_F(MainGuiTest, ClosingAFlashingRoomStopsTheTimer) {
    openRooms({10, 20});
    window->markRoomNews(10);
    // Closing the only flashing tab must also stop the timer, not just selecting it.
    window->closeRoom(10);
    EXPECT_FALSE(window->flashTimer().isActive());
}

TEST_F(MainGuiTest, RollingNoticeWithoutIntervalIsShownOnceInEveryRoom) {
    openRooms({10, 20});
    window->setSystemNotice(u"维护通知", 0);
    // The notice reaches the room pages only through posted events, so the event loop is run
    // before counting; exactly one copy per room shows that an interval of zero does not repeat
    // it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (const int32_t room : {10, 20}) {
        EXPECT_EQ(
            window->findRoomPage(room)->chatBox()->toPlainText().count(QStringLiteral("维护通知")),
            1);
    }
}

// Room 1 opens a tab with its own caption but no chat room page, and the client stays unconnected.
// Entering it again keeps two tabs.
TEST_F(MainGuiTest, CustomerServiceTabOpensWithoutConnecting) {
    window->enterRoom(1);
    const int index = window->tabStrip()->indexOfRoom(1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(window->tabStrip()->tabText(index), QStringLiteral("客户服务系统"));
    EXPECT_EQ(selected(), 1);
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(window->findRoomPage(1), nullptr);  // a web page, not a chat room
    window->enterRoom(1);
    EXPECT_EQ(window->tabStrip()->count(), 2);
    window->closeRoom(1);
    EXPECT_EQ(selected(), chat::MyTabCtrl::kHallRoom);
}

TEST_F(MainGuiTest, ClosingTheWindowClosesEveryRoomAndEndsTheWindow) {
    openRooms({10, 20});
    window->show();
    window->close();
    EXPECT_EQ(window->tabStrip()->count(), 1);
    EXPECT_TRUE(window->activationList().empty());
    EXPECT_FALSE(window->exists());
    EXPECT_FALSE(window->isVisible());
}

// The centred rectangle is 800 by 600 placed at ((1280 - 800) / 2, (800 - 600) / 2) = (240, 100).
// An empty startup rectangle, the two small ones and the one at the screen's top edge fall back to
// it; only the last is kept as given.
TEST(MainWindowRulesTest, PlacementFallsBackToACentredWindow) {
    const QRect screen(0, 0, 1280, 800);
    const QRect centred(240, 100, 800, 600);
    struct Case {
        QRect startup;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {QRect(), centred},
        {QRect(10, 20, 600, 500), centred},
        {QRect(10, 20, 700, 470), centred},
        {QRect(10, 0, 900, 700), centred},
        {QRect(10, 20, 900, 700), QRect(10, 20, 900, 700)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat::mainWindowPlacement(c.startup, screen), c.expected);
    }
}

// Rooms that are not private always switch. Private rooms switch only for roles 0 and 0x01 and
// open in the background for each other role listed. The roles are streamed so a failing case can
// be found.
TEST(MainWindowRulesTest, StaffGetPrivateRoomsInTheBackground) {
    struct Case {
        bool privateRoom;
        uint32_t roles;
        bool switches;
    };
    const std::vector<Case> cases = {
        {false, 0x02, true}, {true, 0x00, true},  {true, 0x01, true},  {true, 0x02, false},
        {true, 0x04, false}, {true, 0x20, false}, {true, 0x40, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat::switchesToNewRoom(c.privateRoom, c.roles), c.switches) << c.roles;
    }
}

}  // namespace
