#pragma once
// Administration links for tests. RecordingAdminLink: the local user's roles are set by the test,
// every packet sent is kept, boxes and questions are recorded, prompts return at once (or the
// test's own prompt port is used), and the dialog slots are its own. KeepingClientAdminLink: a
// chat client's link that keeps its packets.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "admin/admin_link.h"
#include "client/admin_dialog_slots.h"
#include "client/client_admin_link.h"
#include "client/ports/prompt_port.h"
#include "protocol/commands/layout.h"
#include "protocol/packet_header.h"
#include "support/recording_messages.h"

namespace chat::test {

class RecordingPrompts : public PromptPort {
  public:
    int showModalPrompt(const std::string& utf8Text, bool cancellable) override {
        shown.push_back(utf8Text + (cancellable ? " [cancel]" : ""));
        return kClosedByCloseAll;
    }
    void closeAllPrompts() override { open = false; }
    bool promptOpen() const override { return open; }

    std::vector<std::string> shown;
    bool open = false;  // stands for a prompt that still waits
};

// A prompt port of a window's own that records into the test's list (what a dialog gets for its
// prompts).
class ForwardingPrompts : public PromptPort {
  public:
    explicit ForwardingPrompts(RecordingPrompts& to) : to_(to) {}
    int showModalPrompt(const std::string& text, bool cancellable) override {
        return to_.showModalPrompt(text, cancellable);
    }
    void closeAllPrompts() override { to_.closeAllPrompts(); }
    bool promptOpen() const override { return to_.promptOpen(); }

  private:
    RecordingPrompts& to_;
};

// The packets of a recording link, with readers for tests.
struct SentPackets {
    std::vector<std::vector<uint8_t>> packets;

    std::vector<uint16_t> commands() const {
        std::vector<uint16_t> ids;
        for (const auto& packet : packets) {
            ids.push_back(PacketHeader::read(packet.data()).command);
        }
        return ids;
    }
    // The last packet, read as `Command`; none when it is another command or cannot be read.
    template <class Command>
    std::optional<Command> last() const {
        if (packets.empty()) {
            return std::nullopt;
        }
        ReadResult<Command> read = readPacket<Command>(packets.back());
        if (!read) {
            return std::nullopt;
        }
        return *std::move(read);
    }
};

class RecordingAdminLink : public AdminLink {
  public:
    void send(std::span<const uint8_t> packet) override {
        sent.packets.emplace_back(packet.begin(), packet.end());
    }
    RoomRoleFacts roleFactsIn(int32_t roomId) const override {
        return roomId == factsRoom ? facts : RoomRoleFacts{};
    }
    uint32_t accountLevel() const override { return level; }
    uint32_t ownChatterId() const override { return ownId; }
    tekna::MessageBoxPort& messages() override { return boxes; }
    void showCaptionedMessage(std::string_view text, std::string_view caption,
                              tekna::MessageIcon icon) override {
        captioned.push_back({std::string(text), std::string(caption), icon});
    }
    PromptPort& prompts() override { return prompts_ != nullptr ? *prompts_ : ownPrompts; }
    AdminDialogSlots& dialogSlots() override { return adminSlots; }
    const RoomRecord* roomRecord(int32_t roomId) const override {
        return static_cast<uint32_t>(roomId) == room.roomId ? &room : nullptr;
    }

    // Another prompt port (the real one in the window tests).
    void usePrompts(PromptPort& port) { prompts_ = &port; }

    struct Captioned {
        std::string text;
        std::string caption;
        tekna::MessageIcon icon;
    };

    RoomRoleFacts facts;  // in room `factsRoom`; nothing in other rooms
    int32_t factsRoom = 5;
    uint32_t level = 0;
    uint32_t ownId = 100;
    SentPackets sent;
    RecordingMessages boxes;
    RecordingPrompts ownPrompts;
    std::vector<Captioned> captioned;
    AdminDialogSlots adminSlots;
    RoomRecord room;  // the description of room `room.roomId`

  private:
    PromptPort* prompts_ = nullptr;
};

// The chat client's own link (its roles, rights, boxes and slots) with the packets kept instead of
// sent.
class KeepingClientAdminLink : public ClientAdminLink {
  public:
    using ClientAdminLink::ClientAdminLink;
    void send(std::span<const uint8_t> packet) override {
        sent.packets.emplace_back(packet.begin(), packet.end());
    }
    SentPackets sent;
};

}  // namespace chat::test
