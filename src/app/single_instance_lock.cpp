#include "app/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/app_data_folders.h"

namespace chat {

std::filesystem::path SingleInstanceLock::defaultFolder() {
    std::error_code error;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime, error)) {
        return runtime;
    }
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        temp = "/tmp";
    }
    // Each user gets a private folder in the shared temporary folder, so one user's running copy
    // neither blocks nor is blocked by another user's.
    if (std::optional<std::filesystem::path> own = privateFolderIn(temp)) {
        return *own;
    }
    const std::optional<std::filesystem::path> data = localAppDataFolder();
    if (!data) {
        return {};  // no folder to lock in: the lock fails with its internal error
    }
    const std::filesystem::path fallback = *data / "palvern";
    std::filesystem::create_directories(fallback, error);
    return fallback;
}

std::optional<std::filesystem::path> SingleInstanceLock::privateFolderIn(
    const std::filesystem::path& parent) {
    const uid_t user = ::getuid();
    std::filesystem::path own = parent / ("chat-" + std::to_string(user));
    ::mkdir(own.c_str(), 0700);  // fails harmlessly when the name exists; checked below
    const int folder = ::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return std::nullopt;  // a link, not a folder, or not ours to enter
    }
    struct stat status {};
    const bool safe = ::fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) &&
                      status.st_uid == user && (status.st_mode & 077) == 0;
    ::close(folder);
    if (!safe) {
        return std::nullopt;
    }
    return own;
}

SingleInstanceLock::SingleInstanceLock(const std::filesystem::path& folder)
    : fd_(folder.empty() ? -1
                         : ::open((folder / kLockName).c_str(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (fd_ < 0) {
        throw std::runtime_error("内部错误 137");
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd_);
        throw std::runtime_error(held ? "客服系统已在运行中！" : "内部错误 137");
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    ::close(fd_);
}

}  // namespace chat
