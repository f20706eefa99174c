/*
 * Works on a room's members, which are keyed by chatter id. It finds a member, computes and
 * refreshes owner and administrator flags from the room's lists, matches active limits, finds the
 * newest connected chatter and sends packets. Bots have no session, so every send skips them.
 */
#include "room.h"

#include <ctime>

namespace chatserver {

Member* Room::find(uint32_t chatterId) {
    auto it = members.find(chatterId);
    return it == members.end() ? nullptr : &it->second;
}

uint32_t Room::roleFlagsOf(const std::string& account) const {
    uint32_t flags = 0;
    if (config.owners.contains(account))
        flags |= chat::AccountLevel::kRoomOwner;
    if (config.administrators.contains(account))
        flags |= chat::AccountLevel::kRoomAdmin;
    return flags;
}

void Room::refreshRoleFlags() {
    constexpr uint32_t kRoomFlags = chat::AccountLevel::kRoomOwner | chat::AccountLevel::kRoomAdmin;
    for (auto& [id, member] : members) {
        chat::ChatterRecord& record = member.record;
        // Keeps every other flag bit and replaces only the two room flags. For example, a record
        // with kRoomAdmin and other bits, whose account is now only an owner, ends up with
        // kRoomOwner and the same other bits.
        const uint32_t flags = (record.roleFlags & ~kRoomFlags) | roleFlagsOf(record.account);
        // A record whose flags are unchanged causes no packet.
        if (flags == record.roleFlags)
            continue;
        record.roleFlags = flags;
        broadcast(packet(chat::cmd::ChatterRecordChanged{record, config.id}));
    }
}

const RoomLimit* Room::activeLimit(chat::cmd::LimitKind kind,
                                   const chat::ChatterRecord& record) const {
    const std::time_t now = std::time(nullptr);
    for (const RoomLimit& limit : config.limits) {
        // Limits whose end is at or before now are skipped, and the first matching limit in
        // configuration order is returned.
        if (limit.kind != kind || limit.end <= now)
            continue;
        const bool byAccount = !limit.account.empty() && limit.account == record.account;
        // Each part of a limit counts only when that part is set in the limit. The address part
        // compares record.ip and limit.ip only in the bits set in mask.
        const bool byMac = limit.mac != std::array<uint8_t, 6>{} && limit.mac == record.mac;
        const bool byIp = limit.ip != 0 && (limit.ip & limit.mask) == (record.ip & limit.mask);
        if (byAccount || byMac || byIp)
            return &limit;
    }
    return nullptr;
}

Member* Room::newestHuman() {
    Member* newest = nullptr;
    for (auto& [id, member] : members) {
        // Only members with a session count. Because the comparison is strict, a tie in arrival
        // keeps the member found first in chatter-id order.
        if (member.session && (!newest || member.arrival > newest->arrival))
            newest = &member;
    }
    return newest;
}

void Room::broadcast(const SharedPacket& packet) const {
    for (const auto& [id, member] : members) {
        if (member.session)
            member.session->send(packet);
    }
}

void Room::sendTo(int32_t targetId, const SharedPacket& packet) {
    // A targetId of 0 means the whole room; a target that is absent or is a bot gets nothing, and
    // no error is raised.
    if (targetId == 0) {
        broadcast(packet);
    } else if (Member* target = find(static_cast<uint32_t>(targetId)); target && target->session) {
        target->session->send(packet);
    }
}

SharedPacket Room::chatterListPacket() const {
    chat::cmd::RoomChatterList list;
    list.roomId = config.id;
    for (const auto& [id, member] : members)
        list.chatters.push_back(member.record);
    // A crowded room's list can be large, so it goes through compressedWhenLarge, which throws
    // std::length_error if the list is still too large after compression.
    return compressedWhenLarge(chat::buildPacket(list));
}

}  // namespace chatserver
