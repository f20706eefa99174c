/*
 * Dispatches administration commands. handle looks each command up in a table built once, where
 * every entry pairs an AdminRule with a run function generated for one handler. run decodes the
 * packet into the handler's request type, finds the room the request names through roomOf, and
 * passes both to admitted. admitted applies the rule and sends the refusal. Only when the rule
 * lets the request through does run build an AdminContext and call the handler. The request type
 * and its command id are deduced from the handler's parameter, so a new request needs only a
 * handler and a table line.
 */
#include "administration.h"

#include <map>
#include <optional>

namespace chatserver {

using chat::CommandId;
using chat::RoomRight;
using Who = AdminRule::Who;
namespace cmd = chat::cmd;

namespace {

// The room a request is about, wherever its layout keeps it; none for a server-wide request.
template <class Request>
std::optional<uint32_t> roomOf(const Request& request) {
    // The checks run in this order, and the first layout that has a roomId wins. A request with no
    // room field counts as server-wide and gives nullopt.
    if constexpr (requires { request.roomId; })
        return request.roomId;
    else if constexpr (requires { request.settings.roomId; })
        return request.settings.roomId;
    else if constexpr (requires { request.block.roomId; })
        return request.block.roomId;
    else if constexpr (requires { request.room.roomId; })
        return request.room.roomId;
    else if constexpr (requires { request.gift.roomId; })
        return request.gift.roomId;
    else
        return std::nullopt;
}

// Whether the rule lets the sender make the request; refuses it otherwise. For a room rule,
// `room` becomes the request's room.
bool admitted(ServerModel& model, Session& sender, const AdminRule& rule,
              std::optional<uint32_t> roomId, Room*& room) {
    const Session::User& user = sender.user();
    // Returns false so callers can write allowed || refused(...). A rule's refusal hook replaces
    // command 54 and ignores the room.
    auto refused = [&](int32_t aboutRoom) {
        if (rule.refusal) {
            rule.refusal(sender, kNoRight);
        } else {
            sender.refuse(aboutRoom, kNoRight);
        }
        return false;
    };
    // Server-wide rules are decided before any room lookup. EachRoomWithRight lets everyone
    // through and leaves room null, and the handler then checks each room through allowedIn.
    switch (rule.who) {
        case Who::Staff:
            return user.isStaff() || refused(0);
        case Who::SystemAdmin:
            return user.isSystemAdmin() || refused(0);
        case Who::EachRoomWithRight:
            return true;
        default:
            break;
    }
    // A room rule whose request names no room, or an unknown room, gets the no-room refusal about
    // room 0.
    room = roomId ? model.findRoom(*roomId) : nullptr;
    if (!room) {
        sender.refuse(0, kNoRoom);
        return false;
    }
    bool allowed = false;
    switch (rule.who) {
        case Who::AnyoneInRoom:
            allowed = true;
            break;
        case Who::RoomRight:
            allowed = mayAdminister(model, user, *room, rule.right);
            break;
        case Who::RoomOwner:
            allowed = user.isSystemAdmin() || room->isOwner(user.account);
            break;
        // Only SystemAdminInRoom reaches here, because the first switch returned for every
        // server-wide value.
        default:  // Who::SystemAdminInRoom
            allowed = user.isSystemAdmin();
            break;
    }
    return allowed || refused(static_cast<int32_t>(room->config.id));
}

using Run = void (*)(AdminServices& server, Session& sender, const AdminRule& rule,
                     std::span<const uint8_t> packet);

// Declared but never defined. It is used only inside decltype, to take the request type from a
// handler's parameter.
template <class Request>
Request requestOf(void (*)(AdminContext&, const Request&));

// Reads the request of `handler`, checks it against the rule, hands it on.
template <auto handler>
void run(AdminServices& server, Session& sender, const AdminRule& rule,
         std::span<const uint8_t> packet) {
    using Request = decltype(requestOf(handler));
    // Decoding comes before the rule check, so a packet that does not hold its request fails here
    // even for a sender without rights.
    const Request request = readRequest<Request>(packet);
    Room* room = nullptr;
    if (!admitted(server.model, sender, rule, roomOf(request), room))
        return;
    AdminContext context{server, sender, room, rule};
    handler(context, request);
}

struct Entry {
    AdminRule rule;
    Run run;
};

// A line of the table: the command of the handler's request, the rule, the handler.
template <auto handler>
std::pair<const CommandId, Entry> entry(AdminRule rule) {
    using Request = decltype(requestOf(handler));
    // Each handler's request type supplies its own kId. The three reloadLists instances differ in
    // Notice, so each gets its own command.
    return {Request::kId, {rule, run<handler>}};
}

constexpr AdminRule anyoneInRoom() {
    return {Who::AnyoneInRoom};
}
constexpr AdminRule roomRight(RoomRight right) {
    return {Who::RoomRight, right};
}
constexpr AdminRule roomOwner() {
    return {Who::RoomOwner};
}
constexpr AdminRule systemAdminInRoom() {
    return {Who::SystemAdminInRoom};
}
constexpr AdminRule staff() {
    return {Who::Staff};
}
// The only maker that sets a refusal hook, used by setAccountLevel and setRandomVip.
constexpr AdminRule systemAdmin(AdminRule::Refusal refusal = nullptr) {
    return {Who::SystemAdmin, {}, refusal};
}
constexpr AdminRule eachRoomWithRight(RoomRight right) {
    return {Who::EachRoomWithRight, right};
}

// Every administration request: its handler (whose parameter names the request) and who may make
// it.
const std::map<CommandId, Entry>& table() {
    // A function-local static, built on the first call and shared by all later lookups.
    static const std::map<CommandId, Entry> entries = {
        // Rooms
        entry<kick>(roomRight(RoomRight::KickChatter)),
        entry<setAnnouncement>(roomRight(RoomRight::RoomAffiche)),
        entry<setSystemMessage>(staff()),
        entry<setRollingMessage>(roomRight(RoomRight::RoomPeriodInfo)),
        entry<resetNickname>(roomRight(RoomRight::ResetNickName)),
        entry<setRoomSettings>(roomRight(RoomRight::RoomProperties)),
        entry<setAllowedRoles>(roomRight(RoomRight::RoomAccessRoles)),
        entry<queryAllowedRoles>(anyoneInRoom()),
        // Room limits
        entry<addLimit>(roomRight(RoomRight::RoomBlackList)),
        entry<queryLimits>(roomRight(RoomRight::RoomBlackList)),
        entry<deleteLimit>(roomRight(RoomRight::RoomBlackList)),
        entry<clearExpiredLimits>(eachRoomWithRight(RoomRight::RoomBlackList)),
        // Accounts
        entry<setAccountLevel>(systemAdmin(refuseAccountLevel)),
        entry<giveVip>(systemAdminInRoom()),
        entry<queryRandomVip>(systemAdmin()),
        entry<setRandomVip>(systemAdmin(refuseRandomVip)),
        entry<queryOwners>(roomOwner()),
        entry<setOwners>(systemAdminInRoom()),
        entry<queryAdmins>(anyoneInRoom()),
        entry<addAdmin>(roomOwner()),
        entry<deleteAdmin>(roomOwner()),
        entry<queryRights>(roomOwner()),
        entry<setRights>(roomOwner()),
        // Reloading the configuration file
        entry<reloadLists<cmd::NotifyKeywordsUpdated>>(staff()),
        entry<reloadLists<cmd::NotifyRoomListUpdated>>(staff()),
        entry<reloadLists<cmd::NotifyNicknameKeywordsUpdated>>(staff()),
    };
    return entries;
}

}  // namespace

bool mayAdminister(const ServerModel& model, const Session::User& user, const Room& room,
                   RoomRight right) {
    // Staff and the room's owners pass for any right. Anyone else needs an entry in the rights
    // configuration that holds `right` for this room's id.
    if (user.isStaff() || room.isOwner(user.account))
        return true;
    auto account = model.config.rights.find(user.account);
    return account != model.config.rights.end() &&
           account->second.has(right, static_cast<int32_t>(room.config.id));
}

// Uses the rule's own right, which is RoomBlackList for clearExpiredLimits.
bool AdminContext::allowedIn(const Room& candidate) const {
    return mayAdminister(server.model, sender.user(), candidate, rule.right);
}

bool Administration::handle(Session& session, uint16_t command, std::span<const uint8_t> packet) {
    const auto& entries = table();
    const auto entry = entries.find(static_cast<CommandId>(command));
    // An unknown command returns false without reading the packet.
    if (entry == entries.end())
        return false;
    entry->second.run(services_, session, entry->second.rule, packet);
    return true;
}

}  // namespace chatserver
