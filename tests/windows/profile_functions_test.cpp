// Our INI store against the Windows profile functions it stands in for, over files and calls
// where the two could part: letter case, blanks, repeated sections and keys, missing files,
// buffers too small, leading numbers, section deletion and replacement. Where ours differs on
// purpose the case says what each side gives (docs/windows.md lists these).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/ini_file.h"
#include "storage/temp_folder.h"

namespace chat {
namespace {

using test::TempFolder;
using test::writeFile;

// The cast relies on char16_t and wchar_t both being 16-bit UTF-16 units on Windows; the pointer
// is valid only while text lives.
const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// What GetPrivateProfileStringW gives for one key, in a buffer of `units`.
std::u16string profileString(const std::filesystem::path& file, const std::u16string& section,
                             const std::u16string& key, const std::u16string& fallback,
                             size_t units) {
    // The spare unit is never passed to Windows, so the buffer stays null-ended whatever it
    // writes. The returned length leaves out the terminating null; when the value does not fit,
    // Windows fills units - 1 characters and returns that count, so the substr gives the cut
    // value.
    std::u16string buffer(units + 1, u'\0');
    const DWORD length = ::GetPrivateProfileStringW(wide(section), wide(key), wide(fallback),
                                                    reinterpret_cast<wchar_t*>(buffer.data()),
                                                    static_cast<DWORD>(units), file.c_str());
    return buffer.substr(0, length);
}

// The key names of a section as GetPrivateProfileStringW lists them (a NULL key).
std::vector<std::u16string> profileKeyNames(const std::filesystem::path& file,
                                            const std::u16string& section, size_t units) {
    // Two spare units beyond what Windows is told, so the null-separated list ends in zeros even
    // when Windows fills all `units`.
    std::u16string buffer(units + 2, u'\0');
    const DWORD length = ::GetPrivateProfileStringW(wide(section), nullptr, L"",
                                                    reinterpret_cast<wchar_t*>(buffer.data()),
                                                    static_cast<DWORD>(units), file.c_str());
    std::vector<std::u16string> names;
    // Splits the list at each null; the min keeps the last name from running past the length
    // Windows reported. With units 7 on section "a", Windows reports 5 units, "one\0t", and this
    // yields {"one", "t"}.
    for (size_t at = 0; at < length;) {
        const size_t end = buffer.find(u'\0', at);
        names.push_back(buffer.substr(at, std::min<size_t>(end, length) - at));
        at = end + 1;
    }
    return names;
}

// GetPrivateProfileIntW returns UINT; the cast lets negative readings compare directly with
// readInt's int32_t.
int32_t profileInt(const std::filesystem::path& file, const std::u16string& section,
                   const std::u16string& key, int32_t fallback) {
    return static_cast<int32_t>(
        ::GetPrivateProfileIntW(wide(section), wide(key), fallback, file.c_str()));
}

// Keeps only the low byte of each unit; used for trace labels only, so Chinese names show mangled
// there without touching any result.
std::string text(const std::u16string& value) {
    return std::string(value.begin(), value.end());
}

class ProfileFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The GBK cases read as Chinese only when the ANSI code page is 936, so any other code
        // page skips the whole fixture instead of failing it.
        if (::GetACP() != 936) {
            GTEST_SKIP() << "the files are GBK: run with the Chinese code page (LC_ALL=zh_CN.UTF-8 "
                            "under Wine)";
        }
    }

    // Each test gets its own temporary folder; file lies inside it and exists only once a case
    // writes it.
    TempFolder folder;
    std::filesystem::path file = folder / "profile.ini";
};

// One lookup. The "(none)" fallback shows whether a side found the key at all, and 64 units is
// wide enough for every value in the cases unless a case sets a smaller buffer.
struct Read {
    std::u16string section, key, fallback = u"(none)";
    size_t units = 64;
    // Set where ours differs on purpose: what each side gives.
    std::optional<std::u16string> ours = std::nullopt, windows = std::nullopt;
};

// One file's bytes with the lookups made against it.
struct ReadCase {
    const char* what;
    std::string bytes;  // GBK or UTF-16LE with its mark, as the Windows functions write them
    std::vector<Read> reads;
};

TEST_F(ProfileFunctions, ReadStringAsTheProfileFunctionsDo) {
    const std::vector<ReadCase> cases = {
        {"letter case of sections and keys",
         "[Misc]\r\nSend_Key=5\r\n",
         {{u"misc", u"send_key"}, {u"MISC", u"SEND_KEY"}, {u"Misc", u"Send_Key"}}},
        {"blanks around names and values",
         "  [ misc ]  \r\n  key  =  value  \r\n\ttab\t=\tx\t\r\n",
         {{u"misc", u"key"}, {u"misc", u"tab"}, {u" misc ", u"key"}}},
        {"repeated section: the first holds",
         "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[a]\r\nx=3\r\nz=4\r\n",
         {{u"a", u"x"}, {u"a", u"z"}, {u"b", u"y"}}},
        {"repeated key: the first holds", "[a]\r\nx=1\r\nX=2\r\n", {{u"a", u"x"}}},
        {"present but empty, and lines that hold no key",
         "[a]\r\nempty=\r\nlonely\r\n[open\r\n;c=2\r\n",
         {{u"a", u"empty"},
          {u"a", u"lonely"},
          {u"a", u"[open"},
          {u"a", u";c"},
          {u"a", u"missing"}}},
        {"the first '=' splits", "[a]\r\neq=b=c\r\n", {{u"a", u"eq"}}},
        {"lines before the first section", "top=1\r\n[a]\r\nx=2\r\n", {{u"", u"top"}}},
        {"unclosed section header", "[a]\r\n[open\r\nk=v\r\n", {{u"open", u"k"}, {u"a", u"k"}}},
        {"text after the closing bracket", "[a] tail\r\nk=v\r\n", {{u"a", u"k"}}},
        {"Chinese names and values in GBK",
         "[\xC1\xC4\xCC\xEC]\r\n\xEA\xC7\xB3\xC6=\xD0\xA1\xC3\xF7\r\n",
         {{u"聊天", u"昵称"}}},
        {"UTF-16 file with its mark",
         std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\x60\x4F\x7D\x59\r\0\n\0", 24),
         {{u"a", u"k"}}},
        {"value cut to the buffer",
         "[a]\r\nnickname=abcdefghijklmno\r\n",
         {{u"a", u"nickname", u"", 12}, {u"a", u"nickname", u"", 2}, {u"b", u"x", u"fallback", 4}}},
        // Windows drops a pair of quotes around a value, so a quoted nickname would not read back
        // as it was written; ours keeps every value as written.
        {"quoted value",
         "[a]\r\nq=\"boss\"\r\ns='x'\r\n",
         {{u"a", u"q", u"", 64, u"\"boss\"", u"boss"}, {u"a", u"s", u"", 64, u"'x'", u"x"}}},
        {"missing file", "", {{u"a", u"x"}}},
    };
    // Each case starts from no file; a case with empty bytes leaves it absent, which is how
    // "missing file" gets a path that does not exist.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        if (!c.bytes.empty()) {
            writeFile(file, c.bytes);
        }
        // Built after the bytes are written, once per case, while profileString reopens the file
        // on every call.
        const IniFile ini(file);
        for (const Read& r : c.reads) {
            SCOPED_TRACE(text(r.section) + "/" + text(r.key));
            const auto ours = ini.readString(r.section, r.key, r.fallback, r.units);
            const auto windows = profileString(file, r.section, r.key, r.fallback, r.units);
            // A case that sets ours sets windows as well, and then each side is checked against
            // its own expected value instead of against the other.
            if (r.ours) {
                EXPECT_EQ(ours, *r.ours);
                EXPECT_EQ(windows, *r.windows);
            } else {
                EXPECT_EQ(ours, windows);
            }
        }
    }
}

TEST_F(ProfileFunctions, LeadingNumbersAsGetPrivateProfileIntW) {
    struct Case {
        const char* value;
        std::optional<int32_t> ours = std::nullopt, windows = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"12"},
        {"12abc"},
        {"  7"},
        {"-5"},
        {"+3"},
        {"abc"},
        {"- 5"},
        {"1 2"},
        {"4294967295"},
        {"2147483648"},
        {"-1"},
        {"007"},
        {"99999999999"},
        {""},  // present but empty: the default
        // Windows takes "0x" as hexadecimal; ours reads decimal digits only.
        {"0x10", 0, 16},
    };
    // All values go into one section as k0, k1, …, so index i names the key; "0x10", the fifteenth
    // case, is k14.
    std::string bytes = "[n]\r\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        bytes += "k" + std::to_string(i) + "=" + cases[i].value + "\r\n";
    }
    writeFile(file, bytes);
    const IniFile ini(file);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].value);
        const std::string name = "k" + std::to_string(i);
        const std::u16string wideName(name.begin(), name.end());
        // -7 is the fallback on both sides, so a value read as no number shows as -7 rather than a
        // plausible 0.
        const int32_t ours = ini.readInt(u"n", wideName, -7);
        const int32_t windows = profileInt(file, u"n", wideName, -7);
        if (cases[i].ours) {
            EXPECT_EQ(ours, *cases[i].ours);
            EXPECT_EQ(windows, *cases[i].windows);
        } else {
            EXPECT_EQ(ours, windows);
        }
    }
    // A missing key and a missing section are only compared, with distinct fallbacks (-7 and 3) so
    // a side that returned the wrong one would show.
    EXPECT_EQ(ini.readInt(u"n", u"missing", -7), profileInt(file, u"n", u"missing", -7));
    EXPECT_EQ(ini.readInt(u"none", u"k0", 3), profileInt(file, u"none", u"k0", 3));
}

TEST_F(ProfileFunctions, KeyNamesOfASection) {
    // The second section is spelled "[A]" and its "ONE" repeats "one" in another case, so the full
    // comparison covers repeated sections and keys that differ only in letter case.
    writeFile(file, "[a]\r\none=1\r\ntwo=2\r\n[b]\r\nx=1\r\n[A]\r\nthree=3\r\nONE=4\r\n");
    const IniFile ini(file);
    EXPECT_EQ(ini.readKeyNames(u"a", 1000), profileKeyNames(file, u"a", 1000));
    EXPECT_EQ(ini.readKeyNames(u"missing", 1000), profileKeyNames(file, u"missing", 1000));
    // A buffer too small: Windows cuts the last name short, which would read as another key;
    // ours lists only the names that fit whole.
    EXPECT_EQ(ini.readKeyNames(u"a", 7), (std::vector<std::u16string>{u"one"}));
    EXPECT_EQ(profileKeyNames(file, u"a", 7), (std::vector<std::u16string>{u"one", u"t"}));
}

// The same calls on two copies of a file, ours on one and the Windows functions on the other;
// then each side reads its copy back.
struct WriteCase {
    const char* what;
    std::string before;
    // Each callable returns whether its write succeeded, so the two results can be compared.
    std::function<bool(IniFile&)> ours;
    std::function<bool(const std::filesystem::path&)> windows;
    std::vector<std::pair<std::u16string, std::u16string>> reads;  // section, key
    std::vector<std::u16string> sections;                          // whose key names to compare
};

// A null key deletes the whole section and a null value deletes the single key, which the deletion
// cases rely on.
bool writeProfile(const std::filesystem::path& file, const wchar_t* section, const wchar_t* key,
                  const wchar_t* value) {
    return ::WritePrivateProfileStringW(section, key, value, file.c_str()) != 0;
}

TEST_F(ProfileFunctions, WritesAsTheProfileFunctionsDo) {
    const std::vector<WriteCase> cases = {
        {"new file",
         "",
         [](IniFile& ini) { return ini.writeString(u"misc", u"send_key", u"6"); },
         [](const auto& f) { return writeProfile(f, L"misc", L"send_key", L"6"); },
         {{u"misc", u"send_key"}},
         {u"misc"}},
        {"update keeps the key's spelling and place",
         "[Misc]\r\nSend_Key=1\r\nother=2\r\n",
         [](IniFile& ini) { return ini.writeString(u"MISC", u"send_KEY", u"6"); },
         [](const auto& f) { return writeProfile(f, L"MISC", L"send_KEY", L"6"); },
         {{u"misc", u"send_key"}, {u"misc", u"other"}},
         {u"misc"}},
        {"value with blanks around it",
         "",
         [](IniFile& ini) { return ini.writeString(u"a", u"k", u"  v  "); },
         [](const auto& f) { return writeProfile(f, L"a", L"k", L"  v  "); },
         {{u"a", u"k"}},
         {u"a"}},
        {"Chinese section, key and value",
         "",
         [](IniFile& ini) { return ini.writeString(u"chatter_张三", u"nickname_7", u"小明"); },
         [](const auto& f) { return writeProfile(f, L"chatter_张三", L"nickname_7", L"小明"); },
         {{u"chatter_张三", u"nickname_7"}},
         {u"chatter_张三"}},
        {"write into a repeated section",
         "[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=2\r\n",
         [](IniFile& ini) { return ini.writeString(u"a", u"y", u"3"); },
         [](const auto& f) { return writeProfile(f, L"a", L"y", L"3"); },
         {{u"a", u"x"}, {u"a", u"y"}},
         {u"a", u"b"}},
        {"deleting a section",
         "[keep]\r\nk=1\r\n[usualreply_x]\r\nhi=1\r\n",
         [](IniFile& ini) { return ini.deleteSection(u"USUALREPLY_X"); },
         [](const auto& f) { return writeProfile(f, L"USUALREPLY_X", nullptr, nullptr); },
         {{u"usualreply_x", u"hi"}, {u"keep", u"k"}},
         {u"usualreply_x", u"keep"}},
        {"deleting a missing section and a missing file",
         "",
         [](IniFile& ini) { return ini.deleteSection(u"none"); },
         [](const auto& f) { return writeProfile(f, L"none", nullptr, nullptr) || true; },
         {{u"none", u"k"}},
         {u"none"}},
        {"deleting a key",
         "[a]\r\nx=1\r\ny=2\r\n",
         [](IniFile& ini) {
             // Ours deletes x by rewriting the section with y alone, while Windows removes x with
             // a null value; the reads then check both that x is gone and that y is unchanged.
             auto entries = IniEntries{{u"y", u"2"}};
             return ini.replaceSection(u"a", entries);
         },
         [](const auto& f) { return writeProfile(f, L"a", L"x", nullptr); },
         {{u"a", u"x"}, {u"a", u"y"}},
         {u"a"}},
        {"replacing a whole section",
         "[black_list]\r\nold=1\r\n[other]\r\nk=v\r\n",
         [](IniFile& ini) {
             // The matching Windows call takes one "key=value" string per entry, each ended by a
             // null, with the literal's own null closing the list.
             return ini.replaceSection(u"black_list", {{u"zhang", u"1"}, {u"li", u"1"}});
         },
         [](const auto& f) {
             return ::WritePrivateProfileSectionW(L"black_list", L"zhang=1\0li=1\0", f.c_str()) !=
                    0;
         },
         {{u"black_list", u"old"}, {u"black_list", u"zhang"}, {u"other", u"k"}},
         {u"black_list", u"other"}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Separate files, so neither side ever reads what the other wrote.
        const auto oursFile = folder / "ours.ini";
        const auto windowsFile = folder / "windows.ini";
        std::filesystem::remove(oursFile);
        std::filesystem::remove(windowsFile);
        // With empty before text both files stay absent, so the first write has to create them.
        if (!c.before.empty()) {
            writeFile(oursFile, c.before);
            writeFile(windowsFile, c.before);
        }
        IniFile ini(oursFile);
        // The success flags must agree; then both copies are read back with the same fallback and
        // 64 units.
        EXPECT_EQ(c.ours(ini), c.windows(windowsFile));
        for (const auto& [section, key] : c.reads) {
            SCOPED_TRACE(text(section) + "/" + text(key));
            EXPECT_EQ(ini.readString(section, key, u"(none)", 64),
                      profileString(windowsFile, section, key, u"(none)", 64));
        }
        // The key lists compare the spelling and order each side left in its file, which single
        // reads cannot show.
        for (const auto& section : c.sections) {
            SCOPED_TRACE(text(section));
            EXPECT_EQ(ini.readKeyNames(section, 1000), profileKeyNames(windowsFile, section, 1000));
        }
    }
}

// Windows writes a key with "=" and then reads it back as another key; ours refuses it.
TEST_F(ProfileFunctions, KeyThatCannotBeHeldIsRefused) {
    IniFile ini(file);
    // The refused write leaves nothing behind: the section then lists no keys.
    EXPECT_FALSE(ini.writeString(u"usualreply_x", u"a=b", u"1"));
    EXPECT_EQ(ini.readKeyNames(u"usualreply_x", 1000), std::vector<std::u16string>{});

    const auto windowsFile = folder / "windows.ini";
    // Windows accepts the write and stores the line "a=b=1"; read back, it splits at the first
    // '=', giving key "a" with value "b=1".
    EXPECT_TRUE(writeProfile(windowsFile, L"usualreply_x", L"a=b", L"1"));
    EXPECT_EQ(profileKeyNames(windowsFile, u"usualreply_x", 1000),
              std::vector<std::u16string>{u"a"});
    EXPECT_EQ(profileString(windowsFile, u"usualreply_x", u"a", u"", 64), u"b=1");
}

}  // namespace
}  // namespace chat
