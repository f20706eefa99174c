// ChatClient: sending chat messages and deciding which received ones are shown.
#include <cstddef>
#include <memory_resource>

#include "admin/account_level.h"
#include "client/chat_client.h"
#include "client/ports/main_window_port.h"
#include "client/ports/room_page_port.h"
#include "content/chat_box_layout.h"
#include "content/message_parser.h"
#include "protocol/commands/chat_commands.h"
#include "storage/user_config.h"
#include "util/blank_trim.h"
#include "util/little_endian.h"

namespace chat {

namespace {

// Staff whose messages skip the duplicate, keyword and blank checks.
constexpr uint32_t kUncheckedSenders =
    AccountLevel::kSystemAdmin | AccountLevel::kCustomerService | AccountLevel::kInstructor;

// Reads the room id as a little-endian 32-bit value at byte offset 24 of a chat packet. The caller
// must make sure the packet reaches that far: onChatMessage drops every packet not larger than
// cmd::ChatMessage::kIgnoredUpToSize before calling this.
int32_t packetRoom(std::span<const uint8_t> packet) {
    return loadLE<int32_t>(packet.data() + 24);
}

}  // namespace

// Joins the input box's text runs into one string and notes whether any non-text piece is present.
// With no text and no object, nothing is sent and the result is false, with no message box.
bool ChatClient::sendMessage(int32_t roomId, const InputBoxContent& input) {
    std::u16string text;
    bool hasObject = false;
    for (const InputPiece& piece : input) {
        if (const auto* run = std::get_if<std::u16string>(&piece)) {
            text += *run;
        } else {
            hasObject = true;
        }
    }
    if (text.empty() && !hasObject) {
        return false;
    }
    try {
        // Senders with any of the kUncheckedSenders role bits, and messages that hold only
        // objects, skip all three checks. The duplicate check compares the blank-trimmed text with
        // the last trimmed text sent to the same room, so "hi " after "hi" is refused. An empty
        // trimmed text never counts as a duplicate.
        if ((ownRecord_.roleFlags & kUncheckedSenders) == 0 && !text.empty()) {
            const std::u16string_view trimmed = trimmedBlanks(text);
            if (!trimmed.empty() && trimmed == lastSentText_[roomId]) {
                throw ChatContentError("对不起，相同内容请不要重复发送！");
            }
            if (keywordFilter_.isRestricted(text)) {
                throw ChatContentError("对不起，您的发言内容含有敏感词汇！");
            }
            // Blank-only text is refused only when no object goes with it, so blanks next to a
            // picture still pass.
            if (!hasObject && trimmed.empty()) {
                throw ChatContentError("请勿发送无意义的空白内容");
            }
            // Stored only after all three checks have passed, so a refused message never becomes
            // the text the next duplicate check compares with.
            lastSentText_[roomId] = trimmed;
        }
        // The addressee is taken from the room's page only when the room is open; otherwise
        // selected stays empty when it reaches targetIdFromSelection.
        std::optional<int32_t> selected;
        if (OpenRoom* open = findRoom(roomId)) {
            selected = open->page->selectedAddressee();
        }
        ComposeRequest request;
        request.roomId = roomId;
        request.ownChatterId = static_cast<int32_t>(ownRecord_.chatterId);
        request.ownNickname = ownRecord_.nickname;
        request.style = ownMessageStyle_;
        request.targetId = targetIdFromSelection(selected);
        request.sendTime = SystemTime::now();
        // composeChatMessage may throw the errors caught below. The packet is shown locally before
        // markSent records its sequence number (offset 28), so this local copy is checked against
        // the sequence state as it stood before the message was recorded.
        const std::vector<uint8_t> packet = composeChatMessage(request, input, sequence_);
        send(packet);
        showMessage(packet);
        sequence_.markSent(loadLE<int32_t>(packet.data() + 28));
        return true;
    } catch (const SelfAddressedMessageError& refusal) {
        messages_.showMessage(refusal.what(), tekna::MessageCaption::None,
                              tekna::MessageIcon::Information);
    } catch (const ChatContentError& refusal) {
        messages_.showMessage(refusal.what(), tekna::MessageCaption::None,
                              tekna::MessageIcon::Error);
    }
    return false;
}

void ChatClient::setOwnMessageStyle(const TextStyle& style) {
    // styleToStore adjusts the style by the user's role flags, and that adjusted value is both
    // kept and saved to the user config.
    ownMessageStyle_ = styleToStore(style, ownRecord_.roleFlags);
    config_.setMyTextStyle(ownMessageStyle_);
}

// Drops packets too short to hold a header, and chats for rooms that are not open. For a paused
// page, the packet is copied into pending_ and the oldest held packets go while the count exceeds
// kMostPendingChatPackets or the bytes exceed kMostPendingChatBytes; for example, the 8192nd held
// packet pushes out the first.
void ChatClient::onChatMessage(std::span<const uint8_t> packet) {
    if (packet.size() <= cmd::ChatMessage::kIgnoredUpToSize) {
        return;
    }
    const int32_t roomId = packetRoom(packet);
    OpenRoom* open = findRoom(roomId);
    if (open == nullptr) {
        return;  // no page will ever show it
    }
    if (!open->page->displaying()) {
        PendingChat& held = pending_[roomId];
        held.packets.emplace_back(packet.begin(), packet.end());
        held.bytes += packet.size();
        // One loop checks both bounds, so a single large packet may push out several small ones
        // until the byte total is back at or under 32 MiB.
        while (held.packets.size() > kMostPendingChatPackets ||
               held.bytes > kMostPendingChatBytes) {
            held.bytes -= held.packets.front().size();
            held.packets.pop_front();
        }
        return;
    }
    const bool shown = showMessage(packet);
    // The tab is marked for any message to a room other than the selected one, even when the
    // message was not shown. The taskbar flashes only for a shown message while the main window is
    // inactive.
    if (mainWindow_->selectedRoom() != roomId) {
        mainWindow_->markRoomNews(roomId);
    }
    if (shown && !mainWindow_->isActiveWindow()) {
        mainWindow_->flashTaskbarButton();
    }
}

// Replays held packets oldest first. If the room closes or its view is paused again during the
// replay, it stops and keeps the rest; the room's entry is erased only once every held packet has
// been shown.
void ChatClient::resumeDisplay(int32_t roomId) {
    const auto held = pending_.find(roomId);
    if (held == pending_.end()) {
        return;
    }
    PendingChat& room = held->second;
    while (!room.packets.empty()) {
        const OpenRoom* open = findRoom(roomId);
        if (open == nullptr || !open->page->displaying()) {
            return;
        }
        const std::vector<uint8_t> packet = std::move(room.packets.front());
        room.packets.pop_front();
        room.bytes -= packet.size();
        showMessage(packet);
    }
    pending_.erase(held);
}

size_t ChatClient::pendingChatPackets() const {
    size_t count = 0;
    for (const auto& [room, held] : pending_) {
        count += held.packets.size();
    }
    return count;
}

bool ChatClient::mayViewAddresses(int32_t roomId) const {
    return roleFactsIn(roomId).canViewAddresses();
}

// Returns true only when the message reached the room's page. It returns false, in this order,
// for: packets the parser rejects, echoes that isOwnEcho recognises, rooms that are not open,
// speakers missing from the chatter map, whispers neither to nor from the user, whispers to a user
// who refuses private messages, blocked speakers other than the user, messages without sections,
// and text caught by the keyword filter.
bool ChatClient::showMessage(std::span<const uint8_t> packet) {
    std::optional<ParsedChatMessage> parsed = parseChatMessage(
        packet, static_cast<int32_t>(ownRecord_.chatterId), config_.allowShowPictures());
    if (!parsed) {
        return false;
    }
    const ChatMessageHeader& header = parsed->header;
    const int32_t ownId = static_cast<int32_t>(ownRecord_.chatterId);
    const bool fromUser = header.speakerId == ownId;
    if (sequence_.isOwnEcho(fromUser, header.sequence)) {
        return false;
    }
    OpenRoom* open = findRoom(header.roomId);
    if (open == nullptr) {
        return false;
    }
    const auto sender = open->chatters.find(static_cast<uint32_t>(header.speakerId));
    if (sender == open->chatters.end()) {
        return false;
    }
    const bool toUser = header.targetId == ownId;
    // A targetId of 0 addresses the whole room; any other value makes the message a whisper.
    if (header.targetId != 0) {
        if (!toUser && !fromUser) {
            return false;
        }
        if (toUser && !config_.acceptPrivateMessages()) {
            return false;
        }
    }
    const ChatterRecord& speaker = sender->second;
    if (!fromUser && !speaker.account.empty() && isBlocked(speaker.account)) {
        return false;
    }
    if (parsed->sections.empty()) {
        return false;
    }
    if (!parsed->plainText.empty() && keywordFilter_.isRestricted(parsed->plainText)) {
        return false;
    }

    // The layout lives only until the page has drawn it: its texts go into memory on the stack
    // (the heap only past that), so that a busy room does not cost an allocation per text.
    alignas(std::max_align_t) std::byte scratch[16 * 1024];
    std::pmr::monotonic_buffer_resource memory(scratch, sizeof scratch);
    ChatMessageLayoutInput layout(&memory);
    layout.speakerRoles = speaker.roleFlags;
    layout.speakerNickname = speaker.nickname;
    layout.sendTime = header.sendTime;
    layout.targetId = header.targetId;
    layout.localChatterId = ownId;
    // The target's nickname is filled in only when the target is in the room's chatter map.
    if (header.targetId != 0) {
        const auto target = open->chatters.find(static_cast<uint32_t>(header.targetId));
        if (target != open->chatters.end()) {
            layout.targetNickname = target->second.nickname;
        }
    }
    // The account, IPv4 address and MAC are added only for users whose role facts allow viewing
    // addresses. Bytes are taken lowest first, so for a four-byte array an ip of 0x0100A8C0 gives
    // 192, 168, 0, 1.
    if (mayViewAddresses(header.roomId)) {
        SpeakerDetails details;
        details.account = speaker.account;
        for (size_t i = 0; i < details.ipv4.size(); ++i) {
            details.ipv4[i] = static_cast<uint8_t>(speaker.ip >> (8 * i));
        }
        details.mac = speaker.mac;
        layout.details = details;
    }
    layout.useOwnStyle = bodyUsesOwnStyle(open->page->showsSenderStyles(), speaker.roleFlags);
    layout.style = header.style;
    layout.sections = std::move(parsed->sections);

    // kept.sections views the packet's bytes from kChatSectionsOffset onward, so it lives only as
    // long as the caller's packet. The nickname is taken from the header, not from the speaker
    // record that the layout uses.
    KeptChatMessage kept;
    kept.time = header.sendTime;
    kept.account = speaker.account;
    kept.nickname = header.nickname;
    kept.whisperToUser = toUser;
    kept.sections = packet.subspan(kChatSectionsOffset);
    kept.style = header.style;
    open->page->appendChatMessage(speaker.chatterId, layoutChatMessage(std::move(layout)), kept);
    if (open->page->displaying()) {
        open->page->scrollToEnd();
    }
    return true;
}

}  // namespace chat
