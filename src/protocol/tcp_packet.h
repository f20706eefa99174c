#pragma once
// Body decoders of the server commands whose body may arrive as one zlib stream (compressed flag
// non-zero): the room chatter list (head and records), the keyword and invalid-nickname lists (wide
// string list) and the room list (raw bytes). Each takes the complete packet, header first.
//
// A decoder never reads past the span it is given: the packet's length is the smaller of the span's
// size and the header's size field, and a span shorter than a header counts as a packet without a
// body. Inflate failures raise tekna::EZLib; a body that inflates past kMaxInflatedBody raises
// InvalidPacket.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "protocol/invalid_packet.h"

namespace TcpPacket {

inline constexpr size_t kListHeadSize = 100;
inline constexpr size_t kRecordSize = 132;

// The largest inflated body a decoder accepts. The largest legitimate one is a room's chatter
// list: a room holds at most 9999 people (its maximum is a four-digit field), so 100 + 9999 * 132
// bytes, about 1.3 MB. The room list (entries of at most 1408 bytes) and the two word lists carry
// no count, but a few thousand rooms or a hundred thousand words stay within a few megabytes.
// 16 MiB leaves a wide margin over all of them, while a hostile stream, which zlib would inflate
// about 1000-fold (a 170 KiB body to 175 MB), is refused long before it costs that memory.
inline constexpr size_t kMaxInflatedBody = 16 * 1024 * 1024;

struct HeadAndRecords {
    std::array<uint8_t, kListHeadSize> head{};
    std::vector<std::array<uint8_t, kRecordSize>> records;
};

// Inflates one compressed body within kMaxInflatedBody: tekna::EZLib for a broken stream,
// InvalidPacket for a body that inflates past the bound.
std::vector<uint8_t> inflateBody(std::span<const uint8_t> compressed);

// What the decoders inflate a compressed body with: inflateBody, or something that may have the
// result ready (the same result, or the same exception).
using Inflater = std::function<std::vector<uint8_t>(std::span<const uint8_t> compressed)>;

// The body of a packet whose header says it is compressed; empty for any other packet and for a
// packet without a body.
std::span<const uint8_t> compressedBody(std::span<const uint8_t> packet);

// A 100-byte head followed by 132-byte records; a tail shorter than a record is ignored.
// Raises std::logic_error for a packet without a body, std::runtime_error("无效数据") for a body
// shorter than the head.
HeadAndRecords decodeHeadAndRecords(std::span<const uint8_t> packet,
                                    const Inflater& inflate = inflateBody);

// UTF-16LE strings, each ended by a NUL unit or by the end of the body; empty strings are skipped,
// duplicates fold, an odd last byte is ignored. A packet without a body gives an empty set.
std::set<std::u16string> decodeWideStringList(std::span<const uint8_t> packet,
                                              const Inflater& inflate = inflateBody);
// The same walk over a plain (inflated) body.
std::set<std::u16string> readWideStringList(std::span<const uint8_t> bytes);

// The body bytes, inflated when compressed. A packet without a body gives no bytes.
std::vector<uint8_t> decodeRawBytes(std::span<const uint8_t> packet,
                                    const Inflater& inflate = inflateBody);

}  // namespace TcpPacket
