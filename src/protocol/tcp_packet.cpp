/*
 * Finds a packet's body through its header and inflates it with the caller's Inflater when the
 * header's compressed flag is set. It then cuts the plain bytes into the shape each command needs.
 * bodyOf() is the one place that bounds the body, so no decoder reads past the header's size field
 * or past the span.
 */
#include "protocol/tcp_packet.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "protocol/packet_header.h"
#include "util/compression.h"
#include "util/little_endian.h"

namespace TcpPacket {

namespace {

struct Body {
    std::span<const uint8_t> bytes;
    bool compressed = false;
};

// The body within both the span and the header's size field.
Body bodyOf(std::span<const uint8_t> packet) {
    // A span that holds only a header, or less, has no body and is never passed to
    // PacketHeader::read.
    if (packet.size() <= kPacketHeaderSize) {
        return {};
    }
    const PacketHeader header = PacketHeader::read(packet.data());
    // For a 200-byte span whose header says 150, the body runs from kPacketHeaderSize to 150. A
    // header that claims 500 is cut to the 200 bytes the span has.
    const size_t size = std::min<size_t>(packet.size(), header.size);
    if (size <= kPacketHeaderSize) {
        return {};
    }
    return {packet.subspan(kPacketHeaderSize, size - kPacketHeaderSize), header.compressed != 0};
}

std::vector<uint8_t> plainBytes(const Body& body, const Inflater& inflate) {
    if (body.compressed) {
        return inflate(body.bytes);
    }
    return {body.bytes.begin(), body.bytes.end()};
}

}  // namespace

std::vector<uint8_t> inflateBody(std::span<const uint8_t> compressed) {
    try {
        // Only the size-limit exception becomes InvalidPacket; tekna::EZLib from a broken stream
        // passes through unchanged.
        return tekna::Inflate(kMaxInflatedBody).process(compressed);
    } catch (const tekna::EInflateLimit& tooLong) {
        throw InvalidPacket(tooLong.what());
    }
}

std::span<const uint8_t> compressedBody(std::span<const uint8_t> packet) {
    const Body body = bodyOf(packet);
    return body.compressed ? body.bytes : std::span<const uint8_t>{};
}

HeadAndRecords decodeHeadAndRecords(std::span<const uint8_t> packet, const Inflater& inflate) {
    const Body body = bodyOf(packet);
    if (body.bytes.empty()) {
        throw std::logic_error("File: .\\TcpPacket\nLine: 35\n Err: Invalid Packet Size");
    }
    const std::vector<uint8_t> bytes = plainBytes(body, inflate);
    if (bytes.size() < kListHeadSize) {
        throw std::runtime_error("无效数据");
    }
    HeadAndRecords result;
    std::memcpy(result.head.data(), bytes.data(), kListHeadSize);
    // Only whole records count: a plain body of 500 bytes holds (500 - 100) / 132 = 3 records, and
    // its last 4 bytes are dropped.
    const size_t count = (bytes.size() - kListHeadSize) / kRecordSize;
    result.records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(result.records[i].data(), bytes.data() + kListHeadSize + i * kRecordSize,
                    kRecordSize);
    }
    return result;
}

std::set<std::u16string> decodeWideStringList(std::span<const uint8_t> packet,
                                              const Inflater& inflate) {
    const Body body = bodyOf(packet);
    if (body.bytes.empty()) {
        return {};
    }
    std::vector<uint8_t> inflated;
    // An uncompressed body is read in place, without a copy. inflated is declared first so that it
    // outlives the span that points into it.
    std::span<const uint8_t> bytes = body.bytes;
    if (body.compressed) {
        inflated = inflate(body.bytes);
        bytes = inflated;
    }
    return readWideStringList(bytes);
}

std::set<std::u16string> readWideStringList(std::span<const uint8_t> bytes) {
    std::set<std::u16string> strings;
    std::u16string current;
    // at + 1 < size stops before a lone last byte, so a 5-byte body gives two units.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto unit = chat::loadLE<char16_t>(bytes.data() + at);
        // For the units 'A', NUL, NUL, 'B' the result is {"A", "B"}: the second NUL finds current
        // empty and adds nothing.
        if (unit != u'\0') {
            current.push_back(unit);
        } else if (!current.empty()) {
            strings.insert(std::move(current));
            // A moved-from string is valid but not always empty, so it is cleared before the next
            // string is collected.
            current.clear();
        }
    }
    if (!current.empty()) {
        strings.insert(std::move(current));
    }
    return strings;
}

std::vector<uint8_t> decodeRawBytes(std::span<const uint8_t> packet, const Inflater& inflate) {
    const Body body = bodyOf(packet);
    if (body.bytes.empty()) {
        return {};
    }
    return plainBytes(body, inflate);
}

}  // namespace TcpPacket
