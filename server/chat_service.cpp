/*
 * Joins the service's parts around one shared ServerModel. open creates a Session whose received
 * packets come back to handle, and close logs the end, takes the chatter out of every room and
 * destroys the session. Until a session is Ready its packets go to Login. After that, each command
 * is offered first to ChatRooms and then to Administration, and a heartbeat needs neither.
 */
#include "chat_service.h"

namespace chatserver {

// Members are built in declaration order, so model_ exists before every part that keeps a
// reference to it, and rooms_, schedule_ and reload_ exist before administration_ takes them.
ChatService::ChatService(ServerConfig config, std::string configPath, LogFunction log)
    : model_(std::move(config), std::move(log)),
      bots_(model_),
      schedule_(model_, bots_),
      rooms_(model_, bots_),
      reload_(model_, std::move(configPath)),
      login_(model_),
      administration_(model_, rooms_, schedule_, reload_) {}

Session& ChatService::open(PacketSink& sink, uint32_t peerIp) {
    auto session = std::make_unique<Session>(
        [this](Session& s, std::span<const uint8_t> packet) { return handle(s, packet); }, sink,
        peerIp);
    // The reference is taken before the unique_ptr is moved into the map. The map, keyed by the
    // session's own address, owns the session until close erases it.
    Session& result = *session;
    model_.sessions[&result] = std::move(session);
    return result;
}

void ChatService::close(Session& session, const std::string& reason) {
    login_.logEnd(session, reason);
    // Leaving the rooms comes before erase, because erase destroys the session that room members
    // point to.
    rooms_.leaveAll(session);
    model_.sessions.erase(&session);
}

size_t ChatService::chattersIn(uint32_t roomId) const {
    auto it = model_.rooms.find(roomId);
    return it == model_.rooms.end() ? 0 : it->second.members.size();
}

bool ChatService::handle(Session& s, std::span<const uint8_t> packet) {
    if (s.stage() != Session::Stage::Ready)
        return login_.handle(s, packet);
    const uint16_t command = PacketHeader::read(packet.data()).command;
    try {
        if (command != static_cast<uint16_t>(chat::CommandId::Heartbeat) &&
            !rooms_.handle(s, command, packet) && !administration_.handle(s, command, packet)) {
            throw std::runtime_error("unknown command " + std::to_string(command));
        }
    } catch (const std::exception& e) {
        // A packet too short for its command, or an unknown command.
        return s.fail(e.what());
    }
    return true;
}

}  // namespace chatserver
