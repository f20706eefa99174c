/*
 * Keeps appended bytes in a temporary file, or in memory_ when std::tmpfile fails, and addresses
 * them by offsets that never change; a byte at offset o sits at position o - base_ in the file or
 * buffer. dropBefore only moves begin_ forward; compact is what reclaims space by moving the kept
 * range to the start and raising base_. Every read and write seeks first, since they share one
 * file position.
 */
#include "storage/record_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/file_io.h"

namespace chat {
namespace {

// Compaction waits for at least 1 MiB given up and more given up than kept: 3 MiB dropped with 2
// MiB kept compacts, 3 MiB dropped with 4 MiB kept does not.
constexpr uint64_t kSmallestCompaction = 1 << 20;
constexpr size_t kCopyChunk = 1 << 18;

}  // namespace

RecordSpool::RecordSpool() : file_(std::tmpfile()) {}

void RecordSpool::seek(uint64_t physical) const {
    if (std::fseek(file_.get(), static_cast<long>(physical), SEEK_SET) != 0) {
        throw tekna::FileIO::EFileIO("移动文件指针失败");
    }
}

uint64_t RecordSpool::append(std::span<const uint8_t> bytes) {
    const uint64_t offset = end_;
    if (!file_) {
        memory_.insert(memory_.end(), bytes.begin(), bytes.end());
    } else if (!bytes.empty()) {
        seek(end_ - base_);
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
            throw tekna::FileIO::EFileIO("写文件失败");
        }
    }
    // end_ grows only after the whole write succeeded, so a failed append leaves every offset as
    // it was and the next append writes over whatever part landed.
    end_ += bytes.size();
    return offset;
}

void RecordSpool::read(uint64_t offset, std::span<uint8_t> target) const {
    if (!file_) {
        std::memcpy(target.data(), memory_.data() + (offset - base_), target.size());
        return;
    }
    if (target.empty()) {
        return;
    }
    seek(offset - base_);
    errno = 0;
    if (std::fread(target.data(), 1, target.size(), file_.get()) != target.size()) {
        // errno is passed on only when the stream reports an error; a short read at end of file
        // passes 0.
        throw tekna::FileIO::EFileIO("读文件失败", std::ferror(file_.get()) ? errno : 0);
    }
}

void RecordSpool::dropBefore(uint64_t offset) {
    // The clamp stops begin_ from moving backwards or past end_.
    begin_ = std::clamp(offset, begin_, end_);
    const uint64_t dropped = begin_ - base_;
    if (dropped >= kSmallestCompaction && dropped > end_ - begin_) {
        compact();
    }
}

void RecordSpool::compact() {
    if (!file_) {
        memory_.erase(memory_.begin(), memory_.begin() + static_cast<ptrdiff_t>(begin_ - base_));
        base_ = begin_;
        return;
    }
    // The kept bytes are fewer than those before them, so the copy never overwrites what it has
    // still to read.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(kCopyChunk, end_ - begin_)));
    for (uint64_t from = begin_; from < end_;) {
        const auto size = static_cast<size_t>(std::min<uint64_t>(chunk.size(), end_ - from));
        read(from, std::span(chunk).first(size));
        seek(from - begin_);
        if (std::fwrite(chunk.data(), 1, size, file_.get()) != size) {
            return;  // the file stays as it was: every offset still reads the same bytes
        }
        from += size;
    }
    // Bytes past the kept range stay in the file; later appends write over them, since append
    // seeks to end_ - base_.
    base_ = begin_;
}

void RecordSpool::clear() {
    memory_.clear();
    // Offsets do not restart at 0; with base_ at end_ the next append writes at the start of the
    // file.
    base_ = begin_ = end_;
}

}  // namespace chat
