// record-check <settings folder> [--expect SECTION/KEY=VALUE]... [--expect-prefix SECTION/KEY=P]...
//
// Checks what the chat program left in its settings folder, with the program's own readers, as
// the crash trials need it after each kill:
// - every chat record file ("chatrec<room>.dat") loads without error, its header's record count
//   matches the records read, and the records fill the file to its end (nothing torn, no tail);
// - no record file was kept aside as damaged (".bad");
// - config.ini holds every expected value (--expect: exactly VALUE; --expect-prefix: a value that
//   begins with P);
// - temporary files that an interrupted save left behind are listed (the next save of the same
//   file removes them).
// A record file is read from a copy, since the reader's owner writes the file back when it goes.
// Output: one line per file ("ok ..." or "FAIL ..."), "leftover NAME" lines, and at the end
// "newest record ms: N" (milliseconds since the epoch of the newest record's time, local time; 0
// without records). Exit code 0 when everything is intact, 1 otherwise, 2 for a bad command line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "storage/atomic_file.h"
#include "storage/chat_record_file.h"
#include "storage/ini_file.h"
#include "util/little_endian.h"
#include "util/text_codec.h"

namespace {

namespace fs = std::filesystem;

struct Expectation {
    std::string section;
    std::string key;
    std::string value;
    bool prefix = false;
};

bool parseExpectation(const std::string& text, bool prefix, Expectation& expectation) {
    const size_t slash = text.find('/');
    const size_t equals = text.find('=', slash == std::string::npos ? 0 : slash);
    if (slash == std::string::npos || equals == std::string::npos) {
        return false;
    }
    expectation = {text.substr(0, slash), text.substr(slash + 1, equals - slash - 1),
                   text.substr(equals + 1), prefix};
    return true;
}

int64_t epochMilliseconds(const chat::SystemTime& time) {
    return static_cast<int64_t>(time.toEpochSeconds()) * 1000 + time.milliseconds;
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks one record file; adds its newest record's time to `newest`.
bool checkRecordFile(const fs::path& path, const fs::path& scratch, int64_t& newest) {
    const std::string name = path.filename().string();
    const std::vector<uint8_t> bytes = fileBytes(path);
    const fs::path copy = scratch / name;
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    chat::ChatRecordFile records(0, copy);
    try {
        records.load();
    } catch (const std::exception& error) {
        std::printf("FAIL %s: %s\n", name.c_str(), error.what());
        return false;
    }
    const uint32_t counted = bytes.size() >= 12 ? chat::loadLE<uint32_t>(bytes.data() + 8) : 0;
    const size_t read = records.count("");
    size_t filled = chat::ChatRecordFile::kFileHeaderSize;
    int64_t fileNewest = 0;
    for (size_t index = 0; index < read; ++index) {
        const std::vector<uint8_t> record = records.record(index);
        filled += record.size();
        fileNewest = std::max(fileNewest, epochMilliseconds(chat::ChatRecordView(record).time()));
    }
    if (counted != read || filled != bytes.size()) {
        std::printf("FAIL %s: the header counts %u records, %zu read; %zu of %zu bytes\n",
                    name.c_str(), counted, read, filled, bytes.size());
        return false;
    }
    newest = std::max(newest, fileNewest);
    std::printf("ok %s: %zu records, newest %lld\n", name.c_str(), read,
                static_cast<long long>(fileNewest));
    return true;
}

bool checkSettings(const fs::path& path, const std::vector<Expectation>& expectations) {
    if (expectations.empty()) {
        return true;
    }
    const chat::IniFile ini(path);
    bool intact = true;
    for (const Expectation& expected : expectations) {
        const std::string value = chat::utf16ToUtf8(ini.readString(
            chat::utf8ToUtf16(expected.section), chat::utf8ToUtf16(expected.key), u"\x01", 4096));
        const bool matches =
            expected.prefix ? value.starts_with(expected.value) : value == expected.value;
        if (!matches) {
            std::printf("FAIL config.ini [%s] %s: \"%s\", expected %s\"%s\"\n",
                        expected.section.c_str(), expected.key.c_str(), value.c_str(),
                        expected.prefix ? "a value beginning with " : "", expected.value.c_str());
            intact = false;
        }
    }
    if (intact) {
        std::printf("ok config.ini: %zu values as expected\n", expectations.size());
    }
    return intact;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr,
                     "usage: record-check <settings folder> [--expect SECTION/KEY=VALUE]... "
                     "[--expect-prefix SECTION/KEY=PREFIX]...\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<Expectation> expectations;
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        Expectation expectation;
        if ((option != "--expect" && option != "--expect-prefix") ||
            !parseExpectation(argv[i + 1], option == "--expect-prefix", expectation)) {
            std::fprintf(stderr, "record-check: bad option %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
        expectations.push_back(expectation);
    }

    std::string pattern = (fs::temp_directory_path() / "record-check.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("record-check: mkdtemp");
        return 2;
    }
    const fs::path scratch = pattern;
    bool intact = true;
    int64_t newest = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const size_t lastDot = name.rfind('.');
        const std::string stem = lastDot == std::string::npos ? "" : name.substr(0, lastDot);
        if ((stem.ends_with(".dat") || stem.ends_with(".ini")) &&
            chat::isTemporaryFor(name, stem)) {
            std::printf("leftover %s\n", name.c_str());
        } else if (name.ends_with(".bad")) {
            std::printf("FAIL %s: a record file was kept aside as damaged\n", name.c_str());
            intact = false;
        } else if (name.starts_with("chatrec") && name.ends_with(".dat")) {
            intact = checkRecordFile(entry.path(), scratch, newest) && intact;
        }
    }
    intact = checkSettings(folder / "config.ini", expectations) && intact;
    fs::remove_all(scratch, error);
    std::printf("newest record ms: %lld\n", static_cast<long long>(newest));
    return intact ? 0 : 1;
}
