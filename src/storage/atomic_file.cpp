#include "storage/atomic_file.h"

#include <algorithm>

#include "util/file_io.h"

namespace chat {
namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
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
