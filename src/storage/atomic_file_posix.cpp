/*
 * POSIX calls of AtomicFileWriter: a mkstemp file beside the target, a write loop, fsync and
 * close, then rename followed by a sync of the folder that holds the new entry.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "storage/atomic_file.h"
#include "storage/atomic_file_texts.h"
#include "util/file_io.h"

namespace chat {
namespace {

// Makes the rename itself durable.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void AtomicFileWriter::openTemporary() {
    std::string pattern = target_.string() + ".XXXXXX";
    // mkstemp replaces the XXXXXX in pattern in place, so pattern then holds the name that
    // isTemporaryFor recognises.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        throw tekna::FileIO::EFileIO(kOpenFailedText);
    }
    temporary_ = pattern;
}

void AtomicFileWriter::removeTemporary() {
    ::unlink(temporary_.c_str());
}

void AtomicFileWriter::closeFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void AtomicFileWriter::writeFile(const char* data, size_t left) {
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns 0 is reported as ENOSPC instead of looping forever.
        if (written <= 0) {
            throw tekna::FileIO::EFileIO(kWriteFailedText, written < 0 ? errno : ENOSPC);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void AtomicFileWriter::syncAndClose() {
    // When fsync fails, fd_ stays open for the destructor's closeFile. After a failed close, fd_
    // is cleared so the descriptor is not closed twice.
    if (::fsync(fd_) != 0) {
        throw tekna::FileIO::EFileIO(kWriteFailedText);
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        throw tekna::FileIO::EFileIO(kWriteFailedText);
    }
    fd_ = -1;
}

void AtomicFileWriter::replaceTarget() {
    // rename replaces the target in one step because the temporary file sits in the same folder.
    // The folder sync that follows ignores its own failure.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw tekna::FileIO::EFileIO(kWriteFailedText);
    }
    syncFolder(target_.parent_path());
}

}  // namespace chat
