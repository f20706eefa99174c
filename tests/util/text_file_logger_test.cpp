/*
 * Tests the text logger that appends to a file and, when a size limit is set, moves a log that
 * grew too big to a backup file beside it. Each test gets its own empty temporary folder, named
 * from the process id and the test name and removed in TearDown, so tests and parallel runs never
 * see each other's files. The cases cover appending to existing content, exactly when rotation
 * happens relative to the limit, a zero limit, empty messages and unopenable paths, the
 * thread-safe logger under concurrent writes, and where the chat log lives outside Windows.
 */
#include "util/text_file_logger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "platform/scoped_environment.h"
#endif
#include "storage/chat_log.h"

namespace tekna {
namespace {

// Binary mode keeps CRLF line ends as written; a file that cannot be opened reads as an empty
// string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextFileLoggerTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("text-file-logger-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier crashed run with the same pid and test name is cleared
        // first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        log_ = folder_ / "palvern.log";
        // The backup path is the log's path with .bak appended; the first test checks that
        // backupPath gives exactly this.
        backup_ = folder_ / "palvern.log.bak";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path folder_;
    std::filesystem::path log_;
    std::filesystem::path backup_;
};

TEST_F(TextFileLoggerTest, AppendsWithoutTruncating) {
    writeFile(log_, "old\r\n");
    TextFileLogger logger(log_);
    EXPECT_EQ(logger.backupPath(), backup_);
    logger.write("one\r\n");
    logger.write("two\r\n");
    EXPECT_EQ(readFile(log_), "old\r\none\r\ntwo\r\n");
    EXPECT_FALSE(std::filesystem::exists(backup_));
}

TEST_F(TextFileLoggerTest, RotatesOnlyWhenTheSizeExceedsTheLimit) {
    constexpr uint32_t kLimit = 100;
    struct Case {
        std::string name;
        size_t existing;
        std::vector<std::string> lines;
        bool rotated;
        std::string logAfter;
    };
    const std::string ten = "123456789\n";
    // Rotation follows the write that leaves the file larger than the limit: 94 bytes plus a
    // 10-byte line make 104 > 100 and rotate, 90 plus 10 make exactly 100 and stay, and one more
    // byte on top makes 101 and rotates.
    const std::vector<Case> cases = {
        {"6 below the limit plus 10 bytes", kLimit - 6, {ten}, true, ""},
        {"new file after the rotation", kLimit - 6, {ten, "next\n"}, true, "next\n"},
        {"exactly at the limit stays",
         kLimit - 10,
         {ten},
         false,
         std::string(kLimit - 10, 'x') + ten},
        {"at the limit rotates with the next line", kLimit - 10, {ten, "1"}, true, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh log and a known old backup, so a rotation shows as the
        // backup changing.
        std::filesystem::remove(log_);
        writeFile(backup_, "previous backup");
        const std::string existing(c.existing, 'x');
        writeFile(log_, existing);
        TextFileLogger logger(log_, kLimit);
        std::string written = existing;
        for (const std::string& line : c.lines) {
            logger.write(line);
            written += line;
        }
        if (c.rotated) {
            // The old backup is replaced by the log as it was when it grew too big.
            EXPECT_NE(readFile(backup_), "previous backup") << c.name;
            // written holds every byte in order, so the backup must be one of its prefixes: the
            // log up to the write that made it too big.
            EXPECT_TRUE(written.starts_with(readFile(backup_))) << c.name;
            // The backup is over the limit, showing that rotation waits until the size exceeds it
            // rather than cutting before.
            EXPECT_GT(readFile(backup_).size(), kLimit) << c.name;
        } else {
            EXPECT_EQ(readFile(backup_), "previous backup") << c.name;
        }
        EXPECT_EQ(readFile(log_), c.logAfter) << c.name;
    }
}

TEST_F(TextFileLoggerTest, ZeroLimitNeverRotates) {
    // With limit 0 no size check applies: 10 writes of 1000 bytes leave all 10000 bytes in the one
    // file.
    TextFileLogger logger(log_, 0);
    for (int i = 0; i < 10; ++i) {
        logger.write(std::string(1000, 'z'));
    }
    EXPECT_EQ(readFile(log_).size(), 10000u);
    EXPECT_FALSE(std::filesystem::exists(backup_));
}

TEST_F(TextFileLoggerTest, EmptyMessageWritesNothingAndFileErrorsAreIgnored) {
    TextFileLogger logger(log_);
    // An empty text is skipped entirely, so not even an empty log file is created.
    logMessage(&logger, "");
    EXPECT_FALSE(std::filesystem::exists(log_));
    logMessage(&logger, "event");
    // A logged message ends with a tab, the text and CRLF; whatever precedes the tab is not
    // checked.
    EXPECT_TRUE(readFile(log_).ends_with("\tevent\r\n"));

    // The parent folder does not exist, so the file cannot be opened, and write must not throw.
    TextFileLogger unwritable(folder_ / "missing" / "x.log", 1);
    EXPECT_NO_THROW(unwritable.write("lost\r\n"));
    std::filesystem::create_directory(folder_ / "dir.log");
    // With limit 1 any written byte would trigger rotation; the check below shows the directory at
    // the log path is neither replaced nor removed.
    TextFileLogger onAFolder(folder_ / "dir.log", 1);
    EXPECT_NO_THROW(onAFolder.write("lost\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "dir.log"));
}

TEST_F(TextFileLoggerTest, LinesFromSeveralThreadsNeverInterleave) {
    // The limit makes rotations happen amid the writes: both files must hold whole lines only,
    // and the backup must be the log exactly as it was when one line took it past the limit.
    constexpr uint32_t kLimit = 50000;
    constexpr size_t kLineSize = 202;
    TextFileLoggerThreadSafe logger(log_, kLimit);
    constexpr int kThreads = 4;
    // 4 threads each write 300 lines of 202 bytes, 242400 bytes in all, far over the 50000 limit,
    // so several rotations fall among the writes.
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            const std::string line =
                std::string(kLineSize - 2, static_cast<char>('a' + t)) + "\r\n";
            for (int i = 0; i < kLines; ++i) {
                logger.write(line);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::string backup = readFile(backup_);
    EXPECT_GT(backup.size(), kLimit);
    // The backup can exceed the limit by at most one line, the one whose write pushed it past.
    EXPECT_LE(backup.size(), kLimit + kLineSize);
    for (const std::string& text : {backup, readFile(log_)}) {
        // A size that is not a multiple of 202 means part of a line was written.
        ASSERT_EQ(text.size() % kLineSize, 0u);
        for (size_t pos = 0; pos < text.size(); pos += kLineSize) {
            const char c = text[pos];
            ASSERT_TRUE(c >= 'a' && c < 'a' + kThreads);
            ASSERT_EQ(text.substr(pos, kLineSize), std::string(kLineSize - 2, c) + "\r\n");
        }
    }
}

// On Windows the folder is the shell's (tests/windows).
#ifndef _WIN32
TEST_F(TextFileLoggerTest, ChatLogLivesInPalvernUnderTheLocalDataFolder) {
    // chatLogPath is expected to follow XDG_DATA_HOME, and pointing it into the test folder keeps
    // the user's real data folder out of the test.
    const chat::test::ScopedEnvironment data("XDG_DATA_HOME", (folder_ / "data").string());
    EXPECT_EQ(chat::chatLogPath(), folder_ / "data" / "palvern" / "palvern.log");
    // Asking for the path also creates its folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "data" / "palvern"));
    const auto logger = chat::createChatLog();
    EXPECT_EQ(logger->path(), folder_ / "data" / "palvern" / "palvern.log");
}
#endif

}  // namespace
}  // namespace tekna
