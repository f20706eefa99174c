// The limits window's rows from a server reply: which rooms' restrictions show, their texts, what
// deleting a row names and when it counts as expired.
#include "admin/room_limit_rows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "admin/address_text.h"
#include "admin/admin_samples.h"
#include "admin/admin_time.h"
#include "util/text_codec.h"

namespace {

using namespace chat;
using chat::test::at;

// Takes the first column of each row, so every row must have at least one text.
std::vector<std::string> firstTexts(const std::vector<LimitRow>& rows) {
    std::vector<std::string> texts;
    for (const LimitRow& row : rows) {
        texts.push_back(row.texts.front());
    }
    return texts;
}

// Limits for room 0 show in every room, ahead of the room's own rows, and another room's limits
// never show. The expected own rows ("", "here", then the GBK account) are not in the order they
// were set. They match ascending order of the stored account bytes. Accounts stored as GBK are
// shown as UTF-8.
TEST(RoomLimitRowsTest, GlobalAndOwnRoomsShowAnotherRoomsNever) {
    const double end = automationDate(at(2009, 3, 7, 18, 5));
    RoomLimitList list;
    auto global = tekna::makeRef<RoomLimit>(0);
    global->setAccount("everywhere", end);
    auto own = tekna::makeRef<RoomLimit>(5);
    own->setAccount("here", end);
    own->setAccount(utf8ToGbk("张三"), end);
    own->setAccount("", end);  // an empty account still makes a row
    own->setIpRange(IpRange(wireIpOf({10, 1, 2, 0}), wireIpOf({255, 255, 255, 0})), end);
    own->setMac({0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}, end);
    auto other = tekna::makeRef<RoomLimit>(6);
    other->setAccount("elsewhere", end);
    other->setMac({1, 2, 3, 4, 5, 6}, end);
    list.put(global);
    list.put(own);
    list.put(other);

    const LimitRows rows = limitRowsFor(list, 5);
    EXPECT_EQ(firstTexts(rows.accounts),
              (std::vector<std::string>{"everywhere", "", "here", "张三"}));
    ASSERT_EQ(rows.ipRanges.size(), 1u);
    // An IP row has three columns (network, mask, end text) and a MAC row has two (hex, end text).
    // Room 6's MAC is absent, so both lists hold one row.
    EXPECT_EQ(rows.ipRanges[0].texts,
              (std::vector<std::string>{"10.1.2.0", "255.255.255.0", "2009-03-07 18:05:00"}));
    ASSERT_EQ(rows.macs.size(), 1u);
    EXPECT_EQ(rows.macs[0].texts,
              (std::vector<std::string>{"00E04C6812AB", "2009-03-07 18:05:00"}));
    EXPECT_EQ(rows.accounts[0].texts.back(), "2009-03-07 18:05:00");

    // Another room sees the global rows and its own, not room 5's.
    EXPECT_EQ(firstTexts(limitRowsFor(list, 6).accounts),
              (std::vector<std::string>{"everywhere", "elsewhere"}));
    // Room 7 has no limit of its own, so it sees only the global row.
    EXPECT_EQ(firstTexts(limitRowsFor(list, 7).accounts), std::vector<std::string>{"everywhere"});
}

// Deleting a row sends a target that holds only that row's identifier, with the other fields empty
// or zero. Deleting one account therefore cannot also lift the room's IP or MAC limit.
TEST(RoomLimitRowsTest, EachRowNamesOnlyItsOwnIdentifierForDeleting) {
    RoomLimitList list;
    auto limit = tekna::makeRef<RoomLimit>(5);
    limit->setAccount(utf8ToGbk("张三"), 40000);
    limit->setIpRange(IpRange(wireIpOf({10, 1, 2, 0}), wireIpOf({255, 255, 255, 0})), 40000);
    limit->setMac({1, 2, 3, 4, 5, 6}, 40000);
    list.put(limit);
    const LimitRows rows = limitRowsFor(list, 5);
    EXPECT_EQ(rows.accounts[0].target, (cmd::LimitTarget{utf8ToGbk("张三"), {}, 0, 0}));
    EXPECT_EQ(rows.ipRanges[0].target,
              (cmd::LimitTarget{"", {}, wireIpOf({10, 1, 2, 0}), wireIpOf({255, 255, 255, 0})}));
    EXPECT_EQ(rows.macs[0].target, (cmd::LimitTarget{"", {1, 2, 3, 4, 5, 6}, 0, 0}));
}

// endSeconds comes from the same end time. expiredAt turns true exactly at endSeconds and is false
// one second before.
TEST(RoomLimitRowsTest, RowsExpireWhenTheirEndIsReached) {
    const SystemTime end = at(2009, 3, 7, 18, 5);
    RoomLimitList list;
    auto limit = tekna::makeRef<RoomLimit>(5);
    limit->setAccount("a", automationDate(end));
    limit->setAccount("bad", std::nan(""));
    list.put(limit);
    const LimitRows rows = limitRowsFor(list, 5);
    const LimitRow& row = rows.accounts[0];
    EXPECT_EQ(row.endSeconds, static_cast<int64_t>(end.toEpochSeconds()));
    EXPECT_FALSE(row.expiredAt(row.endSeconds - 1));
    EXPECT_TRUE(row.expiredAt(row.endSeconds));
    // A server date that is no date has no time text and counts as expired.
    const LimitRow& bad = rows.accounts[1];
    EXPECT_EQ(bad.texts, (std::vector<std::string>{"bad", ""}));
    // A NaN end counts as expired even at time 0, the earliest instant checked.
    EXPECT_TRUE(bad.expiredAt(0));
}

}  // namespace
