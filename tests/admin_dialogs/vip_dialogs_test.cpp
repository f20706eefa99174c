// The VIP gift and the random VIP draw: the account the gift goes to, the password that must be
// typed and leaves only as its digest, and the draw's minutes and period as the server sent them.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "admin/dialogs/grant_vip.h"
#include "admin/dialogs/random_vip.h"
#include "admin_dialog_rig.h"
#include "platform/md5.h"

namespace chat {
namespace {

// Room the gift and the draw are for.
constexpr int32_t kRoom = 5;

// The chatter the gift dialog is opened for; its account is what the gift command carries.
ChatterRecord plainChatter() {
    ChatterRecord record;
    record.chatterId = 42;
    record.account = "player_one";
    record.nickname = u"玩家";
    return record;
}

class VipDialogsTest : public ::testing::Test, protected test::AdminDialogRig {
  protected:
    template <class Dialog>
    Dialog& shown(std::unique_ptr<Dialog> made) {
        made->show();
        made->activateWindow();
        dialog.reset(made.release());
        // The cast holds because dialog owns exactly the object just released from made.
        return static_cast<Dialog&>(*dialog);
    }

    std::unique_ptr<QDialog> dialog;
};

TEST_F(VipDialogsTest, GiftGoesToTheChattersAccountWhateverTheIdFieldSays) {
    auto& gift = shown(std::make_unique<CGrantVIP>(requests, kRoom, plainChatter()));
    EXPECT_EQ(gift.windowTitle(), QStringLiteral("赠与临时VIP"));
    EXPECT_EQ(gift.idEdit()->text(), QStringLiteral("player_one"));
    gift.idEdit()->clear();
    QTest::keyClicks(gift.idEdit(), QStringLiteral("someone_else"));
    QTest::keyClicks(gift.hoursEdit(), QStringLiteral("24"));
    QTest::keyClicks(gift.passwordEdit(), QStringLiteral("op"));
    QTest::mouseClick(gift.okButton(), Qt::LeftButton);

    const auto sent = link.sent.last<cmd::GiveVip>();
    ASSERT_TRUE(sent);
    // The command carries the record's account, not the text edited into the id field.
    EXPECT_EQ(sent->accounts, std::vector<std::string>{"player_one"});
    // The block carries the hours, the room and the md5 digest of the typed password; the plain
    // password is not sent, and its field is emptied afterwards.
    EXPECT_EQ(sent->gift, (VipGiftBlock{24, kRoom, md5("op")}));
    EXPECT_EQ(gift.result(), QDialog::Accepted);
    EXPECT_TRUE(gift.passwordEdit()->text().isEmpty());
}

TEST_F(VipDialogsTest, WithoutAPasswordNothingIsSentAndThePasswordGetsTheFocus) {
    auto& gift = shown(std::make_unique<CGrantVIP>(requests, kRoom, plainChatter()));
    QTest::keyClicks(gift.hoursEdit(), QStringLiteral("24"));
    QTest::mouseClick(gift.okButton(), Qt::LeftButton);
    // An empty password blocks sending and keeps the dialog open.
    EXPECT_TRUE(link.sent.packets.empty());
    EXPECT_TRUE(gift.isVisible());
    EXPECT_EQ(gift.focusWidget(), gift.passwordEdit());

    // Replacing the dialog deletes the gift dialog first; the draw checks the same rule.
    auto& draw = shown(std::make_unique<CRandomVIP>(requests, RandomVipDraw{}));
    QTest::mouseClick(draw.okButton(), Qt::LeftButton);
    EXPECT_TRUE(link.sent.packets.empty());
    EXPECT_TRUE(draw.isVisible());
    EXPECT_EQ(draw.focusWidget(), draw.passwordEdit());
}

TEST_F(VipDialogsTest, DrawShowsWholeMinutesAndSendsTheUnchangedAnswerBack) {
    RandomVipDraw reply;
    reply.roomId = kRoom;
    reply.drawIntervalMs = 90'000;
    reply.winners = 3;
    reply.vipHours = 24;
    // The third field of a time is not used by the pickers: {2026, 12, 4, 24, ...} shows as 24
    // December 2026.
    reply.start = {2026, 12, 4, 24, 20, 30, 15, 0};
    reply.end = {2027, 1, 0, 31, 23, 59, 59, 0};
    auto& draw = shown(std::make_unique<CRandomVIP>(requests, reply));
    EXPECT_EQ(draw.windowTitle(), QStringLiteral("服务端随机抽取VIP"));
    // 90000 ms is 1.5 minutes; the field shows whole minutes, so 1.
    EXPECT_EQ(draw.minutesEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(draw.winnersEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(draw.hoursEdit()->text(), QStringLiteral("24"));
    EXPECT_EQ(draw.startDatePicker()->date(), QDate(2026, 12, 24));
    EXPECT_EQ(draw.startTimePicker()->time(), QTime(20, 30, 15));
    EXPECT_EQ(draw.endDatePicker()->date(), QDate(2027, 1, 31));
    EXPECT_EQ(draw.endTimePicker()->time(), QTime(23, 59, 59));

    QTest::keyClicks(draw.passwordEdit(), QStringLiteral("op"));
    QTest::mouseClick(draw.okButton(), Qt::LeftButton);
    const auto sent = link.sent.last<cmd::SetRandomVip>();
    ASSERT_TRUE(sent);
    RandomVipDraw expected = reply;
    // The interval sent back is rebuilt from the shown minutes (1 × 60000 ms), so the half minute
    // is lost; every other field returns as received.
    expected.drawIntervalMs = 60'000;
    EXPECT_EQ(sent->draw, expected);
    EXPECT_EQ(sent->passwordDigest, md5("op"));
    EXPECT_EQ(draw.result(), QDialog::Accepted);
}

TEST_F(VipDialogsTest, DrawPeriodWithoutDatesShowsTodayInItsPickers) {
    // A draw that was never set may come with zero times, which are no dates.
    auto& draw = shown(std::make_unique<CRandomVIP>(requests, RandomVipDraw{}));
    // Zero times fall back to today's date in both pickers.
    EXPECT_EQ(draw.startDatePicker()->date(), QDate::currentDate());
    EXPECT_EQ(draw.endDatePicker()->date(), QDate::currentDate());
    EXPECT_EQ(draw.minutesEdit()->text(), QStringLiteral("0"));
}

}  // namespace
}  // namespace chat
