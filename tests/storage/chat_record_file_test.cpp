/*
 * Tests for ChatRecordFile, the per-room chat history store. They cover the saved layout, which is
 * a 272-byte header beginning "palv" with version, count and first-record offset, followed by
 * records of a 200-byte head plus content whose first four bytes give the record length. They also
 * cover which damaged files load how far, the kMaxRecords cap, account filtering and paging, and
 * saves that replace the file through a temporary copy. fileHeader and record build raw bytes so
 * loading can be tested without addRecord.
 */
#include "storage/chat_record_file.h"

#include <gtest/gtest.h>

#include "storage/temp_folder.h"
#include "util/file_io.h"
#include "util/little_endian.h"

namespace chat {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

const std::vector<uint8_t> kContent = {14, 0, 0, 0, 2, 0, 0, 0, 'h', 0, 'i', 0, 0, 0};
const SystemTime kTime{2026, 12, 5, 11, 13, 5, 9, 250};

// Four magic bytes, then version, record count and first-record offset as little-endian 32-bit
// values, with the rest zero-filled up to kFileHeaderSize.
std::string fileHeader(const char* magic, uint32_t version, uint32_t count, uint32_t offset) {
    std::string header(ChatRecordFile::kFileHeaderSize, '\0');
    header.replace(0, 4, magic, 4);
    storeLE(header.data() + 4, version);
    storeLE(header.data() + 8, count);
    storeLE(header.data() + 12, offset);
    return header;
}

// The head is zero-filled except for the total length in its first four bytes and the account from
// byte 20. Content is `contentBytes` bytes of 'c', so the default gives a length of
// kRecordHeadSize + 6.
std::string record(const std::string& account, size_t contentBytes = 6) {
    std::string bytes(ChatRecordFile::kRecordHeadSize + contentBytes, 'c');
    std::fill(bytes.begin(), bytes.begin() + ChatRecordFile::kRecordHeadSize, '\0');
    storeLE(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.replace(20, account.size(), account);
    return bytes;
}

class ChatRecordFileTest : public ::testing::Test {
  protected:
    std::filesystem::path path() const { return folder / ChatRecordFile::fileName(7); }
    TempFolder folder;
};

TEST_F(ChatRecordFileTest, FileName) {
    EXPECT_EQ(ChatRecordFile::fileName(12), "chatrec00000012.dat");
    EXPECT_EQ(ChatRecordFile::fileName(123456789), "chatrec123456789.dat");
}

TEST_F(ChatRecordFileTest, OneMessageSavedAndLoaded) {
    {
        ChatRecordFile store(7, path());
        store.load();
        EXPECT_EQ(store.count(""), 0u);
        TextStyle style;
        style.colour = 0x0000FF;
        store.addRecord(kTime, "alice", u"爱丽丝", true, kContent, style);
    }  // closing the room saves
    const std::string bytes = readFile(path());
    // One record gives 272 header bytes, a 200-byte head and the content. The checks pin the
    // header's count of 1 and offset of 272, the zero runs inside the head, and byte 120, which
    // holds 1 for the true flag passed to addRecord.
    ASSERT_EQ(bytes.size(), 272u + 200 + kContent.size());
    EXPECT_EQ(bytes.substr(0, 16), fileHeader("palv", 1, 1, 272).substr(0, 16));
    EXPECT_EQ(bytes.substr(16, 256), std::string(256, '\0'));
    EXPECT_EQ(loadLE<uint32_t>(bytes.data() + 272), 200 + kContent.size());
    EXPECT_EQ(bytes.substr(272 + 108, 12), std::string(12, '\0'));
    EXPECT_EQ(bytes[272 + 120], 1);
    EXPECT_EQ(bytes.substr(272 + 198, 2), std::string(2, '\0'));

    // A fresh store reading the same file must give back every field as it was written.
    ChatRecordFile again(7, path());
    again.load();
    ASSERT_EQ(again.count(""), 1u);
    const std::vector<uint8_t> stored = again.record(0);
    const ChatRecordView view(stored);
    EXPECT_EQ(view.time(), kTime);
    EXPECT_EQ(view.account(), "alice");
    EXPECT_EQ(view.nickname(), u"爱丽丝");
    EXPECT_TRUE(view.whisperToMe());
    EXPECT_EQ(view.style().colour, 0x0000FFu);
    EXPECT_EQ(std::vector<uint8_t>(view.content().begin(), view.content().end()), kContent);
}

// Each crafted file is loaded into a store that already holds one record, so the count also shows
// that the load replaced what was there. The header's count is ignored: a count of 9 with two
// records gives 2. Versions 0 and 1 load, and an offset past 272 skips the gap. A bad magic, a bad
// version or an offset past the end fails with nothing kept. A 150-byte tail is ignored. A cut or
// huge record fails but keeps the records read before it. A first record whose length is just the
// head size ends the load quietly with nothing counted.
TEST_F(ChatRecordFileTest, LoadingRules) {
    struct Case {
        const char* name;
        std::string file;
        size_t records;
        const char* error;  // start of the error text, or nullptr
    };
    const std::string two = record("a") + record("b");
    const std::vector<Case> cases = {
        {"version 1", fileHeader("palv", 1, 9, 272) + two, 2, nullptr},
        {"version 0", fileHeader("palv", 0, 0, 272) + two, 2, nullptr},
        {"wrong magic", fileHeader("palw", 1, 2, 272) + two, 0, "无效的记录文件"},
        {"version 2", fileHeader("palv", 2, 2, 272) + two, 0, "无效的记录文件"},
        {"short header", fileHeader("palv", 1, 2, 272).substr(0, 100), 0, "读文件失败"},
        {"offset beyond 272 is honoured", fileHeader("palv", 1, 2, 280) + "12345678" + two, 2,
         nullptr},
        {"offset beyond the end", fileHeader("palv", 1, 2, 9000) + two, 0, "移动文件指针失败"},
        {"trailing fragment", fileHeader("palv", 1, 2, 272) + two + std::string(150, 'x'), 2,
         nullptr},
        {"truncated record", fileHeader("palv", 1, 2, 272) + two + record("c", 500).substr(0, 300),
         2, "读文件失败"},
        {"huge length",
         fileHeader("palv", 1, 2, 272) + record("a") + "\xFF\xFF\xFF\xFF" + std::string(250, '\0'),
         1, "读文件失败"},
        {"length of 200 ends quietly", fileHeader("palv", 1, 3, 272) + record("a", 0) + record("b"),
         0, nullptr},
    };
    for (const Case& c : cases) {
        writeFile(path(), c.file);
        ChatRecordFile store(7, path());
        store.addRecord(kTime, "old", u"", false, {}, TextStyle{});  // replaced by the load
        try {
            store.load();
            EXPECT_EQ(c.error, nullptr) << c.name;
        } catch (const std::runtime_error& error) {
            ASSERT_NE(c.error, nullptr) << c.name << ": " << error.what();
            EXPECT_TRUE(std::string(error.what()).starts_with(c.error))
                << c.name << ": " << error.what();
        }
        EXPECT_EQ(store.count(""), c.records) << c.name;
        // Any later save of this store, including the one on closing, throws before it can replace
        // the file, so this store never writes over the crafted file.
        store.setBeforeReplaceHook([] { throw std::runtime_error("keep the fixture"); });
    }
}

// A missing file loads as an empty history. save() does not create the missing folder and throws
// the file I/O exception.
TEST_F(ChatRecordFileTest, MissingFileIsAnEmptyHistory) {
    ChatRecordFile store(7, folder / "none" / "chatrec00000007.dat");
    EXPECT_NO_THROW(store.load());
    EXPECT_EQ(store.count(""), 0u);
    EXPECT_THROW(store.save(), tekna::FileIO::EFileIO);  // the folder does not exist
}

// The failed load leaves the damaged file in place. The next save moves its bytes to the same name
// plus ".bad" before writing a new file, so nothing is lost.
TEST_F(ChatRecordFileTest, DamagedFileIsKeptAsideWhenReplaced) {
    writeFile(path(), "this is not a record file");
    ChatRecordFile store(7, path());
    EXPECT_THROW(store.load(), std::runtime_error);
    store.addRecord(kTime, "a", u"", false, kContent, TextStyle{});
    store.save();
    EXPECT_EQ(readFile(std::filesystem::path(path()) += ".bad"), "this is not a record file");
    EXPECT_EQ(readFile(path()).substr(0, 4), "palv");
    store.load();
    EXPECT_EQ(store.count(""), 1u);
}

// The account is cut to 63 bytes and the nickname to 11 UTF-16 units, so both fit their fixed
// fields. With no content the record is exactly its 200-byte head.
TEST_F(ChatRecordFileTest, AccountAndNicknameAreCut) {
    ChatRecordFile store(7, path());
    store.addRecord(kTime, std::string(70, 'a'), u"abcdefghijkl", false, {}, TextStyle{});
    const std::vector<uint8_t> stored = store.record(0);
    const ChatRecordView view(stored);
    EXPECT_EQ(view.account(), std::string(63, 'a'));
    EXPECT_EQ(view.nickname(), u"abcdefghijk");
    EXPECT_EQ(stored.size(), 200u);
}

// kMaxRecords is 8191. Filling to the limit and adding one more drops the first record, keeps the
// count, and puts the new record at index 8190.
TEST_F(ChatRecordFileTest, TheRecordAfterTheLimitDropsTheOldest) {
    ChatRecordFile store(7, path());
    for (size_t i = 0; i < ChatRecordFile::kMaxRecords; ++i) {
        store.addRecord(kTime, i == 0 ? "first" : "other", u"", false, {}, TextStyle{});
    }
    EXPECT_EQ(store.count(""), 8191u);
    store.addRecord(kTime, "last", u"", false, {}, TextStyle{});
    EXPECT_EQ(store.count(""), 8191u);
    EXPECT_EQ(store.count("first"), 0u);
    EXPECT_EQ(ChatRecordView(store.record(8190)).account(), "last");
    EXPECT_EQ(ChatRecordView(store.record(0)).account(), "other");

    // A longer file written elsewhere loads whole; the next addition brings it to the limit.
    std::string longer = fileHeader("palv", 1, 8200, 272);
    for (size_t i = 0; i < 8200; ++i) {
        longer += record("x", 1);
    }
    writeFile(path(), longer);
    ChatRecordFile loaded(7, path());
    loaded.load();
    // A file over the limit is not trimmed when it loads. The next addRecord takes it from 8201
    // straight to 8191 records, dropping the ten oldest at once.
    EXPECT_EQ(loaded.count(""), 8200u);
    loaded.addRecord(kTime, "new", u"", false, {}, TextStyle{});
    EXPECT_EQ(loaded.count(""), 8191u);
    EXPECT_EQ(ChatRecordView(loaded.record(8190)).account(), "new");
}

// Matching is on the whole account and is case-sensitive, so "ali" and "ALICE" match nothing. An
// empty filter matches every record.
TEST_F(ChatRecordFileTest, AccountFilterComparesWholeAccounts) {
    ChatRecordFile store(7, path());
    for (const char* account : {"alice", "alice2", "Alice", "alice"}) {
        store.addRecord(kTime, account, u"", false, {}, TextStyle{});
    }
    EXPECT_EQ(store.count(""), 4u);
    EXPECT_EQ(store.count("alice"), 2u);
    EXPECT_EQ(store.count("ali"), 0u);
    EXPECT_EQ(store.count("ALICE"), 0u);
    const auto messages = store.messages("alice", 0, 20);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].account, "alice");
    EXPECT_EQ(messages[0].time, kTime);
    EXPECT_EQ(store.messages("", 0, 20).size(), 4u);
}

// messages(filter, start, max) returns up to `max` matches, oldest first, beginning at the
// start-th match. Carol owns records 3, 6, …, 45, fifteen in all, so start 10 gives her last five
// and start 15 is past the end. Without a filter, start 40 leaves only five of the twenty asked
// for.
TEST_F(ChatRecordFileTest, HistoryPagesOfTheMatchingRecords) {
    ChatRecordFile store(7, path());
    for (int i = 1; i <= 45; ++i) {
        const std::vector<uint8_t> content(static_cast<size_t>(i), static_cast<uint8_t>(i));
        store.addRecord(kTime, i % 3 == 0 ? "carol" : "dave", u"", false, content, TextStyle{});
    }
    const auto sizes = [](const std::vector<StoredMessage>& page) {
        std::vector<size_t> result;
        for (const StoredMessage& message : page) {
            result.push_back(message.content.size());  // record i carries i bytes
        }
        return result;
    };
    EXPECT_EQ(sizes(store.messages("", 40, 20)), (std::vector<size_t>{41, 42, 43, 44, 45}));
    EXPECT_EQ(sizes(store.messages("", 0, 2)), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(sizes(store.messages("carol", 10, 20)), (std::vector<size_t>{33, 36, 39, 42, 45}));
    EXPECT_TRUE(store.messages("carol", 15, 20).empty());
    EXPECT_TRUE(store.messages("", 45, 20).empty());
    const auto last = store.messages("", 44, 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].content, std::vector<uint8_t>(45, 45));
}

// The records lie in a temporary file that is compacted as the oldest go; a long busy session
// must keep exactly the newest records, in order, and save them whole.
TEST_F(ChatRecordFileTest, LongSessionKeepsTheNewestRecords) {
    // Three full turns of the limit plus five, so the oldest records are dropped many times over.
    // Content lengths run from 1 to 300 bytes, so the records differ in size.
    constexpr size_t kAdded = 3 * ChatRecordFile::kMaxRecords + 5;
    {
        ChatRecordFile store(7, path());
        for (size_t i = 0; i < kAdded; ++i) {
            const std::vector<uint8_t> content(1 + i % 300, static_cast<uint8_t>(i));
            store.addRecord(kTime, std::to_string(i), u"", false, content, TextStyle{});
        }
        ASSERT_EQ(store.count(""), ChatRecordFile::kMaxRecords);
        // 3 × 8191 + 5 were added, so the oldest kept is number 2 × 8191 + 5 = 16387.
        EXPECT_EQ(ChatRecordView(store.record(0)).account(),
                  std::to_string(kAdded - ChatRecordFile::kMaxRecords));
    }
    ChatRecordFile loaded(7, path());
    loaded.load();
    ASSERT_EQ(loaded.count(""), ChatRecordFile::kMaxRecords);
    // The first, a middle and the last kept record are checked against the account and content
    // that record number i was given.
    for (size_t index : {size_t{0}, size_t{4000}, ChatRecordFile::kMaxRecords - 1}) {
        const size_t i = kAdded - ChatRecordFile::kMaxRecords + index;
        const std::vector<uint8_t> stored = loaded.record(index);
        const ChatRecordView view(stored);
        EXPECT_EQ(view.account(), std::to_string(i));
        EXPECT_EQ(std::vector<uint8_t>(view.content().begin(), view.content().end()),
                  std::vector<uint8_t>(1 + i % 300, static_cast<uint8_t>(i)));
    }
}

// The hook runs after the new file is written and before it replaces the old one. Throwing there
// must leave the old file byte for byte, remove the temporary file, and keep both records in
// memory for a later save.
TEST_F(ChatRecordFileTest, InterruptedSaveLeavesThePreviousFile) {
    ChatRecordFile store(7, path());
    store.addRecord(kTime, "a", u"", false, kContent, TextStyle{});
    store.save();
    const std::string before = readFile(path());

    store.addRecord(kTime, "b", u"", false, kContent, TextStyle{});
    store.setBeforeReplaceHook([] { throw std::runtime_error("power cut"); });
    EXPECT_THROW(store.save(), std::runtime_error);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);                    // no temporary file left behind
    EXPECT_EQ(store.count(""), 2u);  // saving does not disturb the records

    // An empty hook restores normal saving.
    store.setBeforeReplaceHook({});
    store.save();
    ChatRecordFile again(7, path());
    again.load();
    EXPECT_EQ(again.count(""), 2u);
}

// save() deletes leftovers of its own file, meaning its full name plus a dot and a suffix shaped
// like "Ab3dE9". The short ".x1" suffix, another room's file, another file's temporary and a
// ".bak" copy are all kept.
TEST_F(ChatRecordFileTest, ASaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    // A process killed between writing the temporary file and renaming it leaves the file.
    const std::vector<std::string> left = {"chatrec00000007.dat.Ab3dE9", "chatrec00000007.dat.x1"};
    const std::vector<std::string> others = {"chatrec00000008.dat.Ab3dE9", "config.ini.Zz9999",
                                             "chatrec00000007.dat.bak"};
    for (const std::string& name : left) {
        writeFile(folder / name, "half a file");
    }
    for (const std::string& name : others) {
        writeFile(folder / name, "not ours");
    }
    ChatRecordFile store(7, path());
    store.save();
    EXPECT_FALSE(std::filesystem::exists(folder / left[0]));
    EXPECT_TRUE(std::filesystem::exists(folder / left[1]));  // not a temporary name: kept
    for (const std::string& name : others) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
}

// After stopWriting, the first store's later record and its save on destruction never reach the
// disk. The second store's "a" and "b" therefore stand, with no "late" record.
TEST_F(ChatRecordFileTest, AStoreThatStoppedWritingLeavesTheFileToTheNextOne) {
    auto first = std::make_unique<ChatRecordFile>(7, path());
    first->addRecord(kTime, "a", u"", false, kContent, TextStyle{});
    first->save();
    first->stopWriting();
    first->addRecord(kTime, "late", u"", false, kContent, TextStyle{});

    ChatRecordFile second(7, path());
    second.load();
    second.addRecord(kTime, "b", u"", false, kContent, TextStyle{});
    second.save();
    first.reset();  // would have written its two records over the second store's

    ChatRecordFile saved(7, path());
    saved.load();
    EXPECT_EQ(saved.count("a"), 1u);
    EXPECT_EQ(saved.count("b"), 1u);
    EXPECT_EQ(saved.count("late"), 0u);
}

}  // namespace
}  // namespace chat
