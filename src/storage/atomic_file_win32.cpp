/*
 * Windows calls of AtomicFileWriter: a uniquely named temporary file opened for write-through, a
 * chunked write loop, FlushFileBuffers and close. Then ReplaceFileW swaps it over an existing
 * target, or MoveFileExW moves it into place when there is none. Each failure carries
 * GetLastError's code.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "storage/atomic_file.h"
#include "storage/atomic_file_texts.h"
#include "util/file_io.h"

namespace chat {
namespace {

int lastError() {
    return static_cast<int>(::GetLastError());
}

}  // namespace

// "<target>.<process>-<count>.tmp" beside the target, created new and written through.
void AtomicFileWriter::openTemporary() {
    // The process id separates processes and the shared atomic counter separates writers within
    // one process. CREATE_NEW refuses an existing name, and the loop then tries the next count, up
    // to 100 times; any other error stops the loop at once.
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target_;
        candidate += L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                     std::to_wstring(count.fetch_add(1)) + L".tmp";
        // With share mode 0, no other handle can open the file while this writer holds it.
        const HANDLE file = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_ = file;
            temporary_ = candidate;
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    throw tekna::FileIO::EFileIO(kOpenFailedText, lastError());
}

void AtomicFileWriter::removeTemporary() {
    ::DeleteFileW(temporary_.c_str());
}

void AtomicFileWriter::closeFile() {
    if (file_ != nullptr) {
        ::CloseHandle(file_);
        file_ = nullptr;
    }
}

void AtomicFileWriter::writeFile(const char* data, size_t left) {
    while (left > 0) {
        // WriteFile takes a DWORD length, so the data goes in pieces of at most 1 GiB. A write of
        // 0 bytes counts as a failure rather than being retried.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file_, data, chunk, &written, nullptr) || written == 0) {
            throw tekna::FileIO::EFileIO(kWriteFailedText, lastError());
        }
        data += written;
        left -= written;
    }
}

void AtomicFileWriter::syncAndClose() {
    if (!::FlushFileBuffers(file_)) {
        throw tekna::FileIO::EFileIO(kWriteFailedText, lastError());
    }
    const BOOL closed = ::CloseHandle(file_);
    // The handle is cleared whether or not CloseHandle succeeded, so the destructor never closes
    // it again.
    file_ = nullptr;
    if (!closed) {
        throw tekna::FileIO::EFileIO(kWriteFailedText, lastError());
    }
}

// ReplaceFileW keeps the target's attributes and security; a target that does not exist yet is
// moved into place, written through.
void AtomicFileWriter::replaceTarget() {
    if (::ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return;
    }
    // ERROR_FILE_NOT_FOUND means there is no target yet, and only then is the move tried; any
    // other ReplaceFileW error is thrown as it is. When the move fails too, the move's own error
    // is reported.
    const int error = lastError();
    if (error != ERROR_FILE_NOT_FOUND ||
        !::MoveFileExW(temporary_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw tekna::FileIO::EFileIO(kWriteFailedText,
                                     error == ERROR_FILE_NOT_FOUND ? lastError() : error);
    }
}

}  // namespace chat
