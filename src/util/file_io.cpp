/*
 * Builds file-error messages from a text and an error code, and opens a file by path with each
 * platform's own open call.
 */
#include "util/file_io.h"

#include <cerrno>

namespace tekna::FileIO {

EFileIO::EFileIO(const std::string& message, int errorCode)
    : std::runtime_error(message + ", 错误代码：" + std::to_string(errorCode)),
      errorCode_(errorCode) {}

EFileIO::EFileIO(const std::string& message) : EFileIO(message, errno) {}

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string narrow(mode);
    // Mode letters are ASCII, so widening each byte keeps them.
    return ::_wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace tekna::FileIO
