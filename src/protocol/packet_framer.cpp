/*
 * Owns the receive buffer and the indices floor_, offset_ and count_ that divide it into three
 * regions: bytes pinned by running handlers, bytes not yet handed on, and free space. Callers
 * write into freeSpace() and report the count to commit(), or pass bytes to feed(), which loops
 * over both. commit() cuts complete packets and passes each through handOn(). handOn() raises
 * floor_ while its handler runs, so nested reads never move that packet.
 */
#include "protocol/packet_framer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "protocol/invalid_packet.h"
#include "util/little_endian.h"

PacketFramer::PacketFramer(Handler handler, tekna::Logger* logger)
    : handler_(std::move(handler)),
      logger_(logger),
      buffer_(std::make_unique_for_overwrite<uint8_t[]>(kMaxPacketSize)) {}

std::span<uint8_t> PacketFramer::freeSpace() {
    // Compaction reaches down only to floor_. For example, floor_ 0, offset_ 100 and count_ 130
    // move 30 bytes to the front, leaving offset_ 0 and count_ 30.
    if (offset_ != floor_) {
        std::memmove(buffer_.get() + floor_, buffer_.get() + offset_, count_ - offset_);
        count_ -= offset_ - floor_;
        offset_ = floor_;
    }
    return {buffer_.get() + count_, kMaxPacketSize - count_};
}

bool PacketFramer::packetWaiting() const {
    if (failed_ || count_ - offset_ < kPacketHeaderSize) {
        return false;
    }
    const uint32_t size = chat::loadLE<uint32_t>(buffer_.get() + offset_);
    // A size out of bounds waits too: the next commit refuses it in its turn.
    return size < kPacketHeaderSize || size > kMaxPacketSize || count_ - offset_ >= size;
}

bool PacketFramer::commit(size_t received, const PauseTest& pause) {
    if (received > kMaxPacketSize - count_) {
        throw std::length_error("more bytes received than the receive buffer has room for");
    }
    count_ += received;
    while (!failed_ && count_ - offset_ >= kPacketHeaderSize) {
        const uint8_t* start = buffer_.get() + offset_;
        const uint32_t size = chat::loadLE<uint32_t>(start);
        // Checked before waiting for the rest: a size above the buffer could never complete.
        if (size < kPacketHeaderSize || size > kMaxPacketSize) {
            tekna::logMessage(logger_, "从服务器收到一个无效数据包");
            failed_ = true;
            break;
        }
        if (count_ - offset_ < size || (pause && pause({start, size}))) {
            break;
        }
        // offset_ advances before the handler runs, so a nested commit starts after this packet
        // and never hands it on twice. It is also why a packet that raised InvalidPacket counts as
        // handed on.
        offset_ += size;
        bool keep = false;
        try {
            keep = handOn({start, size});
        } catch (const InvalidPacket&) {
            tekna::logMessage(logger_, "从服务器收到一个无效数据包");
            failed_ = true;
            break;
        }
        if (!keep) {
            const auto command = chat::loadLE<uint16_t>(start + 4);
            tekna::logMessage(logger_, "数据包处理器返回false，数据包=" + std::to_string(command));
            failed_ = true;
        }
    }
    return !failed_;
}

bool PacketFramer::handOn(std::span<const uint8_t> packet) {
    // Saving and restoring the outer floor lets nested calls stack: each pins its own packet and
    // puts back the previous floor whether its handler returns or throws.
    const size_t outerFloor = floor_;
    floor_ = offset_;
    try {
        const bool keep = handler_(packet);
        floor_ = outerFloor;
        return keep;
    } catch (...) {
        floor_ = outerFloor;
        throw;
    }
}

bool PacketFramer::feed(std::span<const uint8_t> bytes) {
    do {
        const std::span<uint8_t> space = freeSpace();
        const size_t taken = std::min(space.size(), bytes.size());
        if (taken == 0 && !bytes.empty()) {
            throw std::length_error("the receive buffer is held by running packet handlers");
        }
        if (taken > 0) {
            std::memcpy(space.data(), bytes.data(), taken);
        }
        bytes = bytes.subspan(taken);
        if (!commit(taken)) {
            return false;
        }
    } while (!bytes.empty());
    return true;
}

void PacketFramer::reset() {
    // Resetting to floor_ rather than zero drops every byte not yet handed on while leaving the
    // packets of running handlers in place.
    offset_ = floor_;
    count_ = floor_;
    failed_ = false;
}
