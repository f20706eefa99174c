#pragma once
// The parts of the administration: who may make a request (AdminRule), what a handler works with
// (AdminContext), and the handlers, one per request, grouped by what they administer. The table
// in administration.cpp joins each request to its rule and handler.
#include <string>

#include "admin/rights_list.h"
#include "chat_rooms.h"
#include "config_reload.h"
#include "schedule.h"
#include "server_model.h"

namespace chatserver {

inline constexpr const char* kNoRight = "您没有执行此操作的权限";
inline constexpr const char* kNoRoom = "没有这个房间";

// Who may make an administration request. The room rules need the request's room to exist
// (else command 54 "没有这个房间" about no room); a request without the right is refused about
// its room (the server-wide rules: about no room).
struct AdminRule {
    enum class Who {
        AnyoneInRoom,       // anybody
        RoomRight,          // staff, the room's owner, or who holds `right` in the room
        RoomOwner,          // the room's owner or a system administrator
        SystemAdminInRoom,  // a system administrator
        Staff,              // server-wide: customer service or a system administrator
        SystemAdmin,        // server-wide: a system administrator
        EachRoomWithRight,  // server-wide: the handler acts in the rooms where `right` holds
    };
    // How a request without the right is refused when not with command 54.
    using Refusal = void (*)(Session& sender, const std::string& utf8Text);

    Who who = Who::SystemAdmin;
    chat::RoomRight right{};
    Refusal refusal = nullptr;
};

// The units that administration requests change.
struct AdminServices {
    ServerModel& model;
    ChatRooms& rooms;
    Schedule& schedule;
    ConfigReload& reload;
};

// One administration request at work.
struct AdminContext {
    AdminServices& server;
    Session& sender;
    Room* room;  // the request's room for a room rule; null for a server-wide one
    const AdminRule& rule;

    int32_t roomId() const { return room ? static_cast<int32_t>(room->config.id) : 0; }
    // Command 54 about the request's room.
    void refuse(const std::string& utf8Text) const { sender.refuse(roomId(), utf8Text); }
    // For EachRoomWithRight: whether the sender may administer `room`.
    bool allowedIn(const Room& room) const;
};

// Staff, the room's owner, or a holder of `right` in the room.
bool mayAdminister(const ServerModel& model, const Session::User& user, const Room& room,
                   chat::RoomRight right);

// Rooms: kick, announcement, system and rolling messages, nickname reset, settings, entry roles.
void kick(AdminContext& c, const chat::cmd::KickChatter& request);
void setAnnouncement(AdminContext& c, const chat::cmd::SetAnnouncement& request);
void setSystemMessage(AdminContext& c, const chat::cmd::SetSystemMessage& request);
void setRollingMessage(AdminContext& c, const chat::cmd::SetRollingMessage& request);
void resetNickname(AdminContext& c, const chat::cmd::ResetNickname& request);
void setRoomSettings(AdminContext& c, const chat::cmd::SetRoomSettings& request);
void setAllowedRoles(AdminContext& c, const chat::cmd::SetAllowedRoles& request);
void queryAllowedRoles(AdminContext& c, const chat::cmd::QueryAllowedRoles& request);

// Room limits: mute and forbid login.
void addLimit(AdminContext& c, const chat::cmd::AddRoomLimit& request);
void queryLimits(AdminContext& c, const chat::cmd::QueryRoomLimits& request);
void deleteLimit(AdminContext& c, const chat::cmd::DeleteRoomLimit& request);
void clearExpiredLimits(AdminContext& c, const chat::cmd::ClearExpiredRoomLimits& request);

// Accounts: levels, VIP, room owners and administrators, rights.
void setAccountLevel(AdminContext& c, const chat::cmd::SetAccountLevel& request);
void refuseAccountLevel(Session& sender, const std::string& utf8Text);
void giveVip(AdminContext& c, const chat::cmd::GiveVip& request);
void queryRandomVip(AdminContext& c, const chat::cmd::QueryRandomVip& request);
void setRandomVip(AdminContext& c, const chat::cmd::SetRandomVip& request);
void refuseRandomVip(Session& sender, const std::string& utf8Text);
void queryOwners(AdminContext& c, const chat::cmd::QueryRoomOwners& request);
void setOwners(AdminContext& c, const chat::cmd::SetRoomOwners& request);
void queryAdmins(AdminContext& c, const chat::cmd::QueryRoomAdmins& request);
void addAdmin(AdminContext& c, const chat::cmd::AddRoomAdmin& request);
void deleteAdmin(AdminContext& c, const chat::cmd::DeleteRoomAdmin& request);
void queryRights(AdminContext& c, const chat::cmd::QueryUserRights& request);
void setRights(AdminContext& c, const chat::cmd::SetUserRights& request);

// The three reload notices.
template <class Notice>
void reloadLists(AdminContext& c, const Notice&) {
    c.server.reload.reload(c.sender);
}

}  // namespace chatserver
