/*
 * Checks the lock that lets only one copy of the program run: a lock file in a folder that a
 * second process cannot take while the first holds it, the errors thrown when the file cannot be
 * made or is a link, and how the default folder is chosen. A second copy is tried in a forked
 * child, which reports what happened through its exit code. The folder choice is driven by setting
 * XDG_RUNTIME_DIR, TMPDIR and XDG_DATA_HOME for a scope with ScopedEnvironment. Candidates are the
 * runtime folder, a per-user folder in the shared temp folder and the local data folder.
 */
#include "app/single_instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/scoped_environment.h"

namespace chat {
namespace {

// Exit codes the child sets; the parent reads them back through waitpid.
enum ChildResult { kLocked = 0, kRefusedAsRunning = 1, kOtherError = 2 };

// Tries the lock in a child process, as a second copy of the program would.
int lockInChild(const std::filesystem::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        int result = kLocked;
        try {
            // The lock exists only inside the try, so it is released before the child exits.
            SingleInstanceLock lock(folder);
        } catch (const std::runtime_error& error) {
            result = std::strcmp(error.what(), "客服系统已在运行中！") == 0 ? kRefusedAsRunning
                                                                            : kOtherError;
        }
        // _exit leaves without flushing stdio buffers or running exit handlers inherited from the
        // test process.
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal yields -1, which matches none of the results.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstanceLockTest : public testing::Test {
  protected:
    void SetUp() override {
        // The pid in the name keeps separate test processes out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("single-instance-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(SingleInstanceLockTest, SecondCopyIsRefusedWhileTheFirstRuns) {
    std::optional<SingleInstanceLock> first;
    first.emplace(folder_);
    EXPECT_TRUE(std::filesystem::exists(folder_ / SingleInstanceLock::kLockName));
    EXPECT_EQ(lockInChild(folder_), kRefusedAsRunning);
    // A refused attempt does not disturb the lock the first copy holds.
    EXPECT_EQ(lockInChild(folder_), kRefusedAsRunning);  // the first copy still holds it
    // Destroying the first lock releases it, so the next child gets it.
    first.reset();
    EXPECT_EQ(lockInChild(folder_), kLocked);
}

TEST_F(SingleInstanceLockTest, LockFileThatCannotBeCreatedIsInternalError137) {
    try {
        // Missing parent folders of the lock file are not created; the failure is reported as
        // internal error 137.
        SingleInstanceLock lock(folder_ / "missing" / "folder");
        FAIL() << "locked in a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "内部错误 137");
    }
}

TEST_F(SingleInstanceLockTest, DefaultFolderIsTheRuntimeFolderOrTemp) {
    {
        const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder_.string());
        EXPECT_EQ(SingleInstanceLock::defaultFolder(), folder_);
    }
    // A runtime folder that does not exist is passed over for a per-user folder in the temp
    // folder, which is created when missing.
    const test::ScopedEnvironment missing("XDG_RUNTIME_DIR", (folder_ / "missing").string());
    const std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("chat-" + std::to_string(getuid()));
    EXPECT_EQ(SingleInstanceLock::defaultFolder(), own);
    EXPECT_TRUE(std::filesystem::is_directory(own));
}

// The private folder in a shared parent is used only when nobody else could have made or changed
// it: a link (even to a good folder), a file, a folder of another user or one open to others is
// refused, and the program falls back to its local data folder.
TEST_F(SingleInstanceLockTest, PrivateFolderThatAnotherUserCouldHaveMadeIsNotUsed) {
    namespace fs = std::filesystem;
    // The per-user folder that privateFolderIn looks for inside the shared parent.
    const fs::path own = folder_ / ("chat-" + std::to_string(getuid()));
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    constexpr uid_t kOtherUser = 12345;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool used;
    };
    const Case cases[] = {
        {"missing", [] {}, true},
        {"own, 0700",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
         },
         true},
        {"own, 0755",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms(0755), fs::perm_options::replace);
         },
         false},
        {"own, 0770",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms(0770), fs::perm_options::replace);
         },
         false},
        {"another user's",
         [&] {
             fs::create_directory(own);
             fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
             ASSERT_EQ(::chown(own.c_str(), kOtherUser, kOtherUser), 0);
         },
         false},
        {"a link to a good folder", [&] { fs::create_directory_symlink(elsewhere, own); }, false},
        {"a file", [&] { std::ofstream(own) << "x"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing at that name.
        fs::remove_all(own);
        c.prepare();
        const std::optional<fs::path> found = SingleInstanceLock::privateFolderIn(folder_);
        EXPECT_EQ(found.has_value(), c.used);
        if (c.used) {
            EXPECT_EQ(*found, own);
            // A folder that is used ends owner-only (0700), including the one created for the
            // missing case.
            EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
            continue;
        }
        // With no runtime folder and the temp folder set to the shared parent, a refused private
        // folder leaves the local data folder under XDG_DATA_HOME, which is created.
        const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "");
        const test::ScopedEnvironment temp("TMPDIR", folder_.string());
        const test::ScopedEnvironment data("XDG_DATA_HOME", (folder_ / "data").string());
        EXPECT_EQ(SingleInstanceLock::defaultFolder(), folder_ / "data" / "palvern");
        EXPECT_TRUE(fs::is_directory(folder_ / "data" / "palvern"));
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing was made through the link";
    }
}

TEST_F(SingleInstanceLockTest, LockFileReplacedByALinkIsNotFollowed) {
    const std::filesystem::path target = folder_ / "target";
    // The link points at a path that does not exist; the lock must neither follow it nor create
    // the target.
    std::filesystem::create_symlink(target, folder_ / SingleInstanceLock::kLockName);
    EXPECT_THROW(SingleInstanceLock lock(folder_), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(target));
    // An empty folder path is refused as well.
    EXPECT_THROW(SingleInstanceLock{std::filesystem::path()}, std::runtime_error);
}

}  // namespace
}  // namespace chat
