// The administration of a room: kick, announcement, system and rolling messages, nickname reset,
// room settings and entry roles.
#include "admin_handlers.h"
#include "util/text_codec.h"

namespace chatserver {

namespace cmd = chat::cmd;
using chat::AccountLevel::kRoomAdmin;
using chat::AccountLevel::kRoomOwner;
using chat::AccountLevel::kStaff;

void kick(AdminContext& c, const cmd::KickChatter& request) {
    const Session::User& user = c.sender.user();
    Member* target = c.room->find(request.chatterId);
    // A chatter not in the room and the sender themself get the same refusal.
    if (!target || request.chatterId == user.chatterId)
        return c.refuse("对方已不在这个房间里");
    const uint32_t flags = target->record.roleFlags;
    // Staff and owners can never be kicked. A room administrator can be kicked only by the room's
    // owner or by staff.
    const bool protectedTarget =
        (flags & (kStaff | kRoomOwner)) != 0 ||
        ((flags & kRoomAdmin) != 0 && !c.room->isOwner(user.account) && !user.isStaff());
    if (protectedTarget)
        return c.refuse("不能踢出客服、管理员或房主");
    // A member can have no session. In that case only leave runs, with no notices sent.
    Session* kicked = target->session;
    c.server.model.logAccount(c.sender, "kicked chatter " + std::to_string(request.chatterId) +
                                            " out of room " + std::to_string(request.roomId));
    if (kicked) {
        kicked->send(packet(cmd::FailWithMessage{c.roomId(), u"您已被请出本房间"}));
        kicked->send(packet(cmd::RoomClosed{request.roomId}));
    }
    // Runs after the notices, which use the session pointer while the member is still listed.
    c.server.rooms.leave(request.roomId, request.chatterId);
}

void setAnnouncement(AdminContext& c, const cmd::SetAnnouncement& request) {
    c.room->config.announcement = request.text;
    c.room->broadcast(packet(cmd::AnnouncementUpdated{request.roomId, request.text}));
}

void setSystemMessage(AdminContext& c, const cmd::SetSystemMessage& request) {
    ServerConfig& config = c.server.model.config;
    config.systemMessage = request.text;
    config.systemMessageIntervalSeconds = request.intervalSeconds;
    // Stored in the server configuration and broadcast to everyone, because this rule is
    // server-wide and has no room.
    c.server.model.broadcastAll(packet(cmd::SystemMessage{request.intervalSeconds, request.text}));
}

void setRollingMessage(AdminContext& c, const cmd::SetRollingMessage& request) {
    c.room->config.rollingMessage = request.text;
    c.room->config.rollingIntervalSeconds = request.intervalSeconds;
    // The chatters in the room repeat it themselves from now on; everybody else learns it from
    // the room list, which their rooms start from when they enter later.
    c.room->broadcast(
        packet(cmd::RollingMessage{request.roomId, request.intervalSeconds, request.text}));
    c.server.model.broadcastAll(c.server.model.roomListPacket());
}

void resetNickname(AdminContext& c, const cmd::ResetNickname& request) {
    Member* target = c.room->find(request.record.chatterId);
    if (!target)
        return c.refuse("对方已不在这个房间里");
    // The request's record supplies only the chatter id. The nickname becomes the account name
    // converted to UTF-16, cut to 11 code units.
    target->record.nickname = chat::gbkToUtf16(target->record.account).substr(0, 11);
    c.room->broadcast(packet(cmd::ChatterRecordChanged{target->record, request.roomId}));
}

void setRoomSettings(AdminContext& c, const cmd::SetRoomSettings& request) {
    chat::RoomSettingBlock settings = request.settings;
    // blockSize is forced to kSize, whatever the client sent.
    settings.blockSize = chat::RoomSettingBlock::kSize;
    settings.maxPeople = c.room->config.settings.maxPeople;  // not editable by the client
    c.room->config.settings = settings;
    c.room->broadcast(packet(cmd::RoomSettings{settings}));
}

void setAllowedRoles(AdminContext& c, const cmd::SetAllowedRoles& request) {
    c.room->config.entryRoles = request.allowLevel;
    // Answers with the new roles by reusing queryAllowedRoles.
    queryAllowedRoles(c, {request.roomId});
}

void queryAllowedRoles(AdminContext& c, const cmd::QueryAllowedRoles& request) {
    c.sender.send(packet(cmd::AllowedRoles{request.roomId, c.room->config.entryRoles}));
}

}  // namespace chatserver
