/*
 * Parses INI bytes into an ordered list of sections, each holding its entries in file order, and
 * writes that list back as UTF-8 text with CRLF line ends. Every lookup goes through find, which
 * trims the name asked for and returns the first section whose name matches without regard to
 * ASCII case; value and set then scan that section's entries the same way. The setters run the
 * isValid checks before changing anything. Duplicate sections and keys read from a file are kept
 * until replaceSection or removeSection drops them.
 */
#include "storage/ini_document.h"

#include <algorithm>

#include "util/text_codec.h"

namespace chat {
namespace {

// A byte-order mark inside the text counts as a blank too, so that a name that starts with one
// cannot be mistaken for the file's own mark when the file is read again.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\uFEFF';
}

// Strips only spaces, tabs and U+FEFF, and only at the ends, e.g. u"\t a b " gives u"a b"; the
// result views the caller's text, so that text must outlive it.
std::u16string_view trimBlanks(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool hasLineBreakOrNul(std::u16string_view text) {
    // The explicit length 3 is needed: built from the literal alone, the view would stop at the
    // NUL and never search for it.
    return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

std::u16string decode(std::string_view bytes) {
    // Each byte pair after the BOM is one little-endian unit; an odd last byte is dropped, e.g. FF
    // FE 41 00 42 gives u"A".
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // Without a BOM, text that is valid UTF-8 is read as UTF-8 and anything else as GBK; plain
    // ASCII gives the same result either way.
    return isValidUtf8(bytes) ? utf8ToUtf16(bytes) : gbkToUtf16(bytes);
}

char16_t foldAscii(char16_t c) {
    // Only A to Z are folded, so fullwidth or non-Latin letters must match exactly.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return foldAscii(x) == foldAscii(y); });
}

bool IniDocument::isValidKey(std::u16string_view key) {
    // A key opening with "[" is refused because a later read would take a line such as "[a]b=c" as
    // the header of section "a".
    return !key.empty() && trimBlanks(key).size() == key.size() &&
           key.find(u'=') == std::u16string_view::npos && !hasLineBreakOrNul(key) &&
           key.front() != u'[';
}

bool IniDocument::isValidSectionName(std::u16string_view name) {
    // A "]" inside the name would end the header early on reading: "[a]b]" reads back as section
    // "a".
    return !name.empty() && trimBlanks(name).size() == name.size() &&
           name.find(u']') == std::u16string_view::npos && !hasLineBreakOrNul(name);
}

bool IniDocument::isValidValue(std::u16string_view value) {
    // Blanks inside the value and "=" are allowed, since the value is everything after the first
    // "="; blanks at its ends are trimmed by set instead of refused.
    return !hasLineBreakOrNul(value);
}

IniDocument IniDocument::parse(std::string_view bytes) {
    const std::u16string text = decode(bytes);
    IniDocument document;
    std::u16string_view rest = text;
    // Lines split at LF and a trailing CR is removed, so CRLF and LF files both read; a lone CR
    // within a line stays in it.
    while (!rest.empty()) {
        const size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        line = trimBlanks(line);
        if (line.empty()) {
            continue;
        }
        // A "[" line without "]" falls through to the "=" check, so "[a=b" becomes key "[a". Text
        // after "]" is ignored: "[ Main ] x=1" opens section "Main" and drops "x=1".
        const size_t close = line.front() == u'[' ? line.find(u']') : line.npos;
        if (close != line.npos) {
            const auto name = trimBlanks(line.substr(1, close - 1));
            document.sections_.push_back(Section{std::u16string(name), true, {}});
            continue;
        }
        const size_t equals = line.find(u'=');
        if (equals == line.npos) {
            continue;
        }
        // The header-less section is created only when an entry precedes every header, so it can
        // only be first, which is where serialize writes it without a header line.
        if (document.sections_.empty()) {
            document.sections_.push_back(Section{u"", false, {}});
        }
        // Both sides are trimmed and the first "=" splits them: "a = b=c " gives key "a" and value
        // "b=c"; an empty key is accepted on reading.
        const auto key = trimBlanks(line.substr(0, equals));
        const auto value = trimBlanks(line.substr(equals + 1));
        document.sections_.back().entries.emplace_back(key, value);
    }
    return document;
}

std::string IniDocument::serialize() const {
    std::u16string text;
    for (const Section& section : sections_) {
        // Duplicate sections are written back in list order, each under its own header.
        if (section.hasHeader) {
            text += u"[" + section.name + u"]\r\n";
        }
        for (const auto& [key, value] : section.entries) {
            text += key + u"=" + value + u"\r\n";
        }
    }
    return utf16ToUtf8(text);
}

const IniDocument::Section* IniDocument::find(std::u16string_view section) const {
    section = trimBlanks(section);
    // Only the first match is returned, so a later section of the same name is never read through
    // value, yet serialize still writes it.
    for (const Section& candidate : sections_) {
        if (equalsIgnoringAsciiCase(candidate.name, section)) {
            return &candidate;
        }
    }
    return nullptr;
}

IniDocument::Section* IniDocument::find(std::u16string_view section) {
    return const_cast<Section*>(std::as_const(*this).find(section));
}

std::optional<std::u16string> IniDocument::value(std::u16string_view section,
                                                 std::u16string_view key) const {
    const Section* found = find(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    key = trimBlanks(key);
    // The first matching entry wins; later duplicates of the key are ignored.
    for (const auto& [name, value] : found->entries) {
        if (equalsIgnoringAsciiCase(name, key)) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::u16string> IniDocument::keyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    if (const Section* found = find(section)) {
        for (const auto& entry : found->entries) {
            names.push_back(entry.first);
        }
    }
    return names;
}

bool IniDocument::set(std::u16string_view section, std::u16string_view key,
                      std::u16string_view value) {
    // Every check runs before anything changes, so a refused call creates no section.
    if (!isValidSectionName(section) || !isValidKey(key) || !isValidValue(value)) {
        return false;
    }
    Section* target = find(section);
    if (target == nullptr) {
        sections_.push_back(Section{std::u16string(section), true, {}});
        target = &sections_.back();
    }
    for (auto& entry : target->entries) {
        if (equalsIgnoringAsciiCase(entry.first, key)) {
            // The stored key keeps its original spelling; only the value is replaced.
            entry.second = trimBlanks(value);
            return true;
        }
    }
    target->entries.emplace_back(key, trimBlanks(value));
    return true;
}

bool IniDocument::replaceSection(std::u16string_view section, const IniEntries& entries) {
    if (!isValidSectionName(section)) {
        return false;
    }
    Section* target = find(section);
    if (target == nullptr) {
        sections_.push_back(Section{std::u16string(section), true, {}});
        target = &sections_.back();
    }
    target->entries.clear();
    for (const auto& [key, value] : entries) {
        // Refused entries are left out silently and the call still returns true.
        if (isValidKey(key) && isValidValue(value)) {
            target->entries.emplace_back(key, trimBlanks(value));
        }
    }
    // Later sections of the same name would otherwise add their keys back.
    const Section* kept = target;
    // The target is the first section of that name, so every section removed lies after it and
    // erasing leaves it in place.
    std::erase_if(sections_, [&](const Section& s) {
        return &s != kept && s.hasHeader && equalsIgnoringAsciiCase(s.name, section);
    });
    return true;
}

bool IniDocument::removeSection(std::u16string_view section) {
    // Only sections with a header are removed, so the entries before the first header survive.
    return std::erase_if(sections_, [&](const Section& s) {
               return s.hasHeader && equalsIgnoringAsciiCase(s.name, section);
           }) > 0;
}

}  // namespace chat
