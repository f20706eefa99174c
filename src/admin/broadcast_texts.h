#pragma once
// The texts that rooms and the server repeat to everybody — the room announcement, the room's
// rolling message and the server-wide system message — and what their dialogs decide without a
// window: how much of an edit they read, the trim of the rolling text, the intervals, and the
// system message dialog's delete box.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chat {

// The server-wide system message as the main window keeps it; an empty text means there is none.
struct SystemNotice {
    std::u16string text;
    uint32_t intervalSeconds = 0;  // 0: shown once

    bool operator==(const SystemNotice&) const = default;
};

// The announcement edit holds 512 characters; command 22 carries 511 of them.
inline constexpr size_t kAnnouncementEditCharacters = 512;
// The rolling and system message edits hold 128 characters; their dialogs read 127.
inline constexpr size_t kMessageEditCharacters = 128;
// The range of the interval's up-down control, in seconds. A value typed outside it is sent as
// typed.
inline constexpr int kIntervalUpDownMaximum = 32767;

// The leading characters of `text` that fit into an edit of `editCharacters` (no surrogate pair
// is split).
std::u16string_view editPrefix(std::u16string_view text, size_t editCharacters);

// A multi-line edit holds its line breaks as "\r\n", two characters each. `text` has them as
// "\n" (as the windows of the program do): what the edit holds, and how many of its leading
// characters fit into `editCharacters` of it.
std::u16string multiLineEditText(std::u16string_view text);
size_t multiLinePrefixLength(std::u16string_view text, size_t editCharacters);
// What a dialog reads from such an edit: one character less than it holds.
std::u16string readMessageEdit(std::u16string_view text);

// The rolling message dialog's "确定": the text as read, without blanks and control characters at
// both ends (the edit shows it so afterwards), and the interval as a decimal number.
struct RollingMessageInput {
    std::u16string text;
    uint32_t intervalSeconds = 0;

    bool operator==(const RollingMessageInput&) const = default;
};
RollingMessageInput rollingMessageOf(std::u16string_view typedText,
                                     std::u16string_view typedInterval);

// The system message dialog as it opens: the current text and interval; without a text the
// delete box is checked (and the other fields greyed).
struct SystemMessageStart {
    std::u16string text;
    std::u16string interval;
    bool deleteAll = false;

    bool operator==(const SystemMessageStart&) const = default;
};
SystemMessageStart systemMessageStart(const SystemNotice& current);
// Its "确定": the delete box sends an empty text with interval 0; otherwise the text as read and
// the interval as a decimal number.
SystemNotice systemMessageOf(bool deleteAll, std::u16string_view typedText,
                             std::u16string_view typedInterval);

}  // namespace chat
