/*
 * Lays out stored history messages as chat-box runs on the default heap. Each message becomes a
 * numbered header line in the name-line style, one run per recognised section of its stored
 * content, and a closing line break in the message's own style. Pages join their messages' runs in
 * order, numbering them consecutively from firstNumberOnPage.
 */
#include "content/history_layout.h"

#include <cstdio>

#include "content/chat_message.h"
#include "util/little_endian.h"
#include "util/text_codec.h"
#include "util/wire_text.h"

namespace chat {
namespace {

std::u16string decimal(int64_t value) {
    return utf8ToUtf16(std::to_string(value));
}

// Four-digit year, then two-digit month, day, hour, minute and second, in the form "YYYY-MM-DD
// HH:MM:SS".
std::u16string dateTimeText(const SystemTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{t.year},
                  unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                  unsigned{t.second});
    return utf8ToUtf16(text);
}

TextRun plainRun(std::u16string_view text, const TextStyle& style) {
    return TextRun{std::pmr::u16string(text), style, false};
}

void appendSection(ChatBoxRuns& runs, uint8_t kind, std::span<const uint8_t> payload,
                   const TextStyle& style) {
    switch (static_cast<ChatSectionKind>(kind)) {
        case ChatSectionKind::SectionTextAnsi:
            runs.push_back(plainRun(sectionAnsiText(payload), style));
            break;
        case ChatSectionKind::SectionText:
            runs.push_back(plainRun(sectionText(payload), style));
            break;
        case ChatSectionKind::SectionEmote: {
            // The payload must be exactly four bytes, read little-endian; any other length shows
            // as "<表情-1>". History shows emotes as text, not images.
            const int32_t number = payload.size() == 4 ? loadLE<int32_t>(payload.data()) : -1;
            runs.push_back(plainRun(u"<表情" + decimal(number) + u">", style));
            break;
        }
        case ChatSectionKind::SectionPicture:
            runs.push_back(PictureRun{std::vector<uint8_t>(payload.begin(), payload.end()), 0});
            break;
        case ChatSectionKind::SectionPictureFile:
            // The payload is read as UTF-16 units, so an odd trailing byte is dropped.
            runs.push_back(PictureFileRun{getWide(payload.data(), payload.size() / 2)});
            break;
        // Unknown kinds add nothing, and the walk goes on with the next section.
        default:
            break;
    }
}

}  // namespace

ChatBoxRuns layoutStoredMessage(int32_t number, const StoredMessage& message) {
    ChatBoxRuns runs;
    // The header ends with a lone "\r", unlike the "\r\n" that closes the message.
    runs.push_back(plainRun(u"(" + decimal(number) + u") " + dateTimeText(message.time) + u"  " +
                                message.nickname + u":\r",
                            nameLineStyle()));
    const std::span<const uint8_t> content = message.content;
    size_t at = 0;
    // Each head's size includes the head itself. The walk stops at a size smaller than the head,
    // which would never advance, or at one running past the end; any bytes after such a head are
    // not shown.
    while (content.size() - at >= ChatSection::kHeadSize) {
        const ChatSection head = ChatSection::read(content.data() + at);
        if (head.size < ChatSection::kHeadSize || head.size > content.size() - at) {
            break;
        }
        appendSection(
            runs, head.kind,
            content.subspan(at + ChatSection::kHeadSize, head.size - ChatSection::kHeadSize),
            message.style);
        at += head.size;
    }
    runs.push_back(TextRun{u"\r\n", message.style, false});
    return runs;
}

int32_t firstNumberOnPage(int32_t page) {
    // Page 1 starts at 1 and page 2 at kHistoryPageSize + 1; the page number is not checked, so
    // page 0 gives a number below 1.
    return (page - 1) * kHistoryPageSize + 1;
}

ChatBoxRuns layoutHistoryPage(std::span<const StoredMessage> pageMessages, int32_t firstNumber) {
    ChatBoxRuns runs;
    int32_t number = firstNumber;
    for (const StoredMessage& stored : pageMessages) {
        ChatBoxRuns message = layoutStoredMessage(number++, stored);
        runs.insert(runs.end(), std::make_move_iterator(message.begin()),
                    std::make_move_iterator(message.end()));
    }
    return runs;
}

}  // namespace chat
