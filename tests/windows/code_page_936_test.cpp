// Our GBK conversion against MultiByteToWideChar and WideCharToMultiByte with code page 936, both
// ways, over every byte pair and every character of the basic plane, then over the inputs where
// ours differs on purpose (docs/windows.md).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "util/text_codec.h"

namespace chat {
namespace {

// Strict decoding: nothing when the bytes are not GBK.
std::optional<std::u16string> systemDecodeStrictly(const std::string& bytes) {
    wchar_t out[8];
    const int units = ::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(),
                                            static_cast<int>(bytes.size()), out, 8);
    if (units <= 0) {
        return std::nullopt;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(units));
}

std::u16string systemDecode(const std::string& bytes) {
    wchar_t out[16];
    const int units =
        ::MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), out, 16);
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(units));
}

std::string systemEncode(const std::u16string& text, DWORD flags) {
    char out[32];
    const int bytes =
        ::WideCharToMultiByte(936, flags, reinterpret_cast<const wchar_t*>(text.data()),
                              static_cast<int>(text.size()), out, sizeof out, "?", nullptr);
    return std::string(out, static_cast<size_t>(bytes));
}

std::string hex(const std::string& bytes) {
    std::string text;
    for (const unsigned char b : bytes) {
        text += "0123456789ABCDEF"[b >> 4];
        text += "0123456789ABCDEF"[b & 15];
    }
    return text;
}

TEST(CodePage936, EveryByteAndBytePairDecodesAsTheSystemDoes) {
    std::vector<std::string> inputs;
    for (int b = 0x80; b <= 0xFF; ++b) {
        inputs.push_back(std::string(1, static_cast<char>(b)));
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x30; trail <= 0xFF; ++trail) {
            inputs.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    int differences = 0;
    for (const std::string& input : inputs) {
        const std::u16string ours = gbkToUtf16(input);
        if (const auto system = systemDecodeStrictly(input)) {
            differences += ours != *system;
            EXPECT_EQ(ours, *system) << hex(input);
        } else {
            // Not GBK: U+FFFD for the first byte, and the next byte read on its own.
            const std::u16string expected =
                kReplacementCharacter + gbkToUtf16(input.substr(1, input.size() - 1));
            differences += ours != expected;
            EXPECT_EQ(ours, expected) << hex(input);
        }
        if (differences > 20) {
            FAIL() << "too many differences";
        }
    }
}

TEST(CodePage936, EveryCharacterOfTheBasicPlaneEncodesAsTheSystemDoes) {
    int differences = 0;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (isHighSurrogate(c) || isLowSurrogate(c)) {
            continue;
        }
        const std::u16string text(1, static_cast<char16_t>(c));
        const std::string ours = utf16ToGbk(text);
        const std::string system = systemEncode(text, WC_NO_BEST_FIT_CHARS);
        differences += ours != system;
        EXPECT_EQ(ours, system) << "U+" << std::hex << static_cast<uint32_t>(c);
        if (differences > 20) {
            FAIL() << "too many differences";
        }
    }
}

// Where the plain system calls (no flags) and ours part, each side's result.
TEST(CodePage936, DeliberateDifferences) {
    struct Decode {
        const char* what;
        std::string bytes;
        std::u16string ours, system;
    };
    const std::vector<Decode> decodes = {
        // The system swallows the byte after a lead byte; ours keeps the "0".
        {"lead byte before an ASCII digit",
         "\x81"
         "0",
         u"\uFFFD0", u"?"},
        {"lead byte at the end", "a\xC4", u"a\uFFFD", u"a?"},
        {"lead byte before a byte that is no trail", "\xA1\x7F", u"\uFFFD\x7F", u"?"},
        // 0xFF is no GBK character; the system gives a private-use character for it.
        {"byte 0xFF", "\xFF", u"\uFFFD", u"\uF8F5"},
    };
    for (const Decode& d : decodes) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(gbkToUtf16(d.bytes), d.ours);
        EXPECT_EQ(systemDecode(d.bytes), d.system);
    }
    struct Encode {
        const char* what;
        std::u16string text;
        std::string ours, system;
    };
    const std::vector<Encode> encodes = {
        // Best-fit look-alikes: the system changes the character, ours marks it as missing.
        {"capital A with grave", u"\u00C0", "?", "\xA8\xA4"},
        {"superscript two", u"x\u00B2", "x?", "x2"},
        // One character outside the basic plane: one "?" for ours, one per unit for the system.
        {"emoji", u"a\U0001F600b", "a?b", "a??b"},
    };
    for (const Encode& e : encodes) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(utf16ToGbk(e.text), e.ours);
        EXPECT_EQ(systemEncode(e.text, 0), e.system);
    }
}

TEST(CodePage936, RoundTripsOfTheCodePagesOwnExtras) {
    struct Case {
        const char* what;
        std::string gbk;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"euro sign", "\x80", u"\u20AC"},
        {"user-defined area", "\xAA\xA1", u"\uE000"},
        {"hole of the symbol rows", "\xA2\xE3", u"\uE76C"},
        {"middle dot", "\xA1\xA4", u"\u00B7"},
        {"em dash", "\xA1\xAA", u"\u2014"},
        {"Chinese text", "\xC1\xC4\xCC\xEC", u"聊天"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gbkToUtf16(c.gbk), c.text);
        EXPECT_EQ(utf16ToGbk(c.text), c.gbk);
    }
}

}  // namespace
}  // namespace chat
