#pragma once
// Addresses inside message text. A link starts at the earliest of the prefixes "http://",
// "https://", "ftp://", "www." and "mailto://" and runs over every following character above 32
// and below 128; the first other character ends it.
#include <memory_resource>
#include <string_view>
#include <vector>

namespace chat {

// A piece of the text given to splitLinks, valid while that text is.
struct LinkedText {
    std::u16string_view text;
    bool link = false;
    bool operator==(const LinkedText&) const = default;
};

// The text cut into plain and link pieces, in order; no piece is empty. The list takes its memory
// from `memory`.
std::pmr::vector<LinkedText> splitLinks(
    std::u16string_view text, std::pmr::memory_resource* memory = std::pmr::get_default_resource());

}  // namespace chat
