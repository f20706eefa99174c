// The room limits: mute and forbid login, by account, MAC address or IP range, until an end time.
#include <chrono>
#include <ctime>

#include "admin/room_limit.h"
#include "admin_handlers.h"
#include "util/byte_stream.h"
#include "util/local_time.h"

namespace chatserver {

namespace cmd = chat::cmd;

namespace {

// Two targets are the same only when all four fields match, so an account limit and an IP limit on
// the same chatter are separate entries.
bool sameTarget(const RoomLimit& a, const cmd::LimitTarget& b) {
    return a.account == b.account && a.mac == b.mac && a.ip == b.ip && a.mask == b.mask;
}

// Days since 30 December 1899, local time: the end times of the room limits stream.
double automationDate(std::time_t time) {
    const std::tm local = tekna::localTime(time);
    // Whole days come from the calendar date and the fraction from the time of day. For example, 1
    // January 1900 at 12:00 local time is 2 days after the epoch plus 43200/86400, giving 2.5.
    const auto day = std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                                           (local.tm_mon + 1) / local.tm_mday);
    const auto epoch = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    return static_cast<double>((day - epoch).count()) + seconds / 86400.0;
}

}  // namespace

void addLimit(AdminContext& c, const cmd::AddRoomLimit& request) {
    const auto& t = request.target;
    // At least one of account, MAC or IP is needed. A MAC of six zero bytes and an IP of 0 count
    // as absent.
    if (t.account.empty() && t.mac == std::array<uint8_t, 6>{} && t.ip == 0)
        return c.refuse("请指定帐号、MAC地址或IP地址");
    Room& room = *c.room;
    RoomLimit limit{request.kind,           t.account,          t.mac, t.ip,
                    t.ip != 0 ? t.mask : 0, toTime(request.end)};
    // An earlier limit of the same kind on the same target is removed first, so adding it again
    // updates the end time rather than duplicating it.
    std::erase_if(room.config.limits,
                  [&](const RoomLimit& l) { return l.kind == limit.kind && sameTarget(l, t); });
    room.config.limits.push_back(limit);
    if (limit.kind != cmd::LimitKind::ForbidLogin)
        return;
    // Ids are collected first because leave erases from room.members. Only non-staff members with
    // a session for whom activeLimit returns the new entry are removed.
    std::vector<uint32_t> banned;
    for (auto& [id, member] : room.members) {
        if (member.session && !member.session->user().isStaff() &&
            room.activeLimit(cmd::LimitKind::ForbidLogin, member.record) ==
                &room.config.limits.back()) {
            banned.push_back(id);
        }
    }
    for (uint32_t id : banned) {
        // RoomClosed is sent before leave, while the member and its session are still in the room.
        room.members[id].session->send(packet(cmd::RoomClosed{request.roomId}));
        c.server.rooms.leave(request.roomId, id);
    }
}

void queryLimits(AdminContext& c, const cmd::QueryRoomLimits& request) {
    auto limits = tekna::makeRef<chat::RoomLimit>(static_cast<int32_t>(request.roomId));
    for (const RoomLimit& limit : c.room->config.limits) {
        if (limit.kind != request.kind)
            continue;
        // A limit holding an account, a MAC and an IP range is written as up to three entries, all
        // with the same end.
        const double end = automationDate(limit.end);
        if (!limit.account.empty())
            limits->setAccount(limit.account, end);
        if (limit.mac != chat::MacAddress{})
            limits->setMac(limit.mac, end);
        if (limit.ip != 0)
            limits->setIpRange(chat::IpRange(limit.ip, limit.mask), end);
    }
    chat::RoomLimitList list;
    list.put(limits);
    tekna::OutputByteStream out;
    list.write(out);
    cmd::RoomLimits reply;
    reply.limitStream = out.take();
    c.sender.send(packet(reply));
}

void deleteLimit(AdminContext& c, const cmd::DeleteRoomLimit& request) {
    std::erase_if(c.room->config.limits, [&](const RoomLimit& l) {
        return l.kind == request.kind && sameTarget(l, request.target);
    });
}

void clearExpiredLimits(AdminContext& c, const cmd::ClearExpiredRoomLimits&) {
    const std::time_t now = std::time(nullptr);
    // Walks every room of the model. The rule is EachRoomWithRight, so allowedIn keeps only the
    // rooms where the sender may handle RoomBlackList. A limit ending exactly now counts as
    // expired.
    for (auto& [id, room] : c.server.model.rooms) {
        if (c.allowedIn(room))
            std::erase_if(room.config.limits, [&](const RoomLimit& l) { return l.end <= now; });
    }
}

}  // namespace chatserver
