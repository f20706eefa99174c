// The Win32 backends that the shared tests cannot reach: the single-instance event, the shell's
// folders, the program folder and the platform's shared information block with its event.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/single_instance_lock.h"
#include "platform/app_data_folders.h"
#include "platform/program_folder.h"
#include "platform/share_info_mapping.h"
#include "storage/chat_log.h"
#include "util/little_endian.h"

namespace chat {
namespace {

using namespace std::chrono_literals;

// Runs the action and returns the text of a std::runtime_error it throws, or an empty string when
// it returns normally; exceptions of any other type pass through to the test, so an empty result
// means only that no runtime_error came out.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(SingleInstanceEvent, SecondCopyIsRefusedWhileTheFirstHoldsTheEvent) {
    // Held in an optional so the first lock can be destroyed partway through the test with
    // reset(), while the later locks live only inside their lambdas.
    std::optional<SingleInstanceLock> first;
    first.emplace();
    // Opening by kLockName succeeds only if an event of that name already exists, which shows that
    // constructing the lock created the named event.
    const HANDLE seen = ::OpenEventA(SYNCHRONIZE, FALSE, SingleInstanceLock::kLockName);
    EXPECT_NE(seen, nullptr);  // the event carries the program's GUID
    ::CloseHandle(seen);
    // A second lock made while the first is alive must throw this text from its constructor.
    EXPECT_EQ(failureOf([] { SingleInstanceLock second; }), "客服系统已在运行中！");
    // Repeating the refused attempt shows that a refused copy, on its way out, leaves the first
    // holder's event in place, so later copies are still refused.
    EXPECT_EQ(failureOf([] { SingleInstanceLock second; }), "客服系统已在运行中！");
    first.reset();
    // Once the first lock is destroyed, a new one constructs without throwing.
    EXPECT_EQ(failureOf([] { SingleInstanceLock again; }), "");
}

TEST(ShellFolders, RoamingAndLocalApplicationDataAndTheLogBelowTheLocalOne) {
    const auto roaming = roamingAppDataFolder();
    const auto local = localAppDataFolder();
    // Both folders must be found before they are dereferenced below.
    ASSERT_TRUE(roaming && local);
    EXPECT_TRUE(std::filesystem::is_directory(*roaming));
    EXPECT_TRUE(std::filesystem::is_directory(*local));
    EXPECT_NE(*roaming, *local);
    // The chat log path is formed under the local folder, not the roaming one.
    EXPECT_EQ(chatLogPath(), *local / "palvern" / "palvern.log");
    // The test expects the log's folder to exist by this point.
    EXPECT_TRUE(std::filesystem::is_directory(*local / "palvern"));
}

TEST(ProgramFolder, IsTheFolderOfThisProgram) {
    // Passes only if programFolder() is the directory holding the running test executable.
    EXPECT_TRUE(std::filesystem::exists(programFolder() / "windows_backend_tests.exe"));
}

// What the platform's main client does with the block: open it by name and write it while it
// holds the event.
class SharedBlock : public ::testing::Test {
  protected:
    // The process id and test name make the block and event names unique, so parallel runs and
    // separate tests never open each other's objects.
    std::string name_ = "chat_test_share_info_" + std::to_string(::GetCurrentProcessId()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();

    // Names the event as the block name plus kLockSuffix; returns null when no such event has been
    // created yet.
    HANDLE openEvent() {
        return ::OpenEventA(EVENT_ALL_ACCESS, FALSE,
                            (name_ + ShareInfoMapping::kLockSuffix).c_str());
    }

    // The caller must already have created the block (a ShareInfoMapping of name_). Pass takeLock
    // false only when the caller already holds the event, as
    // ReaderWaitsWhileTheWriterHoldsTheEvent does.
    void write(const std::string& records, bool takeLock = true) {
        const HANDLE mapping = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name_.c_str());
        ASSERT_NE(mapping, nullptr);
        auto* block = static_cast<std::uint8_t*>(
            ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, ShareInfoMapping::kBlockSize));
        ASSERT_NE(block, nullptr);
        const HANDLE lock = openEvent();
        if (takeLock) {
            // A successful wait takes the event, and SetEvent below gives it back; this is how the
            // tests use it as a lock.
            ASSERT_EQ(::WaitForSingleObject(lock, 1000), WAIT_OBJECT_0);
        }
        // The first four bytes hold the block's used length, counting that field itself: 20 bytes
        // of records give a field of 24.
        storeLE<std::uint32_t>(block, static_cast<std::uint32_t>(4 + records.size()));
        std::memcpy(block + 4, records.data(), records.size());
        if (takeLock) {
            ::SetEvent(lock);
        }
        ::CloseHandle(lock);
        ::UnmapViewOfFile(block);
        ::CloseHandle(mapping);
    }

    // True when the event is signalled (the block is free); leaves it as it was.
    bool isFree() {
        const HANDLE lock = openEvent();
        // A zero timeout only tests the event and never blocks; a successful test takes it, so it
        // is set again below.
        const bool free = ::WaitForSingleObject(lock, 0) == WAIT_OBJECT_0;
        if (free) {
            ::SetEvent(lock);
        }
        ::CloseHandle(lock);
        return free;
    }
};

// A record is an 8-byte head, holding its total size including the head and then its type,
// followed by the data: record(3, "other") gives a size field of 13.
std::string record(std::uint32_t type, const std::string& data) {
    std::string bytes(8, '\0');
    storeLE<std::uint32_t>(bytes.data(), static_cast<std::uint32_t>(8 + data.size()));
    storeLE<std::uint32_t>(bytes.data() + 4, type);
    return bytes + data;
}

TEST_F(SharedBlock, CreatorInitialisesAnEmptyFreeBlock) {
    ShareInfoMapping mapping(name_);
    // A freshly created block must start with the event signalled, and reading it must leave the
    // event signalled.
    EXPECT_TRUE(isFree());
    EXPECT_FALSE(mapping.readUserText().has_value());
    EXPECT_TRUE(isFree());
}

TEST_F(SharedBlock, ReadsTheUserTextAndASecondOpenerKeepsTheBlock) {
    ShareInfoMapping first(name_);
    // Only the type-5 record holds the user text; the type-3 record before it must be skipped, and
    // the text must end at the embedded NUL, dropping "tail".
    write(record(3, "other") + record(5, std::string("\xC4\xE3\xBA\xC3\0tail", 9)));
    EXPECT_EQ(first.readUserText(), std::optional<std::string>("\xC4\xE3\xBA\xC3"));
    // Opening an existing name must not reinitialise the block, so the second opener still reads
    // the text written for the first.
    ShareInfoMapping second(name_);
    EXPECT_TRUE(isFree());
    EXPECT_EQ(second.readUserText(), std::optional<std::string>("\xC4\xE3\xBA\xC3"));
}

TEST_F(SharedBlock, DamagedBlockReadsNoTextAndFreesTheEvent) {
    ShareInfoMapping mapping(name_);
    // A length field of 0 is smaller than the field itself; the reader must give no text and still
    // give the event back.
    write(std::string("\0\0\0\0\5\0\0\0", 8));
    EXPECT_FALSE(mapping.readUserText().has_value());
    EXPECT_TRUE(isFree());
}

TEST_F(SharedBlock, ReaderWaitsWhileTheWriterHoldsTheEvent) {
    ShareInfoMapping mapping(name_);
    const HANDLE lock = openEvent();
    // The test takes the event before the reader starts, so the reader finds it held.
    ASSERT_EQ(::WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
    auto reader = std::async(std::launch::async, [&] { return mapping.readUserText(); });
    // The pause gives the reader time to start waiting; it is a delay, not a guarantee of
    // ordering.
    std::this_thread::sleep_for(50ms);
    // Written while the reader waits: a reader that did not wait would miss it.
    write(record(5, "written under the lock"), false);
    ::SetEvent(lock);
    ::CloseHandle(lock);
    // The reader returns only after the event is set, so it must see the text written during its
    // wait.
    EXPECT_EQ(reader.get(), std::optional<std::string>("written under the lock"));
    EXPECT_TRUE(isFree());
}

TEST_F(SharedBlock, EventNeverFreedGivesNoTextAfterTheWait) {
    // The second argument bounds the reader's wait to 20 ms; the test holds the event throughout,
    // so the read times out, and the event is given back afterwards.
    ShareInfoMapping mapping(name_, 20ms);
    const HANDLE lock = openEvent();
    ASSERT_EQ(::WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(mapping.readUserText().has_value());
    ::SetEvent(lock);
    ::CloseHandle(lock);
}

}  // namespace
}  // namespace chat
