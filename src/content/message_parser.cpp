/*
 * Turns a received chat packet into a ParsedChatMessage: its header, its drawable sections in
 * order, and all its text joined as plain text. parseChatMessage walks the size-prefixed sections
 * that follow the header. It hands UTF-16LE text payloads to sectionText and GBK ones to
 * sectionAnsiText. Picture bytes are kept only when pictures may be shown. A malformed section
 * ends the walk, but the sections read before it are kept.
 */
#include "content/message_parser.h"

#include <algorithm>

#include "protocol/packet_header.h"
#include "util/little_endian.h"
#include "util/text_codec.h"

namespace chat {

// Reads little-endian 16-bit units up to the first zero unit. A trailing odd byte is ignored, so a
// 5-byte payload yields at most 2 units.
std::u16string sectionText(std::span<const uint8_t> payload) {
    std::u16string text;
    const size_t units = payload.size() / 2;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(loadLE<uint16_t>(payload.data() + 2 * i));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

// The GBK bytes end at the first zero byte, or at the payload's end when there is none.
std::u16string sectionAnsiText(std::span<const uint8_t> payload) {
    const auto end = std::find(payload.begin(), payload.end(), uint8_t{0});
    const std::string_view gbk(reinterpret_cast<const char*>(payload.data()),
                               static_cast<size_t>(end - payload.begin()));
    return gbkToUtf16(gbk);
}

std::optional<ParsedChatMessage> parseChatMessage(std::span<const uint8_t> packet,
                                                  int32_t localChatterId, bool allowShowPictures) {
    if (packet.size() < kChatSectionsOffset) {
        return std::nullopt;
    }
    ParsedChatMessage message;
    message.header = ChatMessageHeader::read(packet.data() + kChatMessageHeaderOffset);
    // The declared size is capped by the bytes actually received, so a header that claims more
    // cannot send the walk past the span.
    const size_t total = std::min<size_t>(PacketHeader::read(packet.data()).size, packet.size());
    // The local chatter's own pictures are shown even when pictures are not allowed.
    const bool showPictures = allowShowPictures || message.header.speakerId == localChatterId;

    size_t at = kChatSectionsOffset;
    while (at < total && total - at >= ChatSection::kHeadSize) {
        const ChatSection head = ChatSection::read(packet.data() + at);
        // A head that claims less than its own size would never move `at` forward. One that claims
        // more than is left would run past the packet.
        if (head.size < ChatSection::kHeadSize || head.size > total - at) {
            break;
        }
        const auto payload =
            packet.subspan(at + ChatSection::kHeadSize, head.size - ChatSection::kHeadSize);
        switch (static_cast<ChatSectionKind>(head.kind)) {
            case ChatSectionKind::SectionTextAnsi:
            case ChatSectionKind::SectionText: {
                const bool ansi = head.kind == uint8_t(ChatSectionKind::SectionTextAnsi);
                // An empty text section ends the message with the sections gathered so far. It is
                // empty when an ANSI payload is empty or starts with zero, or a UTF-16 payload
                // holds less than one unit.
                if (ansi ? payload.empty() || payload[0] == 0 : payload.size() < 2) {
                    return message;
                }
                std::u16string text = ansi ? sectionAnsiText(payload) : sectionText(payload);
                message.plainText += text;
                message.sections.emplace_back(DrawTextSection{std::move(text)});
                break;
            }
            case ChatSectionKind::SectionEmote: {
                // An emoticon needs a payload of exactly 4 bytes holding an id of at least 1;
                // anything else ends the message.
                if (payload.size() != 4 || loadLE<int32_t>(payload.data()) < 1) {
                    return message;
                }
                message.sections.emplace_back(DrawEmoteSection{loadLE<int32_t>(payload.data())});
                break;
            }
            case ChatSectionKind::SectionPicture:
                if (showPictures) {
                    message.sections.emplace_back(
                        DrawPictureSection{std::vector<uint8_t>(payload.begin(), payload.end())});
                } else {
                    message.sections.emplace_back(DrawHiddenPicture{});
                }
                break;
            default:
                break;
        }
        at += head.size;
    }
    return message;
}

}  // namespace chat
