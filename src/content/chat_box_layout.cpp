/*
 * Builds the run sequences the chat box draws for a received chat message and for a system line,
 * plus small helpers for styles, emoticon file names and picture files. layoutChatMessage emits,
 * in order: an optional role icon, an unindented paragraph run, the nickname as a link, a header
 * text ending in "\r\n", an indented paragraph run, and then the body produced by appendBody. The
 * speaker's role bitmask is checked in the same priority order for both the role text and the
 * icon, so the first matching role wins. The runs vector of a chat message uses the memory
 * resource of the input's nickname, while a system line uses the default heap.
 */
#include "content/chat_box_layout.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "admin/account_level.h"
#include "content/link_detection.h"
#include "util/text_codec.h"

namespace chat {
namespace {

constexpr int32_t kBodyIndentTwips = 180;     // the name-line size × 20
constexpr int32_t kSystemHangingTwips = 900;  // five times the system size in twips

using Text = std::pmr::u16string;

// "HH:MM:SS", each field with at least two digits.
void appendClock(Text& text, const SystemTime& time) {
    char clock[24];
    // snprintf returns the number of characters it formatted, and only those ASCII bytes are
    // widened unit by unit into the UTF-16 text; hour 9, minute 5, second 30 give "09:05:30".
    const int length =
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", static_cast<unsigned>(time.hour),
                      static_cast<unsigned>(time.minute), static_cast<unsigned>(time.second));
    text.append(clock, clock + length);
}

// Priority is customer service, then instructor, then room owner, then room administrator: roles
// holding both owner and admin bits get the owner text. With no such role an empty view is
// returned, so nothing is appended to the header.
std::u16string_view roleText(uint32_t roles) {
    if (roles & AccountLevel::kCustomerService) {
        return u" <Morvex客服> ";
    }
    if (roles & AccountLevel::kInstructor) {
        return u" <Morvex指导员> ";
    }
    if (roles & AccountLevel::kRoomOwner) {
        return u" <房主> ";
    }
    if (roles & AccountLevel::kRoomAdmin) {
        return u" <房间管理员> ";
    }
    return {};
}

// Same priority as roleText, except that room owners and room administrators share one icon;
// nullopt means no icon run is pushed and iconFlag stays 0.
std::optional<int32_t> roleIcon(uint32_t roles) {
    if (roles & AccountLevel::kCustomerService) {
        return kCustomerServiceIconBitmap;
    }
    if (roles & AccountLevel::kInstructor) {
        return kInstructorIconBitmap;
    }
    if (roles & (AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin)) {
        return kRoomManagerIconBitmap;
    }
    return std::nullopt;
}

// Yields " account address mac": the address in dotted decimal and the adapter as twelve uppercase
// hex digits with no separators. Only the account is converted from GBK, because the two formatted
// fields are plain ASCII.
std::u16string detailsText(const SpeakerDetails& details) {
    char address[32];
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", details.ipv4[0], details.ipv4[1],
                  details.ipv4[2], details.ipv4[3]);
    char mac[16];
    std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", details.mac[0], details.mac[1],
                  details.mac[2], details.mac[3], details.mac[4], details.mac[5]);
    return u" " + gbkToUtf16(details.account) + u" " + utf8ToUtf16(address) + u" " +
           utf8ToUtf16(mac);
}

// Text sections are split by splitLinks into pieces, each becoming a TextRun in the body style and
// flagged as a link where detected. Emote numbers of 0 or less are dropped. Any section kind other
// than text, emote or picture is drawn as the hidden-picture bitmap. The closing "\r\n" run makes
// the next message start on a new line.
void appendBody(ChatBoxRuns& runs, std::vector<DrawableSection>& sections, const TextStyle& style) {
    std::pmr::memory_resource* memory = runs.get_allocator().resource();
    for (DrawableSection& section : sections) {
        if (auto* text = std::get_if<DrawTextSection>(&section)) {
            for (const LinkedText& piece : splitLinks(text->text, memory)) {
                runs.push_back(TextRun{Text(piece.text, memory), style, piece.link});
            }
        } else if (auto* emote = std::get_if<DrawEmoteSection>(&section)) {
            if (emote->number > 0) {
                runs.push_back(EmoteRun{emote->number});
            }
        } else if (auto* picture = std::get_if<DrawPictureSection>(&section)) {
            // The bytes are moved out of the caller's section, which is taken by reference, so the
            // section is left without its picture afterwards.
            runs.push_back(PictureRun{std::move(picture->bytes), 1});
        } else {
            runs.push_back(BitmapRun{kHiddenPictureBitmap, 1});
        }
    }
    runs.push_back(TextRun{Text(u"\r\n", memory), style, false});
}

}  // namespace

TextStyle nameLineStyle() {
    TextStyle style;
    style.colour = rgb(0, 0, 225);
    return style;
}

TextStyle systemLineStyle() {
    TextStyle style;
    style.colour = rgb(128, 128, 128);
    return style;
}

std::string emoticonFileName(int32_t number) {
    char name[24];
    std::snprintf(name, sizeof name, "%04d.gif", static_cast<int>(number));
    return name;
}

std::optional<std::vector<uint8_t>> readChatBoxPictureFile(const std::filesystem::path& path) {
    // 0x4000000 bytes is 64 MiB; the size is checked before the buffer is allocated, so an
    // oversized file never gets one.
    constexpr uintmax_t kLimit = 0x4000000;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size >= kLimit) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short or failed read, such as a file that shrank after its size was taken, returns nothing
    // rather than partly filled bytes.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

bool bodyUsesOwnStyle(bool roomAllowsCustomStyles, uint32_t speakerRoles) {
    constexpr uint32_t kStyledRoles = AccountLevel::kCustomerService | AccountLevel::kSystemAdmin |
                                      AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin;
    return roomAllowsCustomStyles || (speakerRoles & kStyledRoles) != 0;
}

ChatMessageLayout layoutChatMessage(ChatMessageLayoutInput input) {
    std::pmr::memory_resource* memory = input.speakerNickname.get_allocator().resource();
    ChatMessageLayout layout{ChatBoxRuns(memory)};
    ChatBoxRuns& runs = layout.runs;
    // Icon, two paragraph formats, nickname, header and closing line break, and most bodies.
    runs.reserve(8 + 2 * input.sections.size());
    if (const auto icon = roleIcon(input.speakerRoles)) {
        runs.push_back(BitmapRun{*icon, 0});
        // Tells the caller that the first run is the icon bitmap.
        layout.iconFlag = 1;
    }
    runs.push_back(ParagraphRun{0, 0});

    // One style serves both the nickname and the rest of the header: the name-line style with its
    // colour replaced by the role colour. Only the nickname run is flagged as a link.
    TextStyle header = nameLineStyle();
    const RoleColour colour = roleColour(input.speakerRoles);
    header.colour = rgb(colour.red, colour.green, colour.blue);
    runs.push_back(TextRun{std::move(input.speakerNickname), header, true});

    Text headerText(u" ", memory);
    appendClock(headerText, input.sendTime);
    headerText += roleText(input.speakerRoles);
    // targetId 0 means a public message. With targetId 7 and localChatterId 7 the header says
    // "(对您悄悄说)"; with targetId 7 and localChatterId 3 it names targetNickname instead. The
    // non-zero test keeps a public message from being taken as a whisper when localChatterId is
    // also 0.
    if (input.targetId == input.localChatterId && input.targetId != 0) {
        headerText += u"(对您悄悄说)";
    } else if (input.targetId != 0) {
        headerText += u"(对";
        headerText += input.targetNickname;
        headerText += u"悄悄说)";
    }
    if (input.details) {
        headerText += detailsText(*input.details);
    }
    headerText += u"\r\n";
    runs.push_back(TextRun{std::move(headerText), header, false});
    runs.push_back(ParagraphRun{kBodyIndentTwips, 0});

    appendBody(runs, input.sections, input.useOwnStyle ? input.style : defaultTextStyle());
    return layout;
}

ChatBoxRuns layoutSystemLine(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    Text line(u"系统消息：");
    line += text;
    line += u"\r\n";
    // The paragraph run comes first so its 900-twip hanging offset applies to the icon and the
    // text that follow it.
    return {ParagraphRun{0, kSystemHangingTwips}, BitmapRun{kSystemLineBitmap, 0},
            TextRun{std::move(line), systemLineStyle(), false}};
}

}  // namespace chat
