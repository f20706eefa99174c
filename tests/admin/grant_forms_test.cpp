// The forms of the VIP draw and of the rights grant: what they show of a reply and what they send.
#include <gtest/gtest.h>

#include "admin/random_vip_form.h"
#include "admin/right_boxes.h"

namespace {

using namespace chat;

SystemTime at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
              uint16_t second = 0, uint16_t ms = 0) {
    return {year, month, 0, day, hour, minute, second, ms};
}

TEST(RandomVipFormTest, IntervalShowsWholeMinutesAndGoesBackInMilliseconds) {
    struct Case {
        uint32_t replyMs;
        uint32_t shownMinutes;
        uint32_t sentMs;
    };
    for (const Case& c :
         {Case{90'000, 1, 60'000}, Case{59'999, 0, 0}, Case{3'600'000, 60, 3'600'000},
          Case{0xFFFFFFFF, 71582, 71582u * 60'000}}) {
        RandomVipDraw reply;
        reply.drawIntervalMs = c.replyMs;
        const RandomVipFields fields = randomVipFieldsOf(reply);
        EXPECT_EQ(fields.minutes, c.shownMinutes) << c.replyMs;
        EXPECT_EQ(randomVipDrawOf(reply, fields).drawIntervalMs, c.sentMs) << c.replyMs;
    }
    // Typed minutes beyond what milliseconds hold stop at the largest interval.
    RandomVipFields typed;
    typed.minutes = 100'000;
    EXPECT_EQ(randomVipDrawOf({}, typed).drawIntervalMs, 0xFFFFFFFFu);
}

TEST(RandomVipFormTest, UnchangedFieldsSendTheReplyBackWithItsRoom) {
    RandomVipDraw reply;
    reply.roomId = 7;
    reply.drawIntervalMs = 120'000;
    reply.winners = 3;
    reply.vipHours = 24;
    reply.start = at(2026, 12, 24, 20, 30, 15, 250);
    reply.end = at(2026, 12, 31, 23, 59, 59);
    EXPECT_EQ(randomVipDrawOf(reply, randomVipFieldsOf(reply)), reply);

    // Each time is the date of its date picker with the clock of its time picker.
    RandomVipFields fields = randomVipFieldsOf(reply);
    fields.startDate = at(2027, 1, 2, 0, 0);
    fields.endTime = at(1601, 1, 1, 6, 0);
    fields.winners = 1;
    const RandomVipDraw sent = randomVipDrawOf(reply, fields);
    EXPECT_EQ(sent.roomId, 7u);
    EXPECT_EQ(sent.winners, 1u);
    EXPECT_EQ(sent.start, at(2027, 1, 2, 20, 30, 15, 250));
    EXPECT_EQ(sent.end, at(2026, 12, 31, 6, 0));
}

TEST(RightBoxesTest, ReplyChecksTheBoxesOfItsRoomOnly) {
    RightsList rights;
    rights.grant(10003, 5);
    rights.grant(10007, 5);
    rights.grant(10000, 6);
    const RightBoxChecks checked = rightBoxesOf(rights, 5);
    EXPECT_EQ(checked, (RightBoxChecks{false, false, false, true, false, false, false, true}));
    EXPECT_EQ(codesOfBoxes(checked), (std::vector<int32_t>{10003, 10007}));
    EXPECT_EQ(rightBoxesOf(rights, 7), RightBoxChecks{});
    EXPECT_TRUE(codesOfBoxes({}).empty());
    // Every box stands for its own code.
    EXPECT_EQ(codesOfBoxes(RightBoxChecks{true, true, true, true, true, true, true, true}),
              (std::vector<int32_t>{10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007}));
}

}  // namespace
