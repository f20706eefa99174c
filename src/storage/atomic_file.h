#pragma once
// Replaces a file as a whole or not at all: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target, so a crash or a full disk never leaves
// a truncated file behind. Writes are buffered. The system calls are in atomic_file_posix.cpp and
// atomic_file_win32.cpp (written through, then ReplaceFileW or MoveFileExW). A process killed
// during a replacement leaves its temporary file behind; the next replacement of the same file
// removes it (one program at a time writes a settings folder, so no other writer can own it).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace chat {

class AtomicFileWriter {
  public:
    // Removes the temporary files that interrupted replacements of `target` left, then creates
    // its own; throws tekna::FileIO::EFileIO "无效的文件句柄（文件打开失败）".
    explicit AtomicFileWriter(std::filesystem::path target);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Throws tekna::FileIO::EFileIO "写文件失败".
    void write(const void* data, size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

    // Flushes and syncs the temporary file, calls `beforeReplace` (a point where tests inject a
    // failure), then renames it over the target. Throws tekna::FileIO::EFileIO "写文件失败".
    void commit(const std::function<void()>& beforeReplace = {});

  private:
    void flushBuffer();
    // The system's part; each throws tekna::FileIO::EFileIO with the system's error code.
    void openTemporary();
    void writeFile(const char* data, size_t size);
    void syncAndClose();
    void replaceTarget();
    void closeFile();
    void removeTemporary();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
#ifdef _WIN32
    void* file_ = nullptr;  // the temporary file's handle
#else
    int fd_ = -1;
#endif
    bool committed_ = false;
    std::vector<char> buffer_;
};

// True when `name` is the name of a temporary file of a replacement of the file named `target`:
// the target's name, ".", then six letters or digits, as the POSIX writer names them (the Windows
// writer's "<target>.<process>-<count>.tmp" are not recognised, so they stay).
bool isTemporaryFor(std::string_view name, std::string_view target);

// Writes `bytes` as the whole new content of `target`; false when that failed (the old content is
// then unchanged).
bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes);

}  // namespace chat
