#include "content/link_detection.h"

#include <algorithm>
#include <array>

namespace chat {
namespace {

constexpr std::array<std::u16string_view, 5> kLinkPrefixes = {u"http://", u"https://", u"ftp://",
                                                              u"www.", u"mailto://"};

bool isLinkCharacter(char16_t c) {
    return c > 32 && c < 128;
}

}  // namespace

std::pmr::vector<LinkedText> splitLinks(std::u16string_view text,
                                        std::pmr::memory_resource* memory) {
    std::pmr::vector<LinkedText> pieces(memory);
    // Where each prefix comes next, searched again only once the text has gone past it: a long
    // message full of links is read a few times, not once per link.
    std::array<size_t, kLinkPrefixes.size()> next{};
    for (size_t i = 0; i < next.size(); ++i) {
        next[i] = text.find(kLinkPrefixes[i]);
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t start = std::u16string_view::npos;
        for (size_t i = 0; i < next.size(); ++i) {
            if (next[i] < at) {
                next[i] = text.find(kLinkPrefixes[i], at);
            }
            start = std::min(start, next[i]);
        }
        if (start == std::u16string_view::npos) {
            pieces.push_back({text.substr(at), false});
            break;
        }
        if (start > at) {
            pieces.push_back({text.substr(at, start - at), false});
        }
        size_t end = start;
        while (end < text.size() && isLinkCharacter(text[end])) {
            ++end;
        }
        pieces.push_back({text.substr(start, end - start), true});
        at = end;
    }
    return pieces;
}

}  // namespace chat
