#include "admin/broadcast_texts.h"

#include "admin/dialog_numbers.h"
#include "util/blank_trim.h"
#include "util/wire_text.h"

namespace chat {

std::u16string_view editPrefix(std::u16string_view text, size_t editCharacters) {
    return text.substr(0, utf16PrefixLength(text, editCharacters));
}

std::u16string readMessageEdit(std::u16string_view text) {
    return std::u16string(editPrefix(text, kMessageEditCharacters - 1));
}

RollingMessageInput rollingMessageOf(std::u16string_view typedText,
                                     std::u16string_view typedInterval) {
    const std::u16string read = readMessageEdit(typedText);
    return {std::u16string(trimmedBlanks(read)), dialogUnsigned(typedInterval)};
}

SystemMessageStart systemMessageStart(const SystemNotice& current) {
    return {current.text, decimalText(current.intervalSeconds), current.text.empty()};
}

SystemNotice systemMessageOf(bool deleteAll, std::u16string_view typedText,
                             std::u16string_view typedInterval) {
    if (deleteAll) {
        return {};
    }
    return {readMessageEdit(typedText), dialogUnsigned(typedInterval)};
}

}  // namespace chat
