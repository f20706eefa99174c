#pragma once
// Only one copy of the program runs per user: the running copy holds an exclusive lock on a file
// named by the program's GUID in the user's runtime folder. The system drops the lock when the
// process ends, however it ends, so a crashed copy never blocks the next start. On Windows the
// running copy holds the named event of that GUID instead (single_instance_lock_win32.cpp).
#include <filesystem>
#include <optional>

namespace chat {

class SingleInstanceLock {
  public:
    static constexpr const char* kLockName = "{DCA270C1-8583-413f-8122-EFD46CD817FF}";

#ifdef _WIN32
    // Throws std::runtime_error "客服系统已在运行中！" when the event exists already and "内部错误
    // 137" when it cannot be created.
    SingleInstanceLock();
#else
    // $XDG_RUNTIME_DIR when it names a folder, otherwise the user's private folder in the
    // temporary folder (privateFolderIn), otherwise, when another user got there first, the
    // folder "palvern" of the local application data, which no other user can reach.
    static std::filesystem::path defaultFolder();

    // `parent`/"chat-<uid>", made with mode 0700 when missing. Nothing unless it is a folder of
    // its own (not a link) owned by this user and closed to everybody else: the temporary folder
    // is shared, so another local user may make that name first, as a link or a folder of their
    // own, to block or redirect the lock.
    static std::optional<std::filesystem::path> privateFolderIn(
        const std::filesystem::path& parent);

    // Throws std::runtime_error "客服系统已在运行中！" when another process holds the lock and
    // "内部错误 137" when the lock file cannot be created or locked (a link in its place is not
    // followed).
    explicit SingleInstanceLock(const std::filesystem::path& folder = defaultFolder());
#endif
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  private:
#ifdef _WIN32
    void* event_;
#else
    int fd_;
#endif
};

}  // namespace chat
