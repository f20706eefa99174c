/*
 * Checks the chat-history viewer CHisChat, the slots that keep a room viewer and a person viewer
 * open, and where those windows are placed. A fixture writes numbered text records into a
 * ChatRecordFile in a temporary directory, then builds viewers over it, either with an empty
 * account for the whole room or with an account that filters to one sender. Tests read what the
 * viewer draws as plain text and look for each record's "mN." body and its "(n) " ordinal label.
 * They therefore depend on the section bytes built by textSection and on the split of twenty
 * records to a page.
 */
#include "ui/dialogs/his_chat.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/widgets/chat_box.h"
#include "content/widgets/window_placement.h"
#include "storage/chat_record_file.h"
#include "ui/dialogs/history_viewer_slots.h"

namespace chat {
namespace {

using Page = CHisChat::PageCommand;

// One text section (kind 1: GBK text and its terminating zero).
std::vector<uint8_t> textSection(const std::string& text) {
    // The section is an 8-byte header, then the text, then one zero byte; for "m1." that makes 3 +
    // 9 = 12 bytes.
    std::vector<uint8_t> bytes(8 + text.size() + 1, 0);
    // Bytes 0 and 1 hold the whole section length, low byte first, so a 12-byte section stores 12
    // and 0; bytes 2, 3 and 5 to 7 stay zero.
    bytes[0] = static_cast<uint8_t>(bytes.size());
    bytes[1] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[4] = 1;
    std::copy(text.begin(), text.end(), bytes.begin() + 8);
    return bytes;
}

class HistoryViewerTest : public ::testing::Test {
  protected:
    // dir_ is declared before records_, so it is built first and its path already exists when the
    // record file is given a file inside it.
    HistoryViewerTest() : records_(7, std::filesystem::path(dir_.path().toStdString()) / "r.dat") {}

    // Messages "m1", "m2", ... in order, each from the given account.
    void addMessages(const std::vector<std::string>& accounts) {
        for (const std::string& account : accounts) {
            // written_ counts across calls, so bodies stay numbered in write order: a call made
            // after three messages starts at "m4.".
            ++written_;
            // Only the seconds field varies, as written_ modulo 60, so record 61 repeats the
            // seconds of record 1.
            const SystemTime time{2026, 12, 5, 11, 9, 30, static_cast<uint16_t>(written_ % 60), 0};
            // The trailing dot in each body keeps a search for "m1." from matching inside "m14.".
            records_.addRecord(time, account, u"nick", false,
                               textSection("m" + std::to_string(written_) + "."), TextStyle{});
        }
    }
    // Shorthand for count messages from the same account.
    void addMessages(size_t count, const std::string& account) {
        addMessages(std::vector<std::string>(count, account));
    }

    // Everything the viewer's record box draws, as plain text.
    static QString shown(const CHisChat& viewer) { return viewer.recordBox().toPlainText(); }
    // The page buttons act on every page: none is greyed.
    static bool allButtonsEnabled(const CHisChat& viewer) {
        return std::all_of(kPageButtons.begin(), kPageButtons.end(),
                           [&](Page page) { return viewer.button(page).isEnabled(); });
    }
    static constexpr std::array<Page, 4> kPageButtons{Page::First, Page::Previous, Page::Next,
                                                      Page::Last};

    QTemporaryDir dir_;
    ChatRecordFile records_;
    int written_ = 0;
};

TEST_F(HistoryViewerTest, PagesThroughFortyOneRecordsTwentyToAPage) {
    // 41 records at twenty a page split as 20, 20 and 1, so the last page holds only m41.
    addMessages(41, "alice");
    CHisChat viewer(records_, {});
    EXPECT_EQ(viewer.caption(), QStringLiteral("交谈记录"));

    struct Step {
        Page command;  // pressed before looking
        int32_t page;
        QString text;
        int firstShown;
        int lastShown;
    };
    // The viewer opens on the newest page; each step presses a button and looks at the page.
    const std::vector<Step> steps = {
        {Page::Next, 3, "3/3", 41, 41},  // stays on the last page
        {Page::Last, 3, "3/3", 41, 41}, {Page::Previous, 2, "2/3", 21, 40},
        {Page::First, 1, "1/3", 1, 20}, {Page::Previous, 1, "1/3", 1, 20},  // stays on the first
        {Page::First, 1, "1/3", 1, 20}, {Page::Next, 2, "2/3", 21, 40},
        {Page::Last, 3, "3/3", 41, 41},
    };
    // A new viewer opens on its last page.
    EXPECT_EQ(viewer.currentPage(), 3);
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.pageText(), "3/3");
    for (const Step& step : steps) {
        ASSERT_TRUE(allButtonsEnabled(viewer)) << viewer.pageText().toStdString();
        viewer.button(step.command).click();
        const QString text = shown(viewer);
        const QString label = viewer.pageText();
        EXPECT_EQ(viewer.currentPage(), step.page) << label.toStdString();
        EXPECT_EQ(label, step.text);
        // Every body outside the expected range must be absent, so a page that also drew a
        // neighbouring page's records fails here.
        for (int n = 1; n <= 41; ++n) {
            const bool wanted = n >= step.firstShown && n <= step.lastShown;
            EXPECT_EQ(text.contains(QStringLiteral("m%1.").arg(n)), wanted)
                << "message " << n << " on " << label.toStdString();
        }
        // The first record of a page is labelled with its ordinal in parentheses and then its
        // time; for example "(21) " starts page 2.
        EXPECT_TRUE(text.contains(QStringLiteral("(%1) 2026-12-11 09:30:").arg(step.firstShown)));
        // The ordinal after the last shown record must not appear, so each page stops exactly at
        // its twentieth record or at the end.
        EXPECT_FALSE(text.contains(QStringLiteral("(%1) ").arg(step.lastShown + 1)));
    }
}

TEST_F(HistoryViewerTest, PageCountsAndAnEmptyHistory) {
    struct Case {
        size_t matching;
        int32_t pages;
    };
    // pageCountFor rounds up at twenty a page and never gives less than one: 0 and 20 give 1, 21
    // gives 2, 41 gives 3.
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}}) {
        EXPECT_EQ(CHisChat::pageCountFor(c.matching), c.pages) << c.matching;
    }
    // With no records the viewer still reports one page and draws nothing, and each button leaves
    // it on 1/1.
    CHisChat viewer(records_, {});
    EXPECT_EQ(viewer.pageText(), "1/1");
    EXPECT_TRUE(shown(viewer).isEmpty());
    for (const Page page : kPageButtons) {
        ASSERT_TRUE(viewer.button(page).isEnabled());
        viewer.button(page).click();
        EXPECT_EQ(viewer.pageText(), "1/1");
    }
}

TEST_F(HistoryViewerTest, FilterNumbersOnlyTheSendersRecords) {
    // Records 1..3 by others, then bob's 21 records with others between them.
    addMessages({"carol", "bobby", "BOB"});
    // Write order is m1 carol, m2 bobby, m3 BOB, then m4 bob, m5 carol and so on, up to m44 bob
    // and m45 carol; only the exact "bob" matches, so bobby and BOB are left out.
    for (int i = 0; i < 21; ++i) {
        addMessages({"bob", "carol"});
    }
    // 21 matching records make two pages; the viewer opens on page 2, which holds only bob's 21st
    // record.
    CHisChat viewer(records_, "bob");
    EXPECT_EQ(viewer.pageText(), "2/2");
    EXPECT_EQ(viewer.accountFilter(), "bob");
    // bob's last message is written 45th overall and is the 21st of his.
    EXPECT_TRUE(shown(viewer).contains("(21) "));
    // Ordinals count only matching records, so m44 carries the label (21), and carol's m45 is
    // never drawn.
    EXPECT_TRUE(shown(viewer).contains("m44."));
    EXPECT_FALSE(shown(viewer).contains("m45."));

    // goTo changes the page the way the buttons do, without a click.
    viewer.goTo(Page::First);
    const QString first = shown(viewer);
    EXPECT_TRUE(first.contains("(1) "));
    EXPECT_TRUE(first.contains("m4."));  // bob's first, written after three others
    // The non-matching records before and between bob's are filtered out, and his 21st record sits
    // on the other page.
    for (const char* other : {"m1.", "m2.", "m3.", "m5.", "(21) "}) {
        EXPECT_FALSE(first.contains(other)) << other;
    }
}

TEST_F(HistoryViewerTest, PageCountStaysWhileNewRecordsShowOnTheNextDrawing) {
    addMessages(20, "alice");
    // The page count is taken when the viewer is built: 20 records make one page.
    CHisChat viewer(records_, {});
    addMessages(1, "alice");
    EXPECT_FALSE(shown(viewer).contains("m21."));
    // Going to the last page redraws page 1; the 21st record added afterwards would belong to a
    // second page, which this viewer does not have.
    viewer.goTo(Page::Last);
    EXPECT_EQ(viewer.pageText(), "1/1");
    EXPECT_FALSE(shown(viewer).contains("m21."));  // page 2 is not reachable yet
    EXPECT_TRUE(shown(viewer).contains("m20."));
}

TEST_F(HistoryViewerTest, FilterIsCutAsStoredAccountsAre) {
    const std::string longAccount(70, 'x');
    addMessages(2, longAccount);
    // A 70-character account is both written and searched for; the filter keeps only the first 63
    // characters and still finds the records, so the stored accounts are cut the same way.
    CHisChat viewer(records_, longAccount);
    EXPECT_EQ(viewer.accountFilter(), std::string(63, 'x'));
    EXPECT_TRUE(shown(viewer).contains("m2."));
}

TEST_F(HistoryViewerTest, SlotsReplaceTheirOwnKindAndCloseTogether) {
    addMessages({"bob", "carol"});
    // HistoryViewerSlots keeps one room viewer and one person viewer; each QPointer turns null
    // once its viewer is deleted.
    auto viewers = std::make_unique<HistoryViewerSlots>();
    QPointer<CHisChat> room = viewers->openRoomHistory(records_, nullptr);
    QPointer<CHisChat> bob = viewers->openPersonHistory(records_, "bob", nullptr);
    ASSERT_TRUE(room && bob);
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(bob->isVisible());

    // Opening a person viewer for another account deletes bob's viewer and leaves the room viewer
    // alone.
    QPointer<CHisChat> carol = viewers->openPersonHistory(records_, "carol", nullptr);
    EXPECT_TRUE(bob.isNull());
    EXPECT_EQ(room.data(), viewers->roomViewer());
    EXPECT_EQ(carol.data(), viewers->personViewer());
    EXPECT_TRUE(shown(*carol).contains("m2."));
    EXPECT_FALSE(shown(*carol).contains("m1."));

    // A second room viewer likewise replaces the first and does not touch the person viewer.
    QPointer<CHisChat> room2 = viewers->openRoomHistory(records_, nullptr);
    EXPECT_TRUE(room.isNull());
    EXPECT_TRUE(carol);

    // The close button deletes the viewer and empties its slot.
    room2->close();
    // close() only schedules the deletion; delivering the posted DeferredDelete events carries it
    // out, after which the slot reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(room2.isNull());
    EXPECT_EQ(viewers->roomViewer(), nullptr);

    viewers.reset();  // the room closes
    EXPECT_TRUE(carol.isNull());
}

TEST_F(HistoryViewerTest, ViewersOpenOverTheirOwnerAStepApart) {
    QWidget owner;
    owner.setGeometry(50, 40, 700, 540);  // inside the 800 x 600 offscreen screen
    owner.show();
    HistoryViewerSlots viewers;
    // The room viewer is centred over its owner's frame.
    CHisChat* room = viewers.openRoomHistory(records_, &owner);
    EXPECT_EQ(room->frameGeometry().center(), owner.frameGeometry().center());
    // The person viewer is placed one kCascadeStep right and down from the room viewer, whose spot
    // is taken.
    CHisChat* person = viewers.openPersonHistory(records_, "bob", &owner);
    EXPECT_EQ(person->pos(), room->pos() + QPoint(kCascadeStep, kCascadeStep))
        << "not exactly on top of the other viewer";
    person = viewers.openPersonHistory(records_, "carol", &owner);
    EXPECT_EQ(person->pos(), room->pos() + QPoint(kCascadeStep, kCascadeStep))
        << "in the place of the viewer it replaces";
    // A new room viewer is centred again even though the person viewer is open at a stepped
    // position.
    room = viewers.openRoomHistory(records_, &owner);
    EXPECT_EQ(room->frameGeometry().center(), owner.frameGeometry().center());
}

TEST(WindowPlacement, CentresOverTheOwnerStepsAsideAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    // The centre is the owner's centre minus half the window size: (400, 350) - (200, 150) = (200,
    // 200).
    const QRect owner(100, 100, 600, 500);
    struct Case {
        const char* name;
        QRect owner;
        QSize size;
        std::vector<QPoint> taken;
        QPoint expected;
    };
    // Each taken spot pushes the window 25 right and down, and the result is clamped onto the 1000
    // x 800 screen; an owner at (800, 700) gives a centre of (900, 800), which is clamped to (600,
    // 500), and a further step from there is clamped back to the same place.
    const Case cases[] = {
        {"centred", owner, {400, 300}, {}, {200, 200}},
        {"a step aside from one", owner, {400, 300}, {{200, 200}}, {225, 225}},
        {"two steps aside from two", owner, {400, 300}, {{225, 225}, {200, 200}}, {250, 250}},
        {"a free centre is taken", owner, {400, 300}, {{225, 225}}, {200, 200}},
        {"an owner off the left edge", {-500, 100, 600, 500}, {400, 300}, {}, {0, 200}},
        {"an owner at the bottom right", {800, 700, 600, 500}, {400, 300}, {}, {600, 500}},
        {"no step beyond the edge", {800, 700, 600, 500}, {400, 300}, {{600, 500}}, {600, 500}},
        {"a window larger than the screen", owner, {1200, 900}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placementOver(c.owner, c.size, screen, c.taken), c.expected) << c.name;
    }
}

TEST_F(HistoryViewerTest, ViewersGoWithTheirOwner) {
    auto owner = std::make_unique<QWidget>();
    HistoryViewerSlots viewers;
    viewers.openRoomHistory(records_, owner.get());
    viewers.openPersonHistory(records_, "bob", owner.get());
    // Deleting the owner deletes the viewers opened over it, and both slots then read null instead
    // of pointing at freed windows.
    owner.reset();
    EXPECT_EQ(viewers.roomViewer(), nullptr);
    EXPECT_EQ(viewers.personViewer(), nullptr);
}

}  // namespace
}  // namespace chat
