/*
 * Tests a BackgroundInflation, which holds compressed packets of chosen commands and hands out one
 * job that inflates the body, possibly on another thread. A decoder that then uses the inflater
 * for that same packet takes the job's body instead of inflating it again. Any later decode, or a
 * decode of another packet, inflates for itself. A counting inflater shows which decodes inflated.
 * Failures from the job are thrown only at decode time, as they would be from inflating in place.
 */
#include "protocol/background_inflation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "packet_fixtures.h"
#include "protocol/invalid_packet.h"
#include "util/compression.h"

namespace {

using Bytes = std::vector<uint8_t>;
using chat::test::packetWithBody;

// Command 17 is the only command the tests give the inflation to hold.
constexpr uint16_t kList = 17;
// The length of 3 is given explicitly because the two words are split by a NUL unit, which a view
// built from the bare pointer would stop at.
constexpr std::u16string_view kTwoWords(u"甲\0乙", 3);

// The compressed flag set, and no body.
Bytes compressedWithoutBody() {
    // The body size is zero, so the packet has only its header and the flag byte.
    Bytes packet = makePacket(kList, 0);
    packet[6] = 1;
    return packet;
}

// Each UTF-16 unit is written low byte first, so a unit 0x1234 becomes the bytes 0x34, 0x12.
Bytes wideWords(std::u16string_view words) {
    Bytes bytes;
    for (const char16_t unit : words) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Counts the inflations, on whichever thread they run.
struct CountingInflation {
    std::atomic<int> calls{0};
    // The counter is atomic because the job may call this inflater on a thread other than the
    // test's.
    BackgroundInflation inflation{{kList}, [this](std::span<const uint8_t> compressed) {
                                      ++calls;
                                      return TcpPacket::inflateBody(compressed);
                                  }};
};

TEST(BackgroundInflation, HoldsOnlyCompressedBodiesOfItsCommands) {
    struct Case {
        const char* name;
        Bytes packet;
        bool held;
    };
    const Bytes words = wideWords(kTwoWords);
    const std::vector<Case> cases = {
        {"compressed, its command", packetWithBody(kList, words, true), true},
        {"plain, its command", packetWithBody(kList, words, false), false},
        {"compressed, another command", packetWithBody(18, words, true), false},
        {"compressed flag without a body", compressedWithoutBody(), false},
        {"a packet cut inside its header", Bytes(10, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingInflation counting;
        EXPECT_EQ(counting.inflation.holds(c.packet), c.held);
        // A taken job converts to false when there was nothing held, so this checks the job
        // matches what holds reported.
        EXPECT_EQ(static_cast<bool>(counting.inflation.takeJob()), c.held);
        EXPECT_FALSE(counting.inflation.takeJob()) << "a job is handed out once";
    }
}

// The held packet goes on once the job has run, on another thread, and its decoder takes the
// job's body instead of inflating again; the body is used once.
TEST(BackgroundInflation, TheDecoderTakesTheBodyTheJobInflated) {
    CountingInflation counting;
    BackgroundInflation& inflation = counting.inflation;
    const Bytes packet = packetWithBody(kList, wideWords(kTwoWords), true);
    ASSERT_TRUE(inflation.holds(packet));
    EXPECT_TRUE(inflation.holds(packet)) << "held until the job has run";
    // After the job has run on another thread and been joined, the packet is no longer held.
    std::thread([job = inflation.takeJob()] { job(); }).join();
    EXPECT_FALSE(inflation.holds(packet));

    const std::set<std::u16string> expected = {u"甲", u"乙"};
    EXPECT_EQ(TcpPacket::decodeWideStringList(packet, inflation.inflater()), expected);
    EXPECT_EQ(counting.calls.load(), 1);
    // Trace: the job inflated once, which gave 1; this second decode finds no body waiting and
    // inflates, which gives 2.
    EXPECT_EQ(TcpPacket::decodeWideStringList(packet, inflation.inflater()), expected);
    EXPECT_EQ(counting.calls.load(), 2) << "a second decode inflates for itself";

    // A body the job did not inflate is inflated where it is asked for.
    const Bytes other = packetWithBody(kList, wideWords(u"丙"), true);
    // The same packet is held again and its job runs, giving 3. Decoding the other packet
    // inflates, giving 4. Decoding the held packet then takes the job's body, so the count stays
    // at 4.
    ASSERT_TRUE(inflation.holds(packet));
    inflation.takeJob()();
    EXPECT_EQ(TcpPacket::decodeWideStringList(other, inflation.inflater()),
              std::set<std::u16string>{u"丙"});
    EXPECT_EQ(TcpPacket::decodeWideStringList(packet, inflation.inflater()), expected);
    EXPECT_EQ(counting.calls.load(), 4) << "the job's body waited for its own packet";
}

// What inflating raised reaches the decoder in the packet's turn, as if it had inflated there.
TEST(BackgroundInflation, AFailedJobFailsTheDecoderAlike) {
    // No inflater is given here, so the job inflates with the class's own default.
    BackgroundInflation inflation({kList});
    Bytes broken = packetWithBody(kList, wideWords(u"甲"), true);
    // Flipping the last byte spoils the zlib checksum; the job still runs without throwing and the
    // error waits for the decode.
    broken.back() ^= 0xFF;  // the stream's checksum
    ASSERT_TRUE(inflation.holds(broken));
    inflation.takeJob()();
    ASSERT_FALSE(inflation.holds(broken));
    try {
        TcpPacket::decodeWideStringList(broken, inflation.inflater());
        ADD_FAILURE() << "no error";
    } catch (const tekna::EZLib& error) {
        EXPECT_STREQ(error.what(), "ZLib function \"inflate\" failed, error=-3");
    }

    // The body inflates to one byte over the limit, and the decoder reports it as an invalid
    // packet, not as a zlib error.
    const Bytes tooLong = packetWithBody(kList, Bytes(TcpPacket::kMaxInflatedBody + 1, 0), true);
    ASSERT_TRUE(inflation.holds(tooLong));
    inflation.takeJob()();
    ASSERT_FALSE(inflation.holds(tooLong));
    EXPECT_THROW(TcpPacket::decodeWideStringList(tooLong, inflation.inflater()), InvalidPacket);
}

}  // namespace
