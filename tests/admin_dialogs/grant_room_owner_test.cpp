// The room owners window: its query once it shows, the answer through its slot, the owner lines
// it sends and the capacity it refuses.
#include "admin/dialogs/grant_room_owner.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "admin_dialog_rig.h"

namespace chat {
namespace {

// The room whose owners are queried and set.
constexpr int32_t kRoom = 5;
// The command number of the owners query that the window sends when it shows.
constexpr uint16_t kQuery = 81;

class GrantRoomOwnerTest : public ::testing::Test, protected test::AdminDialogRig {
  protected:
    // `processEvents` runs the query that the window sends once shown. The answer is delivered
    // separately, by the test, through `link.adminSlots.roomOwners`.
    CGrantRoomOwner& open() {
        window =
            std::make_unique<CGrantRoomOwner>(requests, recordingPrompts(), kRoom, u"新手大厅");
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
        return *window;
    }
    // Clicks "确定" and returns the last owners command sent, or nothing if the window refused.
    std::optional<cmd::SetRoomOwners> confirmed() {
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        return link.sent.last<cmd::SetRoomOwners>();
    }

    std::unique_ptr<CGrantRoomOwner> window;
};

TEST_F(GrantRoomOwnerTest, AsksOnceItShowsAndFillsFromTheAnswer) {
    CGrantRoomOwner& owners = open();
    EXPECT_EQ(owners.windowTitle(), QStringLiteral("房主管理"));
    EXPECT_EQ(owners.roomNameEdit()->text(), QStringLiteral("新手大厅"));
    EXPECT_FALSE(owners.roomNameEdit()->isEnabled());
    // The capacity holds at most four characters.
    EXPECT_EQ(owners.maxPeopleEdit()->maxLength(), 4);
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kQuery});
    EXPECT_EQ(link.sent.last<cmd::QueryRoomOwners>(), cmd::QueryRoomOwners{kRoom});
    EXPECT_EQ(link.ownPrompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});

    // While open, the window itself fills the owners slot, so answers go straight to it.
    ASSERT_EQ(link.adminSlots.roomOwners.get(), &owners);
    // The answer gives the room (id, capacity 300 and name) and its owner accounts.
    link.adminSlots.roomOwners->showRoomOwners({kRoom, 300, u"新手大厅"}, {"boss", "second"});
    EXPECT_EQ(owners.maxPeopleEdit()->text(), QStringLiteral("300"));
    // The owners appear one per line, each followed by a newline.
    EXPECT_EQ(owners.ownersEdit()->toPlainText(), QStringLiteral("boss\nsecond\n"));

    // Unchanged, the answer goes back as it came.
    const auto sent = confirmed();
    ASSERT_TRUE(sent);
    // With no edits, the room block and the owners list go back exactly as the answer gave them.
    EXPECT_EQ(*sent, (cmd::SetRoomOwners{{kRoom, 300, u"新手大厅"}, {"boss", "second"}}));
    EXPECT_EQ(owners.result(), QDialog::Accepted);
    // Closed, the window no longer holds the slot: a late answer is dropped.
    EXPECT_FALSE(link.adminSlots.roomOwners);
}

TEST_F(GrantRoomOwnerTest, SendsOnlyTheLinesThatAreAccountsTrimmed) {
    CGrantRoomOwner& owners = open();
    // "Upper_Case" is dropped because it holds capitals, "   plain \t" is trimmed to "plain" and
    // the blank lines are dropped.
    owners.ownersEdit()->setPlainText(QStringLiteral("Upper_Case\n   plain \t\nwith_under\n\n"));
    // No answer was delivered, so the capacity starts empty and holds "50" after typing.
    QTest::keyClicks(owners.maxPeopleEdit(), QStringLiteral("50"));
    const auto sent = confirmed();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->owners, (std::vector<std::string>{"plain", "with_under"}));
    EXPECT_EQ(sent->room.maxPeople, 50u);

    // No valid line and no capacity: still sent, with capacity 0 and no owner.
    link.sent.packets.clear();
    // Replaces the window with a new one, which sends a query of its own and receives no answer.
    CGrantRoomOwner& empty = open();
    // Neither line is accepted as an account: one has angle brackets, the other Chinese
    // characters.
    empty.ownersEdit()->setPlainText(QStringLiteral("<新管理员>\n张三"));
    const auto none = confirmed();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->owners.empty());
    EXPECT_EQ(none->room.maxPeople, 0u);
    // The packet size stays fixed at 193 bytes even with no owners.
    EXPECT_EQ(link.sent.packets.back().size(), 193u);
}

TEST_F(GrantRoomOwnerTest, NegativeCapacityIsRefusedAndKeepsTheWindowOpen) {
    CGrantRoomOwner& owners = open();
    // The minus sign can be typed, so the negative value is only caught when "确定" is pressed.
    QTest::keyClicks(owners.maxPeopleEdit(), QStringLiteral("-5"));
    EXPECT_EQ(owners.maxPeopleEdit()->text(), QStringLiteral("-5"));
    EXPECT_FALSE(confirmed());
    ASSERT_EQ(link.boxes.shown.size(), 1u);
    EXPECT_EQ(link.boxes.shown[0].text, "请输入合法的“房间最大人数”");
    EXPECT_EQ(link.boxes.shown[0].icon, tekna::MessageIcon::Error);
    EXPECT_TRUE(owners.isVisible());
    // After the refusal, the focus returns to the capacity so that it can be corrected.
    EXPECT_EQ(owners.focusWidget(), owners.maxPeopleEdit());
    // Letters cannot be typed into the capacity.
    owners.maxPeopleEdit()->clear();
    // The letter is rejected as it is typed, so "1a2" becomes "12".
    QTest::keyClicks(owners.maxPeopleEdit(), QStringLiteral("1a2"));
    EXPECT_EQ(owners.maxPeopleEdit()->text(), QStringLiteral("12"));
}

}  // namespace
}  // namespace chat
