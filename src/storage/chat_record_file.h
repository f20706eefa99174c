#pragma once
// The local history of one room: the chat messages shown in it, oldest first, while the room page
// exists and in the file "chatrec" + room as "%08d" + ".dat" in the settings folder. While the page
// exists the records lie in a temporary file (RecordSpool) and only where each one starts is kept
// in memory, so a room's history costs the program a few kilobytes rather than megabytes.
//
// File: "palv", u32 version (1; 0 is read too), u32 record count (not used when reading), u32
// offset of the first record (272), 256 zero bytes, then the records up to the end of the file.
// Record: u32 length (200 + content), 16-byte time, char[64] account (GBK), wchar[12] nickname,
// 12 zero bytes, whisper-to-me byte, 77-byte text style, 2 zero bytes, then the message's
// sections exactly as received.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/history_layout.h"
#include "content/text_style.h"
#include "protocol/commands/system_time.h"
#include "storage/record_spool.h"

namespace chat {

// A view of one record buffer (at least ChatRecordFile::kRecordHeadSize bytes).
class ChatRecordView {
  public:
    explicit ChatRecordView(std::span<const uint8_t> record) : record_(record) {}

    SystemTime time() const;
    std::string account() const;  // GBK
    std::u16string nickname() const;
    bool whisperToMe() const;
    TextStyle style() const;
    std::span<const uint8_t> content() const;

  private:
    std::span<const uint8_t> record_;
};

class ChatRecordFile {
  public:
    static constexpr size_t kMaxRecords = 8191;
    static constexpr size_t kFileHeaderSize = 272;
    static constexpr size_t kRecordHeadSize = 200;
    static constexpr uint32_t kVersion = 1;

    // "chatrec" + room as at least 8 digits + ".dat".
    static std::string fileName(int32_t roomId);

    ChatRecordFile(int32_t roomId, std::filesystem::path path);
    // Saves, ignoring every error.
    ~ChatRecordFile();
    ChatRecordFile(const ChatRecordFile&) = delete;
    ChatRecordFile& operator=(const ChatRecordFile&) = delete;

    int32_t roomId() const { return roomId_; }
    const std::filesystem::path& path() const { return path_; }

    // Replaces the records with those of the file. A missing file gives none. A damaged file
    // raises tekna::FileIO::EFileIO ("读文件失败", "移动文件指针失败", "取文件长度失败") or
    // std::runtime_error ("无效的记录文件"); the records read before the error stay. A record
    // whose length is 200 or less ends the reading quietly.
    void load();
    // Replaces the file as a whole with the records held; the records are not touched. A
    // file that the last load could not read to its end is first kept beside the new one with
    // ".bad" appended, so a damaged or newer history is not overwritten. Raises
    // tekna::FileIO::EFileIO ("无效的文件句柄（文件打开失败）", "写文件失败"); the previous file
    // then stays as it was.
    void save();
    // Ends the store's writing: later saves, the one on destruction included, do nothing. For an
    // owner that has written the file for the last time while the records must stay readable.
    void stopWriting() { writing_ = false; }

    // Appends a record (account cut to 63 bytes, nickname to 11 characters); the oldest records
    // go while there are more than kMaxRecords. Loading alone never drops records.
    void addRecord(const SystemTime& time, std::string_view account, std::u16string_view nickname,
                   bool whisperToMe, std::span<const uint8_t> content, const TextStyle& style);

    // All records for an empty filter, else those whose account equals it byte for byte.
    size_t count(std::string_view accountFilter) const;
    // The records for the filter (as count takes it), oldest first, as the history view shows
    // them: `limit` of them from the one at `first` (from 0) among those that match.
    std::vector<StoredMessage> messages(std::string_view accountFilter, size_t first,
                                        size_t limit) const;
    // The record at `index` (from 0, oldest first, below count("")) in file layout.
    std::vector<uint8_t> record(size_t index) const;

    // Called after the new file is written and flushed, before it replaces the old one; lets
    // tests simulate a crash at that point by throwing.
    void setBeforeReplaceHook(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

  private:
    // False when a record length of 200 or less ended the reading before the end of the file.
    bool readRecords(std::FILE* file);
    // Appends a record in file layout to the spool and drops the oldest beyond kMaxRecords when
    // `limit` is set.
    void keep(std::span<const uint8_t> record, bool limit);
    // Calls `visit` with every record from the one at `first`, oldest first, until it returns
    // false; the spool is read in large pieces.
    template <typename Visit>
    void forEachRecord(size_t first, Visit visit) const;

    struct Entry {
        uint64_t offset;  // in spool_
        uint32_t length;
    };

    int32_t roomId_;
    std::filesystem::path path_;
    RecordSpool spool_;
    std::deque<Entry> entries_;     // oldest first, one after the other in spool_
    std::vector<uint8_t> scratch_;  // the record being read or built
    bool keepDamagedFile_ = false;
    bool writing_ = true;
    std::function<void()> beforeReplace_;
};

}  // namespace chat
