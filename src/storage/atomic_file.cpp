/*
 * Platform-independent half of the atomic replacement. It clears leftover temporary files, buffers
 * the caller's bytes in 64 KiB blocks and sets the order of the commit; the per-system files open,
 * write, sync and rename. A writer is used once: construct, write any number of times, then
 * commit. If commit is never reached or throws, the destructor deletes the temporary file and the
 * target keeps its old content.
 */
#include "storage/atomic_file.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "util/file_io.h"

namespace chat {
namespace {

constexpr size_t kBufferSize = 1 << 16;

constexpr size_t kTemporarySuffixLength = 6;  // mkstemp's XXXXXX

void removeLeftovers(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    // A bare file name has an empty parent path, so the listing falls back to the current folder.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code error;
    // The error_code overloads report failures through error instead of throwing, so a folder that
    // cannot be listed or a file that cannot be removed is left alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (isTemporaryFor(entry.path().filename().string(), name) &&
            entry.is_regular_file(error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace

bool isTemporaryFor(std::string_view name, std::string_view target) {
    // For the 12-character target "settings.ini", a match has 19 characters, such as
    // "settings.ini.a1B2c3".
    if (name.size() != target.size() + 1 + kTemporarySuffixLength || !name.starts_with(target) ||
        name[target.size()] != '.') {
        return false;
    }
    return std::all_of(name.end() - kTemporarySuffixLength, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    removeLeftovers(target_);
    openTemporary();
    buffer_.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    closeFile();
    if (!committed_) {
        removeTemporary();
    }
}

void AtomicFileWriter::flushBuffer() {
    writeFile(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void AtomicFileWriter::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Fills the buffer and flushes it each time it is full. Writing 100000 bytes into an empty
        // buffer writes one 65536-byte block and leaves 34464 bytes buffered until the next write
        // or commit.
        const size_t chunk = std::min(size, kBufferSize - buffer_.size());
        buffer_.insert(buffer_.end(), bytes, bytes + chunk);
        bytes += chunk;
        size -= chunk;
        if (buffer_.size() == kBufferSize) {
            flushBuffer();
        }
    }
}

void AtomicFileWriter::commit(const std::function<void()>& beforeReplace) {
    // The bytes are on disk and the file is closed before the hook and the rename. committed_ is
    // set only after the rename succeeds, so any throw leaves the temporary file for the
    // destructor to delete.
    flushBuffer();
    syncAndClose();
    if (beforeReplace) {
        beforeReplace();
    }
    replaceTarget();
    committed_ = true;
}

bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes) {
    try {
        AtomicFileWriter writer(target);
        writer.write(bytes);
        writer.commit();
        return true;
    } catch (const tekna::FileIO::EFileIO&) {
        return false;
    }
}

}  // namespace chat
