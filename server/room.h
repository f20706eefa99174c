#pragma once
// A chat room as the server holds it: its configuration (changed at run time by administration)
// and the chatters in it, connected users and demo bots alike.
#include <cstdint>
#include <map>
#include <string>

#include "packets.h"
#include "server_config.h"
#include "session.h"

namespace chatserver {

struct Member {
    chat::ChatterRecord record;
    Session* session = nullptr;  // null for a bot
    uint64_t arrival = 0;        // larger for later arrivals
};

struct Room {
    RoomConfig config;
    bool isPrivate = false;
    std::map<uint32_t, Member> members;  // by chatter id

    Member* find(uint32_t chatterId);
    bool isOwner(const std::string& account) const { return config.owners.contains(account); }
    // The room owner and room administrator flags of the account in this room.
    uint32_t roleFlagsOf(const std::string& account) const;
    // Sets the owner and administrator flags of every chatter here from the room's lists and
    // tells the room of each record that changed, so a chatter made administrator or owner while
    // inside sees it at once.
    void refreshRoleFlags();
    // The restriction of `kind` that holds for `record` now; null when none does.
    const RoomLimit* activeLimit(chat::cmd::LimitKind kind,
                                 const chat::ChatterRecord& record) const;
    // The human chatter who entered the room last; null when there is none.
    Member* newestHuman();

    // To every connected chatter of the room.
    void broadcast(const SharedPacket& packet) const;
    // To everybody (`targetId` 0), or to that chatter when it is here and connected.
    void sendTo(int32_t targetId, const SharedPacket& packet);
    SharedPacket chatterListPacket() const;
};

}  // namespace chatserver
