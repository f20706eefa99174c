/*
 * Keeps one room's chat history as a file of length-prefixed records. load() reads the file into
 * spool_ and indexes each record by offset and length in entries_. addRecord() builds a new record
 * in scratch_ and indexes it the same way, dropping the oldest once there are more than
 * kMaxRecords. count() and messages() walk the index through forEachRecord(), which reads spool_
 * in large pieces, while ChatRecordView reads the fixed fields of one record. save(), which the
 * destructor also calls, rewrites the whole file through AtomicFileWriter when writing_ is set.
 */
#include "storage/chat_record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "storage/atomic_file.h"
#include "util/file_io.h"
#include "util/little_endian.h"
#include "util/wire_text.h"

namespace chat {
namespace {

// The file starts with these four bytes, followed by little-endian values: the version at 4, the
// record count at 8 and the offset of the first record at 12.
constexpr char kMagic[4] = {'p', 'a', 'l', 'v'};
// Each record starts with its total length as a little-endian 32-bit value at 0. The fields below
// follow within the kRecordHeadSize head, and the content fills the rest.
constexpr size_t kTimeOffset = 4;
constexpr size_t kAccountOffset = 20;
constexpr size_t kAccountBytes = 64;
constexpr size_t kNicknameOffset = 84;
constexpr size_t kNicknameUnits = 12;
constexpr size_t kWhisperOffset = 120;
constexpr size_t kStyleOffset = 121;

constexpr const char* kReadFailedText = "读文件失败";
constexpr size_t kReadBufferSize = 1 << 18;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly `size` bytes or raises "读文件失败".
void readExactly(std::FILE* file, void* target, size_t size) {
    // errno is reset so that a short read at end of file reports code 0 rather than a stale value;
    // errno is passed on only when the stream reports an error.
    errno = 0;
    if (std::fread(target, 1, size, file) != size) {
        throw tekna::FileIO::EFileIO(kReadFailedText, std::ferror(file) ? errno : 0);
    }
}

}  // namespace

SystemTime ChatRecordView::time() const {
    return SystemTime::read(record_.data() + kTimeOffset);
}

std::string ChatRecordView::account() const {
    return getNarrow(record_.data() + kAccountOffset, kAccountBytes);
}

std::u16string ChatRecordView::nickname() const {
    return getWide(record_.data() + kNicknameOffset, kNicknameUnits);
}

bool ChatRecordView::whisperToMe() const {
    return record_[kWhisperOffset] != 0;
}

TextStyle ChatRecordView::style() const {
    return TextStyle::read(record_.data() + kStyleOffset);
}

std::span<const uint8_t> ChatRecordView::content() const {
    return record_.subspan(ChatRecordFile::kRecordHeadSize);
}

std::string ChatRecordFile::fileName(int32_t roomId) {
    char name[32];
    // Eight digits with zero padding: room 42 gives "chatrec00000042.dat".
    std::snprintf(name, sizeof name, "chatrec%08d.dat", static_cast<int>(roomId));
    return name;
}

ChatRecordFile::ChatRecordFile(int32_t roomId, std::filesystem::path path)
    : roomId_(roomId), path_(std::move(path)) {}

ChatRecordFile::~ChatRecordFile() {
    try {
        save();
    } catch (...) {  // the room is closing; its window has nobody left to tell
    }
}

void ChatRecordFile::load() {
    entries_.clear();
    spool_.clear();
    keepDamagedFile_ = false;
    // A file that cannot be opened leaves the history empty, and nothing is marked as damaged.
    const FilePtr file(tekna::FileIO::openFile(path_, "rb"));
    if (!file) {
        return;
    }
    // setvbuf must come before the first read of the stream, so it is called right after opening.
    std::setvbuf(file.get(), nullptr, _IOFBF, kReadBufferSize);
    // Set before reading, so the flag stays true if readRecords throws. The records read up to
    // that point stay loaded, and the next save renames the old file to .bad before replacing it.
    keepDamagedFile_ = true;  // until the whole file has been read
    keepDamagedFile_ = !readRecords(file.get());
}

bool ChatRecordFile::readRecords(std::FILE* file) {
    uint8_t header[kFileHeaderSize];
    readExactly(file, header, sizeof header);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
        loadLE<uint32_t>(header + 4) > kVersion) {
        throw std::runtime_error("无效的记录文件");
    }
    // The count at 8 is not read here: records are taken until the bytes after offset run out.
    const uint32_t offset = loadLE<uint32_t>(header + 12);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        throw tekna::FileIO::EFileIO("取文件长度失败");
    }
    const long size = std::ftell(file);
    if (size < 0) {
        throw tekna::FileIO::EFileIO("取文件长度失败");
    }
    // The offset must lie inside the file, and ftell confirms that the seek landed on it.
    if (offset > static_cast<unsigned long>(size) ||
        std::fseek(file, long(offset), SEEK_SET) != 0 || std::ftell(file) != long(offset)) {
        throw tekna::FileIO::EFileIO("移动文件指针失败", EINVAL);
    }
    uint64_t remaining = static_cast<uint64_t>(size) - offset;
    // A tail shorter than a record head ends the loop unread, and the load still counts as
    // complete.
    while (remaining >= kRecordHeadSize) {
        uint8_t head[kRecordHeadSize];
        readExactly(file, head, sizeof head);
        const uint32_t length = loadLE<uint32_t>(head);
        // A length that cannot even hold the head would never move the walk forward, so loading
        // stops here.
        if (length <= kRecordHeadSize) {
            return false;  // what follows is not read, and the next save drops it
        }
        if (length > remaining) {  // truncated: fail without allocating what is not there
            throw tekna::FileIO::EFileIO(kReadFailedText, 0);
        }
        scratch_.resize(length);
        std::memcpy(scratch_.data(), head, sizeof head);
        readExactly(file, scratch_.data() + kRecordHeadSize, length - kRecordHeadSize);
        // Loaded records skip the kMaxRecords cut, so a longer file stays whole until the next
        // addRecord.
        keep(scratch_, false);
        remaining -= length;
    }
    return true;
}

template <typename Visit>
void ChatRecordFile::forEachRecord(size_t first, Visit visit) const {
    std::vector<uint8_t> piece;
    uint64_t pieceStart = 0;
    for (size_t i = first; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // A record is served from the current piece only when it lies wholly inside it. Otherwise
        // a new piece starts at the record and covers kReadBufferSize bytes or runs to the spool's
        // end, but is never shorter than the record. A 300-byte record at 1000, with the spool
        // ending at 500000, loads bytes 1000 to 263144, so the records after it in that range need
        // no further read.
        if (entry.offset < pieceStart || entry.offset + entry.length > pieceStart + piece.size()) {
            const uint64_t until =
                std::max<uint64_t>(entry.offset + entry.length,
                                   std::min(spool_.end(), entry.offset + kReadBufferSize));
            piece.resize(static_cast<size_t>(until - entry.offset));
            spool_.read(entry.offset, piece);
            pieceStart = entry.offset;
        }
        // visit returns false to end the walk early.
        if (!visit(std::span<const uint8_t>(piece).subspan(
                static_cast<size_t>(entry.offset - pieceStart), entry.length))) {
            return;
        }
    }
}

void ChatRecordFile::save() {
    // Unless writing_ is set, nothing is written and the file on disk stays as it is.
    if (!writing_) {
        return;
    }
    AtomicFileWriter writer(path_);
    uint8_t header[kFileHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    storeLE(header + 4, kVersion);
    storeLE(header + 8, static_cast<uint32_t>(entries_.size()));
    // Saved records follow the header directly, so the offset field holds the header's size, and
    // the count field holds the number of entries kept.
    storeLE(header + 12, static_cast<uint32_t>(kFileHeaderSize));
    writer.write(header, sizeof header);
    forEachRecord(0, [&](std::span<const uint8_t> record) {
        writer.write(record.data(), record.size());
        return true;
    });
    // Runs after the new file is on disk and before it replaces the target.
    writer.commit([this] {
        if (beforeReplace_) {
            beforeReplace_();
        }
        if (keepDamagedFile_) {
            std::error_code ignored;
            // A damaged file is renamed once to path_ plus ".bad", for example
            // chatrec00000042.dat.bad, instead of being overwritten. The renaming works on a copy,
            // so path_ itself is unchanged, and a failed rename is ignored.
            std::filesystem::rename(path_, std::filesystem::path(path_) += ".bad", ignored);
            keepDamagedFile_ = false;
        }
    });
}

void ChatRecordFile::addRecord(const SystemTime& time, std::string_view account,
                               std::u16string_view nickname, bool whisperToMe,
                               std::span<const uint8_t> content, const TextStyle& style) {
    // assign zero-fills the whole buffer, so head bytes that no field writes are stored as zeros.
    // A 50-byte content gives a record of kRecordHeadSize + 50 bytes, and that total goes in the
    // length field.
    scratch_.assign(kRecordHeadSize + content.size(), 0);
    storeLE(scratch_.data(), static_cast<uint32_t>(scratch_.size()));
    time.write(scratch_.data() + kTimeOffset);
    putNarrow(scratch_.data() + kAccountOffset, kAccountBytes, account);
    putWide(scratch_.data() + kNicknameOffset, kNicknameUnits, nickname);
    scratch_[kWhisperOffset] = whisperToMe ? 1 : 0;
    style.write(scratch_.data() + kStyleOffset);
    // An empty content may have no data pointer, so the copy is skipped.
    if (!content.empty()) {
        std::memcpy(scratch_.data() + kRecordHeadSize, content.data(), content.size());
    }
    keep(scratch_, true);
}

void ChatRecordFile::keep(std::span<const uint8_t> record, bool limit) {
    // spool_.append returns where it stored the record; entries_ keeps that offset together with
    // the length.
    entries_.push_back(Entry{spool_.append(record), static_cast<uint32_t>(record.size())});
    if (!limit || entries_.size() <= kMaxRecords) {
        return;
    }
    // Only addRecord passes limit. Entries are dropped oldest first, then spool_.dropBefore is
    // given the offset of the first record still kept.
    while (entries_.size() > kMaxRecords) {  // a longer file from another writer is cut here
        entries_.pop_front();
    }
    spool_.dropBefore(entries_.front().offset);
}

size_t ChatRecordFile::count(std::string_view accountFilter) const {
    // Without a filter the count is the size of the index, and no record is read.
    if (accountFilter.empty()) {
        return entries_.size();
    }
    size_t matching = 0;
    forEachRecord(0, [&](std::span<const uint8_t> record) {
        matching += ChatRecordView(record).account() == accountFilter ? 1 : 0;
        return true;
    });
    return matching;
}

std::vector<StoredMessage> ChatRecordFile::messages(std::string_view accountFilter, size_t first,
                                                    size_t limit) const {
    std::vector<StoredMessage> page;
    size_t matching = 0;
    // Without a filter the page's first record is known, and the walk starts there.
    const size_t start = accountFilter.empty() ? std::min(first, entries_.size()) : 0;
    if (accountFilter.empty()) {
        matching = start;
    }
    forEachRecord(start, [&](std::span<const uint8_t> record) {
        // The full-page check comes first, so the walk stops at the record after the last one
        // taken; a limit of 0 returns an empty page at once.
        if (page.size() == limit) {
            return false;
        }
        const ChatRecordView view(record);
        std::string account = view.account();
        if (!accountFilter.empty() && account != accountFilter) {
            return true;
        }
        // first counts matching records. With no filter, first 10 and limit 5 over 30 records, the
        // walk starts at index 10 with matching already at 10 and returns records 10 to 14. With a
        // filter, the walk starts at 0 and skips the first 10 matches.
        if (matching++ >= first) {
            const auto content = view.content();
            page.push_back(StoredMessage{view.time(),
                                         std::move(account),
                                         view.nickname(),
                                         view.style(),
                                         {content.begin(), content.end()}});
        }
        return true;
    });
    return page;
}

std::vector<uint8_t> ChatRecordFile::record(size_t index) const {
    // at() throws std::out_of_range for an index past the last record; the record is read straight
    // from spool_ without the piece walk.
    const Entry& entry = entries_.at(index);
    std::vector<uint8_t> bytes(entry.length);
    spool_.read(entry.offset, bytes);
    return bytes;
}

}  // namespace chat
