#include <windows.h>

#include <algorithm>

#include "util/text_codec.h"

// GBK through the system's own code page 936, as the program's peers convert it. Three rules of
// our own sit on top, so that both builds convert alike: bytes that are not GBK become U+FFFD one
// byte at a time (the system would give "?" and swallow the byte after a lead byte), characters
// that GBK lacks become "?" without the system's best-fit look-alikes ("À" would become "à", "²"
// would become "2"), and a surrogate pair becomes one "?" (the system gives one per unit).
namespace chat {
namespace {

constexpr UINT kGbk = 936;

// The whole of `bytes` decoded strictly; false when it holds anything that is not GBK.
bool decodeStrictly(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) {
        return true;
    }
    const int size = static_cast<int>(bytes.size());
    const int units =
        ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) {
        return false;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(units));
    ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size,
                          reinterpret_cast<wchar_t*>(out.data() + at), units);
    return true;
}

}  // namespace

std::u16string gbkToUtf16(std::string_view gbk) {
    std::u16string result;
    result.reserve(gbk.size());
    if (decodeStrictly(gbk, result)) {
        return result;
    }
    size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        if (byte < 0x80) {
            result += static_cast<char16_t>(byte);
            ++at;
        } else if (isGbkLeadByte(byte) && at + 1 < gbk.size() &&
                   decodeStrictly(gbk.substr(at, 2), result)) {
            at += 2;
        } else {
            if (!decodeStrictly(gbk.substr(at, 1), result)) {
                result += kReplacementCharacter;
            }
            ++at;
        }
    }
    return result;
}

std::string utf16ToGbk(std::u16string_view text) {
    std::wstring units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            units += L'?';  // GBK holds no character outside the basic plane
            ++i;
        } else {
            units += static_cast<wchar_t>(text[i]);
        }
    }
    if (units.empty()) {
        return {};
    }
    const int size = static_cast<int>(units.size());
    const int bytes = ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units.data(), size, nullptr,
                                            0, "?", nullptr);
    std::string result(static_cast<size_t>(std::max(bytes, 0)), '\0');
    ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units.data(), size, result.data(), bytes, "?",
                          nullptr);
    return result;
}

}  // namespace chat
