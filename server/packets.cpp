/*
 * Compresses a built packet's body with zlib when it is larger than kCompressAbove, rewriting the
 * header's size and compressed flag, and throws for any result larger than kMaxPacketSize.
 */
#include "packets.h"

#include <zlib.h>

namespace chatserver {

namespace {

// Bodies above this size are sent compressed (room list, chatter list).
constexpr size_t kCompressAbove = 8192;

}  // namespace

SharedPacket compressedWhenLarge(std::vector<uint8_t> packet) {
    // The header is never compressed; only the bytes after it count. For example, a 10000-byte
    // body exceeds 8192 and is compressed, while an 8192-byte body is not.
    const size_t bodySize = packet.size() - kPacketHeaderSize;
    if (bodySize > kCompressAbove) {
        uLongf compressedSize = compressBound(bodySize);
        std::vector<uint8_t> compressed(kPacketHeaderSize + compressedSize);
        // If compress2 does not return Z_OK, the original packet goes on uncompressed.
        if (compress2(compressed.data() + kPacketHeaderSize, &compressedSize,
                      packet.data() + kPacketHeaderSize, bodySize, Z_BEST_SPEED) == Z_OK) {
            compressed.resize(kPacketHeaderSize + compressedSize);
            PacketHeader header = PacketHeader::read(packet.data());
            header.size = static_cast<uint32_t>(compressed.size());
            header.compressed = 1;
            header.write(compressed.data());
            packet = std::move(compressed);
        }
    }
    // The size is checked after compression, so a large body that compresses below the limit is
    // still sent.
    if (packet.size() > kMaxPacketSize) {
        throw std::length_error("packet too large for the receiver");
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(packet));
}

}  // namespace chatserver
