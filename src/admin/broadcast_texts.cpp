/*
 * Prepares the texts of the broadcast dialogs: cuts typed text to what the edit controls hold,
 * converts line breaks for a multi-line edit and measures lengths in the original text, and turns
 * the typed values of the rolling and system message dialogs into the values that are sent.
 */
#include "admin/broadcast_texts.h"

#include <algorithm>

#include "admin/dialog_numbers.h"
#include "util/blank_trim.h"
#include "util/wire_text.h"

namespace chat {

std::u16string_view editPrefix(std::u16string_view text, size_t editCharacters) {
    return text.substr(0, utf16PrefixLength(text, editCharacters));
}

std::u16string multiLineEditText(std::u16string_view text) {
    std::u16string held;
    held.reserve(text.size());
    for (const char16_t unit : text) {
        // Each \n gains a \r before it, giving the \r\n line breaks of a multi-line edit.
        if (unit == u'\n') {
            held += u'\r';
        }
        held += unit;
    }
    return held;
}

size_t multiLinePrefixLength(std::u16string_view text, size_t editCharacters) {
    const std::u16string held = multiLineEditText(text);
    size_t length = utf16PrefixLength(held, editCharacters);
    // The limit is measured on the \r\n form and never splits a pair; subtracting the added \r
    // units makes the result a length in the original text.
    if (length > 0 && length < held.size() && held[length - 1] == u'\r' && held[length] == u'\n') {
        --length;  // a line break fits whole or not at all
    }
    const auto breaks =
        std::count(held.begin(), held.begin() + static_cast<ptrdiff_t>(length), u'\n');
    return length - static_cast<size_t>(breaks);
}

std::u16string readMessageEdit(std::u16string_view text) {
    return std::u16string(editPrefix(text, kMessageEditCharacters - 1));
}

RollingMessageInput rollingMessageOf(std::u16string_view typedText,
                                     std::u16string_view typedInterval) {
    const std::u16string read = readMessageEdit(typedText);
    // Only the rolling message is trimmed of blanks, after the cut; the system message text is
    // not.
    return {std::u16string(trimmedBlanks(read)), dialogUnsigned(typedInterval)};
}

SystemMessageStart systemMessageStart(const SystemNotice& current) {
    // The third value is true exactly when no message text is set now.
    return {current.text, decimalText(current.intervalSeconds), current.text.empty()};
}

SystemNotice systemMessageOf(bool deleteAll, std::u16string_view typedText,
                             std::u16string_view typedInterval) {
    if (deleteAll) {
        // Deleting sends a value-initialised notice, with empty text and interval 0, whatever was
        // typed.
        return {};
    }
    return {readMessageEdit(typedText), dialogUnsigned(typedInterval)};
}

}  // namespace chat
