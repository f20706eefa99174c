/*
 * Walks the records of the shared information block and reads the customer-service user text out
 * of it while holding the block's lock.
 */
#include "platform/share_info_mapping.h"

#include <algorithm>

#include "util/little_endian.h"

namespace chat {

namespace {

constexpr std::size_t kRecordHeadSize = 8;

}  // namespace

std::optional<std::span<const std::uint8_t>> findShareInfoRecord(
    std::span<const std::uint8_t> block, std::uint32_t type) {
    if (block.size() < sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    // The used length is the block's first u32 and bounds the walk; records lie between offset 4
    // and that length.
    const std::size_t used = loadLE<std::uint32_t>(block.data());
    if (used > block.size()) {
        return std::nullopt;
    }
    std::size_t offset = sizeof(std::uint32_t);
    while (offset < used) {
        if (used - offset < kRecordHeadSize) {
            return std::nullopt;
        }
        const std::size_t length = loadLE<std::uint32_t>(block.data() + offset);
        const std::uint32_t recordType = loadLE<std::uint32_t>(block.data() + offset + 4);
        // For example, with used 20 and a record at offset 4, a length of 16 ends exactly at 20
        // and is accepted, while 17 would run past and ends the walk.
        if (length < kRecordHeadSize || length > used - offset) {
            return std::nullopt;
        }
        if (recordType == type) {
            return block.subspan(offset + kRecordHeadSize, length - kRecordHeadSize);
        }
        offset += length;
    }
    return std::nullopt;
}

std::optional<std::string> ShareInfoMapping::readUserText() {
    if (!acquireLock()) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (const auto data = findShareInfoRecord(wholeBlock(), kUserTextRecord)) {
        // The text stops at the first zero byte, or at the record's end when there is none; an
        // empty record gives an empty string, not nothing.
        const auto end = std::find(data->begin(), data->end(), std::uint8_t{0});
        text.emplace(data->begin(), end);
    }
    releaseLock();
    return text;
}

}  // namespace chat
