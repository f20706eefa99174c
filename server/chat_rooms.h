#pragma once
// Rooms and the chat exchange: chatter counts, entering (with its checks: entry roles, forbid-login
// limits, a full room), the chatter list, leaving, chat messages to the room or whispered (mute
// limits and the speech interval), private rooms and nickname changes.
#include <cstdint>
#include <span>

#include "demo_bots.h"
#include "server_model.h"

namespace chatserver {

class ChatRooms {
  public:
    ChatRooms(ServerModel& model, DemoBots& bots) : model_(model), bots_(bots) {}

    // Handles the request when it is a room or chat request; false when it is not one. Throws
    // std::runtime_error for a packet that does not hold its request.
    bool handle(Session& session, uint16_t command, std::span<const uint8_t> packet);

    // The chatter leaves the room; the others are told. An emptied private room is gone.
    void leave(uint32_t roomId, uint32_t chatterId);
    // The user of a closing connection leaves every room.
    void leaveAll(Session& session);

  private:
    void sendChatterCounts(Session& s);
    void enter(Session& s, const chat::cmd::EnterRoom& request);
    void sendChatterList(Session& s, uint32_t roomId);
    void leaveOnRequest(Session& s, uint32_t roomId);
    void chat(Session& s, chat::cmd::ChatMessage message);
    void privateChat(Session& s, const chat::cmd::PrivateChatRequest& request);
    void changeNickname(Session& s, const chat::cmd::ChangeOwnChatterRecord& request);

    ServerModel& model_;
    DemoBots& bots_;
    uint64_t arrivals_ = 0;
    uint32_t nextPrivateRoomId_ = kFirstPrivateRoomId;
};

}  // namespace chatserver
