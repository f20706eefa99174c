/*
 * Appends lines to a log file and, once it passes the size limit, renames it to a single .bak
 * backup so the next write starts a fresh file; the thread-safe variant holds a mutex over each
 * whole write.
 */
#include "util/text_file_logger.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "util/file_io.h"

namespace tekna {

TextFileLogger::TextFileLogger(std::filesystem::path path, uint32_t sizeLimit)
    : path_(std::move(path)), backupPath_(std::filesystem::path(path_) += ".bak"), sizeLimit_(sizeLimit) {}

void TextFileLogger::write(const std::string& line) {
    long size = 0;
    if (std::FILE* file = FileIO::openFile(path_, "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        // A failed open or seek leaves size 0, so nothing rotates.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            size = std::max(std::ftell(file), 0L);
        }
        std::fclose(file);
    }
    if (sizeLimit_ != 0 && static_cast<unsigned long>(size) > sizeLimit_) {
        std::error_code ignored;
        // Drops the older backup first; errors are ignored.
        std::filesystem::remove(backupPath_, ignored);
        std::filesystem::rename(path_, backupPath_, ignored);
    }
}

void TextFileLoggerThreadSafe::write(const std::string& line) {
    const std::lock_guard lock(mutex_);
    TextFileLogger::write(line);
}

}  // namespace tekna
