/*
 * Checks TcpPacket's three body decoders against packets built by the fixtures from a command
 * number, a body and a compression flag. decodeHeadAndRecords must split the body into a 100-byte
 * head and whole 132-byte records, decodeWideStringList must turn UTF-16LE text into a set of
 * strings, and decodeRawBytes must return the body itself. Most cases run both plain and
 * compressed, so inflating must give the same result as copying. Two failure rules are checked
 * across all three decoders: a corrupt zlib stream surfaces as the inflate error, and a body that
 * inflates past kMaxInflatedBody raises InvalidPacket.
 */
#include "protocol/tcp_packet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "packet_fixtures.h"
#include "util/compression.h"
#include "util/little_endian.h"

namespace {

using chat::test::packetWithBody;
using chat::test::patternBytes;
using Bytes = std::vector<uint8_t>;

// Puts each code unit low byte first, as UTF-16LE; for example, u'a' (0x0061) becomes 0x61 then
// 0x00.
Bytes utf16le(const std::u16string& units) {
    Bytes bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Cases sit at the edges: 99 bytes is one short of the head and must throw, and 100 gives a head
// alone. 231 is one byte short of a record, so it still gives none. 364 gives exactly two records,
// and 503 gives three, dropping the trailing 7 bytes.
TEST(TcpPacketHeadAndRecords, BodyLengthGivesHeadAndWholeRecords) {
    struct Case {
        size_t bodySize;
        size_t records;  // ignored when the body is too short
        bool tooShort;
    };
    const std::vector<Case> cases = {
        {99, 0, true},
        {100, 0, false},
        {100 + 131, 0, false},
        {100 + 264, 2, false},
        {100 + 3 * 132 + 7, 3, false},
    };
    for (const Case& c : cases) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bodySize) + (compressed ? " compressed" : " plain"));
            const Bytes body = patternBytes(c.bodySize, 7);
            const Bytes packet = packetWithBody(12, body, compressed);
            if (c.tooShort) {
                try {
                    TcpPacket::decodeHeadAndRecords(packet);
                    // A try block is used instead of EXPECT_THROW so that the message text can be
                    // checked as well.
                    ADD_FAILURE() << "no error";
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "无效数据");
                }
                continue;
            }
            const TcpPacket::HeadAndRecords result = TcpPacket::decodeHeadAndRecords(packet);
            // This three-iterator std::equal reads head.size() bytes of body, so the head must be
            // no longer than the body.
            EXPECT_TRUE(std::equal(result.head.begin(), result.head.end(), body.begin()));
            ASSERT_EQ(result.records.size(), c.records);
            for (size_t i = 0; i < c.records; ++i) {
                // Record i starts at offset 100 + i * 132 in the body; for example, record 2
                // starts at 364.
                const auto start = body.begin() + static_cast<ptrdiff_t>(100 + i * 132);
                EXPECT_TRUE(std::equal(result.records[i].begin(), result.records[i].end(), start))
                    << "record " << i;
            }
        }
    }
}

// A packet with a header and no body throws logic_error whatever the flag says, unlike the
// runtime_error for a body shorter than the head.
TEST(TcpPacketHeadAndRecords, PacketWithoutBodyIsALogicError) {
    for (const bool compressed : {false, true}) {
        Bytes packet = packetWithBody(12, {}, false);
        // The flag is set by hand after building, so a compressed packet with no body gets no zlib
        // stream at all.
        packet[6] = compressed ? 1 : 0;
        try {
            TcpPacket::decodeHeadAndRecords(packet);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "File: .\\TcpPacket\nLine: 35\n Err: Invalid Packet Size");
        }
    }
}

// The header's size field may claim more or less than the span holds: the smaller counts.
TEST(TcpPacketHeadAndRecords, ReadsNoFurtherThanSpanOrSizeField) {
    // 364 bytes: the head and exactly two records.
    const Bytes body = patternBytes(100 + 2 * 132);
    const Bytes packet = packetWithBody(12, body);

    // Dropping the last byte from the span leaves the second record incomplete.
    const auto cutSpan = TcpPacket::decodeHeadAndRecords({packet.data(), packet.size() - 1});
    EXPECT_EQ(cutSpan.records.size(), 1u);

    Bytes shortSize = packet;
    // Rewrites the size field at offset 0 to 256, which is the 24-byte header, the head and one
    // record, while the span still holds two records.
    chat::storeLE<uint32_t>(shortSize.data(), 24 + 100 + 132);
    EXPECT_EQ(TcpPacket::decodeHeadAndRecords(shortSize).records.size(), 1u);

    // A 10-byte span does not even hold the 24-byte header.
    EXPECT_THROW(TcpPacket::decodeHeadAndRecords({packet.data(), 10}), std::logic_error);
}

TEST(TcpPacketWideStringList, StringsEndAtNulOrEndOfBody) {
    struct Case {
        std::string name;
        Bytes body;
        std::set<std::u16string> expected;
    };
    // Five bytes: the odd last byte cannot form a code unit.
    Bytes oddTail = utf16le(u"ab");
    oddTail.push_back('c');
    // The (pointer, length) constructor keeps the embedded NULs that a plain literal would stop
    // at.
    const std::vector<Case> cases = {
        {"empty string skipped", utf16le(std::u16string(u"a\0\0b", 4)), {u"a", u"b"}},
        {"last without NUL", utf16le(std::u16string(u"词一\0词二", 5)), {u"词一", u"词二"}},
        {"trailing NULs", utf16le(std::u16string(u"x\0\0\0", 4)), {u"x"}},
        {"duplicates fold", utf16le(std::u16string(u"ab\0ab\0b", 7)), {u"ab", u"b"}},
        {"odd last byte ignored", oddTail, {u"ab"}},
        {"single byte", Bytes{'a'}, {}},
        {"only NULs", Bytes(6, 0), {}},
    };
    for (const Case& c : cases) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(c.name + (compressed ? " compressed" : " plain"));
            // Comparing as sets means order is not checked and duplicates count once.
            EXPECT_EQ(TcpPacket::decodeWideStringList(packetWithBody(17, c.body, compressed)),
                      c.expected);
        }
    }
}

TEST(TcpPacketWideStringList, PacketWithoutBodyGivesNoStrings) {
    EXPECT_TRUE(TcpPacket::decodeWideStringList(packetWithBody(50, {})).empty());
    const Bytes packet = packetWithBody(50, utf16le(u"abc"));
    // A span shorter than the header yields an empty set here, whereas decodeHeadAndRecords throws
    // in the same case.
    EXPECT_TRUE(TcpPacket::decodeWideStringList({packet.data(), 12}).empty());
    // A span cut inside the body: only what the span holds.
    EXPECT_EQ(TcpPacket::decodeWideStringList({packet.data(), packet.size() - 2}),
              std::set<std::u16string>{u"ab"});
}

TEST(TcpPacketRawBytes, BodyIsCopiedOrInflated) {
    const Bytes body = patternBytes(5000, 3);
    EXPECT_EQ(TcpPacket::decodeRawBytes(packetWithBody(18, body)), body);
    EXPECT_EQ(TcpPacket::decodeRawBytes(packetWithBody(18, body, true)), body);
    // Both an empty plain body and a compressed flag with no stream give an empty result.
    EXPECT_TRUE(TcpPacket::decodeRawBytes(packetWithBody(18, {})).empty());
    Bytes compressedEmpty = packetWithBody(18, {});
    compressedEmpty[6] = 1;
    EXPECT_TRUE(TcpPacket::decodeRawBytes(compressedEmpty).empty());
}

TEST(TcpPacket, CorruptCompressedBodyRaisesTheInflateError) {
    Bytes corrupt = packetWithBody(12, patternBytes(400), true);
    corrupt[24] ^= 0xFF;  // breaks the zlib header
    using Decoder = void (*)(std::span<const uint8_t>);
    // Captureless lambdas convert to plain function pointers, so all three decoders can share one
    // loop.
    const std::vector<Decoder> decoders = {
        [](std::span<const uint8_t> p) { TcpPacket::decodeHeadAndRecords(p); },
        [](std::span<const uint8_t> p) { TcpPacket::decodeWideStringList(p); },
        [](std::span<const uint8_t> p) { TcpPacket::decodeRawBytes(p); },
    };
    for (const Decoder decode : decoders) {
        try {
            decode(corrupt);
            ADD_FAILURE() << "no error";
        } catch (const tekna::EZLib& error) {
            EXPECT_EQ(error.errorCode(), Z_DATA_ERROR);
            // Z_DATA_ERROR is zlib's -3, so the code and the text agree.
            EXPECT_STREQ(error.what(), "ZLib function \"inflate\" failed, error=-3");
        }
    }
}

// A body may inflate to the bound; one byte more is an invalid packet, whatever the decoder.
TEST(TcpPacket, BodyInflatingPastTheBoundIsAnInvalidPacket) {
    using Decoder = void (*)(std::span<const uint8_t>);
    const std::vector<Decoder> decoders = {
        [](std::span<const uint8_t> p) { TcpPacket::decodeHeadAndRecords(p); },
        [](std::span<const uint8_t> p) { TcpPacket::decodeWideStringList(p); },
        [](std::span<const uint8_t> p) { TcpPacket::decodeRawBytes(p); },
    };
    // A run of identical bytes compresses to a small packet yet inflates to exactly the bound.
    const Bytes atBound = packetWithBody(18, Bytes(TcpPacket::kMaxInflatedBody, 1), true);
    const Bytes pastBound = packetWithBody(18, Bytes(TcpPacket::kMaxInflatedBody + 1, 1), true);
    EXPECT_EQ(TcpPacket::decodeRawBytes(atBound).size(), TcpPacket::kMaxInflatedBody);
    for (const Decoder decode : decoders) {
        EXPECT_THROW(decode(pastBound), InvalidPacket);
    }
}

}  // namespace
