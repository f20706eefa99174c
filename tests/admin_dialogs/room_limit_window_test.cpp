// The room limits window: its query on opening and after every change, the rows it shows from a
// reply, the red of expired rows, add, delete and purge, and its dialog slot.
#include "admin/dialogs/room_limit_window.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/admin_requests.h"
#include "admin/admin_time.h"
#include "admin/dialogs/ip_address_edit.h"
#include "admin/dialogs/kick_chatter.h"
#include "admin/dialogs/limit_list.h"
#include "admin/recording_admin_link.h"
#include "client/ports/prompt_port.h"
#include "ui/prompts/dlg_modal_prompt.h"
#include "ui/prompts/qt_prompt_port.h"

namespace chat {
namespace {

using List = CRoomLimit::List;

constexpr int32_t kRoom = 5;
// The command code of the limits query as it appears in the recording link's list.
constexpr uint16_t kQuery = 72;

// A prompt port that records into the test's list and returns at once.
class ForwardingPrompts : public PromptPort {
  public:
    explicit ForwardingPrompts(test::RecordingPrompts& to) : to_(to) {}
    int showModalPrompt(const std::string& text, bool cancellable) override {
        return to_.showModalPrompt(text, cancellable);
    }
    void closeAllPrompts() override { to_.closeAllPrompts(); }
    bool promptOpen() const override { return to_.promptOpen(); }

  private:
    test::RecordingPrompts& to_;
};

// Adds whole days to the current time's automation date, the form in which limit end times are
// passed to setAccount.
double daysFromNow(int days) {
    SystemTime now = SystemTime::now();
    return automationDate(now) + days;
}

// Makes one RoomLimit per room the first time that room appears and adds each account to it with
// the same end. For example, {{0,"a"},{5,"b"},{0,"c"}} gives two limits, room 0 with a and c, put
// in room order because they are kept in a std::map.
std::unique_ptr<RoomLimitList> limitsOf(
    std::initializer_list<std::pair<int32_t, const char*>> accounts, double end) {
    auto list = std::make_unique<RoomLimitList>();
    std::map<int32_t, tekna::Ref<RoomLimit>> rooms;
    for (const auto& [room, account] : accounts) {
        auto& limit = rooms[room];
        if (!limit) {
            limit = tekna::makeRef<RoomLimit>(room);
        }
        limit->setAccount(account, end);
    }
    for (auto& [room, limit] : rooms) {
        list->put(limit);
    }
    return list;
}

QStringList firstColumn(const LimitList& list) {
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        texts.append(list.topLevelItem(row)->text(0));
    }
    return texts;
}

class RoomLimitWindowTest : public ::testing::Test {
  protected:
    // Opens the window as the room menu does and lets its first query go out.
    CRoomLimit& open(bool systemAdmin = false) {
        window = std::make_unique<CRoomLimit>(
            requests, [this](QWidget*) { return std::make_unique<ForwardingPrompts>(prompts); },
            kRoom, systemAdmin);
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
        return *window;
    }

    test::RecordingAdminLink link;
    AdminRequests requests{link};
    test::RecordingPrompts prompts;
    std::unique_ptr<CRoomLimit> window;
};

TEST_F(RoomLimitWindowTest, OpensOnMuteAndQueriesOnceItShows) {
    CRoomLimit& limits = open();
    EXPECT_EQ(limits.windowTitle(), QStringLiteral("房间限制"));
    EXPECT_TRUE(limits.muteRadio()->isChecked());
    EXPECT_FALSE(limits.purgeButton()->isEnabled());
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kQuery});
    EXPECT_EQ(link.sent.last<cmd::QueryRoomLimits>(),
              (cmd::QueryRoomLimits{cmd::LimitKind::Mute, kRoom}));
    // The single wait was shown as cancellable.
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});

    // Switching the kind sends a fresh query for that kind.
    limits.forbidLoginRadio()->click();
    EXPECT_EQ(link.sent.last<cmd::QueryRoomLimits>(),
              (cmd::QueryRoomLimits{cmd::LimitKind::ForbidLogin, kRoom}));
    EXPECT_EQ(limits.list(List::IpRanges)->headerItem()->text(1), QStringLiteral("掩码"));
    EXPECT_EQ(limits.list(List::Accounts)->columnWidth(1), 160);
    // Opening again replaces the window; as a system administrator, purge is enabled.
    EXPECT_TRUE(open(true).purgeButton()->isEnabled());
}

TEST_F(RoomLimitWindowTest, ShowsGlobalRowsAndNeverAnotherRooms) {
    CRoomLimit& limits = open();
    ASSERT_EQ(link.adminSlots.roomLimits.get(), &limits);
    // The reply comes through the slot the window registered on the link, the same way the client
    // reaches it. Rows for room 0 and this room are kept, and room 6 is dropped.
    link.adminSlots.roomLimits->showRoomLimits(
        *limitsOf({{0, "everywhere"}, {kRoom, "here"}, {6, "elsewhere"}}, daysFromNow(1)));
    EXPECT_EQ(firstColumn(*limits.list(List::Accounts)),
              (QStringList{QStringLiteral("everywhere"), QStringLiteral("here")}));
    // The next reply replaces the rows.
    limits.showRoomLimits(*limitsOf({{kRoom, "only"}}, daysFromNow(1)));
    EXPECT_EQ(firstColumn(*limits.list(List::Accounts)), QStringList{QStringLiteral("only")});
}

TEST_F(RoomLimitWindowTest, ExpiredRowsAreDrawnRed) {
    CRoomLimit& limits = open();
    const auto list = limitsOf({{kRoom, "expired"}}, daysFromNow(-1));
    auto later = tekna::makeRef<RoomLimit>(0);
    later->setAccount("running", daysFromNow(1));
    list->put(later);
    limits.showRoomLimits(*list);
    LimitList& accounts = *limits.list(List::Accounts);
    // The running row comes first even though it was put into the list last.
    ASSERT_EQ(firstColumn(accounts),
              (QStringList{QStringLiteral("running"), QStringLiteral("expired")}));
    EXPECT_FALSE(accounts.expired(0));
    EXPECT_TRUE(accounts.expired(1));

    // Grabs the row's band from the viewport and counts pixels close to pure red. The thresholds
    // allow for the smoothing at glyph edges, and the check below needs more than ten so that a
    // few stray pixels do not count.
    const auto redPixels = [&](int row) {
        const QRect band = accounts.visualItemRect(accounts.topLevelItem(row));
        const QImage image = accounts.viewport()->grab(band).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Red, give or take the smoothing of the glyphs' edges.
                const QColor pixel = image.pixelColor(x, y);
                red += pixel.red() >= 200 && pixel.green() <= 70 && pixel.blue() <= 100 ? 1 : 0;
            }
        }
        return red;
    };
    EXPECT_EQ(redPixels(0), 0);
    EXPECT_GT(redPixels(1), 10);
    // Selected, it stays red on the selection's background.
    accounts.setFocus();
    accounts.setCurrentItem(accounts.topLevelItem(1));
    // With the row selected, the text colour stays pure red while the background becomes the
    // palette's highlight.
    EXPECT_EQ(accounts.textColour(1, true), QColor(255, 0, 0));
    EXPECT_EQ(accounts.backgroundColour(true), accounts.palette().color(QPalette::Highlight));
    EXPECT_GT(redPixels(1), 10);
}

TEST_F(RoomLimitWindowTest, SwitchingKindsWhileTheQueryWaitsSendsNothingMore) {
    window = std::make_unique<CRoomLimit>(
        requests, [](QWidget* over) { return std::make_unique<QtPromptPort>(over); }, kRoom, false);
    size_t promptsWhileWaiting = 0;
    bool answered = false;
    // The timer fires while the first query's prompt is open. Switching the kind back and forth at
    // that point must not queue another query.
    QTimer::singleShot(50, window.get(), [&] {
        promptsWhileWaiting = CDlgModalPrompt::openCount();
        window->forbidLoginRadio()->click();
        window->muteRadio()->click();
        CDlgModalPrompt::closeAll();  // the reply arrived
        answered = true;
    });
    window->show();
    // The test waits until the timer has run and the prompt it closed is really gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered && CDlgModalPrompt::openCount() == 0; }));
    EXPECT_EQ(promptsWhileWaiting, 1u);
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kQuery});
}

TEST_F(RoomLimitWindowTest, DeleteNeedsOneSelectedRowAndNamesOnlyIt) {
    CRoomLimit& limits = open();
    RoomLimitList list;
    auto limit = tekna::makeRef<RoomLimit>(kRoom);
    limit->setAccount("player", daysFromNow(1));
    limit->setMac({1, 2, 3, 4, 5, 6}, daysFromNow(1));
    list.put(limit);
    limits.showRoomLimits(list);

    // Clicking delete with no row selected brings up one message box and sends nothing.
    QTest::mouseClick(limits.deleteButton(List::Macs), Qt::LeftButton);
    ASSERT_EQ(link.boxes.shown.size(), 1u);
    EXPECT_EQ(link.boxes.shown[0].text, "请选择一个待删除的条件!");
    EXPECT_EQ(link.boxes.shown[0].caption, tekna::MessageCaption::Empty);
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kQuery});

    // Switching to forbid login sends the second query; the delete and its follow-up query come
    // after it.
    limits.forbidLoginRadio()->click();
    LimitList& macs = *limits.list(List::Macs);
    macs.setCurrentItem(macs.topLevelItem(0));
    QTest::mouseClick(limits.deleteButton(List::Macs), Qt::LeftButton);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{kQuery, kQuery, 74, kQuery}));
    EXPECT_EQ(link.sent.packets[2].size(), 174u);
    const auto deleted = readPacket<cmd::DeleteRoomLimit>(link.sent.packets[2]);
    ASSERT_TRUE(deleted);
    // The row's limit also holds an account, but the delete names only the MAC of the selected
    // row.
    EXPECT_EQ(*deleted, (cmd::DeleteRoomLimit{
                            cmd::LimitKind::ForbidLogin, kRoom, {"", {1, 2, 3, 4, 5, 6}, 0, 0}}));
}

TEST_F(RoomLimitWindowTest, AddOpensTheMuteDialogForOneIdentifierAndQueriesAfterIt) {
    CRoomLimit& limits = open();
    bool accountOnly = false;
    // The mute dialog runs its own loop: answer it from inside.
    QTimer::singleShot(0, &limits, [&] {
        auto* kick = qobject_cast<CKickChatter*>(QApplication::activeModalWidget());
        ASSERT_NE(kick, nullptr);
        // Opened from the accounts list, only the account field can be edited.
        accountOnly = kick->accountEdit()->isEnabled() && !kick->macEdit()->isEnabled() &&
                      !kick->ipEdit()->isEnabled();
        kick->accountEdit()->setText(QStringLiteral("troublemaker"));
        kick->okButton()->click();
    });
    limits.add(List::Accounts);
    EXPECT_TRUE(accountOnly);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{kQuery, 69, kQuery}));
    const auto added = readPacket<cmd::AddRoomLimit>(link.sent.packets[1]);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->target,
              (cmd::LimitTarget{"troublemaker", {}, 0, wireIpOf({255, 255, 255, 0})}));

    // Cancelled: no query.
    QTimer::singleShot(0, &limits, [] { QApplication::activeModalWidget()->close(); });
    limits.add(List::Macs);
    EXPECT_EQ(link.sent.packets.size(), 3u);
}

TEST_F(RoomLimitWindowTest, PurgeThenQuery) {
    // Purge needs the system administrator window, the only kind with purge enabled.
    CRoomLimit& limits = open(true);
    QTest::mouseClick(limits.purgeButton(), Qt::LeftButton);
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{kQuery, 75, kQuery}));
}

TEST_F(RoomLimitWindowTest, TheSlotIsLetGoWhenTheWindowCloses) {
    CRoomLimit& limits = open();
    EXPECT_EQ(link.adminSlots.roomLimits.get(), &limits);
    limits.reject();
    // The slot is released as soon as the window is rejected, and it stays empty after the window
    // is destroyed.
    EXPECT_FALSE(link.adminSlots.roomLimits);
    window.reset();
    EXPECT_FALSE(link.adminSlots.roomLimits);
}

}  // namespace
}  // namespace chat
