#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "util/text_codec.h"

// GBK through the C library's iconv, whose table "CP936" is Windows code page 936 without its
// private-use and best-fit mappings.
namespace chat {
namespace {

// One iconv descriptor per direction and thread: opening one costs far more than a short
// conversion, and a descriptor must not be shared between threads.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of [in, in+inLeft) as possible into `out`; returns false on an invalid or
    // unconvertible sequence at `in` (left there for the caller to skip).
    bool convert(const char*& in, size_t& inLeft, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                return false;
            }
        }
        return true;
    }

  private:
    iconv_t cd_;
};

Converter& gbkDecoder() {
    thread_local Converter converter("UTF-16LE", "CP936");
    return converter;
}

Converter& gbkEncoder() {
    thread_local Converter converter("CP936", "UTF-16LE");
    return converter;
}

std::u16string fromUtf16LeBytes(const std::string& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

}  // namespace

std::u16string gbkToUtf16(std::string_view gbk) {
    std::u16string result;
    result.reserve(gbk.size());
    size_t start = 0;
    while (start < gbk.size()) {
        // Plain ASCII runs need no converter.
        size_t end = start;
        while (end < gbk.size() && static_cast<unsigned char>(gbk[end]) < 0x80) {
            ++end;
        }
        for (size_t i = start; i < end; ++i) {
            result += static_cast<char16_t>(gbk[i]);
        }
        if (end == gbk.size()) {
            break;
        }
        const char* in = gbk.data() + end;
        size_t inLeft = gbk.size() - end;
        std::string bytes;
        const bool clean = gbkDecoder().convert(in, inLeft, bytes);
        result += fromUtf16LeBytes(bytes);
        start = gbk.size() - inLeft;
        if (!clean) {
            result += kReplacementCharacter;
            ++start;
        }
    }
    return result;
}

std::string utf16ToGbk(std::u16string_view text) {
    std::string result;
    result.reserve(text.size() * 2);
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        if (gbkEncoder().convert(in, inLeft, result)) {
            break;
        }
        // Skip the unconvertible unit (a surrogate pair counts as one character).
        const size_t unit = (bytes.size() - inLeft) / 2;
        const size_t skip = (isHighSurrogate(text[unit]) && unit + 1 < text.size() &&
                             isLowSurrogate(text[unit + 1]))
                                ? 4
                                : 2;
        result += '?';
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
    }
    return result;
}

}  // namespace chat
