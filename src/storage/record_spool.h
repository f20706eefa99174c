#pragma once
// Bytes that are appended at the end and given up from the front, kept out of the program's
// memory in an unnamed temporary file (which the system removes when the program ends, however it
// ends). The chat records of a busy room reach several megabytes with their pictures; held here
// they cost the program nothing while the history viewer is closed. Where no temporary file can
// be made, the bytes stay in memory.
//
// Offsets count from the first byte ever appended (or since clear()); giving up the front does not
// move the others. The file is compacted when the bytes given up outweigh those kept, so it stays
// within about twice the kept bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace chat {

class RecordSpool {
  public:
    RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // Appends `bytes` and returns the offset of their first byte. Throws tekna::FileIO::EFileIO
    // ("写文件失败") when the file refuses them; nothing is appended then.
    uint64_t append(std::span<const uint8_t> bytes);
    // Reads `target.size()` bytes from `offset`, which must lie between begin() and end(). Throws
    // tekna::FileIO::EFileIO ("读文件失败").
    void read(uint64_t offset, std::span<uint8_t> target) const;
    // The bytes before `offset` are no longer needed.
    void dropBefore(uint64_t offset);
    void clear();

    uint64_t begin() const { return begin_; }
    uint64_t end() const { return end_; }
    bool inMemory() const { return file_ == nullptr; }

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Moves the kept bytes to the start of the file.
    void compact();
    void seek(uint64_t physical) const;

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<uint8_t> memory_;  // the kept bytes when there is no file
    uint64_t base_ = 0;            // the offset stored at the start of the file (or of memory_)
    uint64_t begin_ = 0;           // the first byte still needed
    uint64_t end_ = 0;
};

}  // namespace chat
