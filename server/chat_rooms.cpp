/*
 * Carries out a session's chat commands. handle decodes each packet and routes it to entering,
 * listing, leaving, chatting, private chat or a nickname change. Rooms live in the model's rooms
 * map. Each room's members map holds, per chatter id, a ChatterRecord and a session pointer that
 * may be null. Each session's user keeps the set of rooms it is in, and enter, leave and
 * privateChat keep that set in step with the members maps. Private rooms are made by privateChat,
 * left out of the counts, refused on entry and erased when their last member leaves.
 */
#include "chat_rooms.h"

#include "util/little_endian.h"
#include "util/text_codec.h"

namespace chatserver {

using chat::ChatterRecord;
using chat::CommandId;
namespace cmd = chat::cmd;

namespace {

// Strips code units 1 to 32 (controls and space) from both ends, while NUL and inner blanks stay.
// For example, u"  ab\t" becomes u"ab", and an all-blank name becomes empty.
std::u16string trimmed(const std::u16string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] >= 1 && text[first] <= 32)
        ++first;
    while (last > first && text[last - 1] >= 1 && text[last - 1] <= 32)
        --last;
    return text.substr(first, last - first);
}

uint8_t knownSex(uint8_t sex) {
    // Any byte other than 'M' or 'F' becomes 'U'.
    return sex == 'M' || sex == 'F' ? sex : 'U';
}

}  // namespace

bool ChatRooms::handle(Session& s, uint16_t command, std::span<const uint8_t> p) {
    switch (static_cast<CommandId>(command)) {
        case CommandId::RequestRoomChatterCounts:
            // Decoded only so that a malformed packet fails like the others. Its fields are not
            // used.
            readRequest<cmd::RequestRoomChatterCounts>(p);
            sendChatterCounts(s);
            return true;
        case CommandId::EnterRoom:
            enter(s, readRequest<cmd::EnterRoom>(p));
            return true;
        case CommandId::RequestRoomChatterList:
            sendChatterList(s, readRequest<cmd::RequestRoomChatterList>(p).roomId);
            return true;
        case CommandId::LeaveRoom:
            leaveOnRequest(s, readRequest<cmd::LeaveRoom>(p).roomId);
            return true;
        case CommandId::ChatMessage:
            chat(s, readRequest<cmd::ChatMessage>(p));
            return true;
        case CommandId::PrivateChatRequest:
            privateChat(s, readRequest<cmd::PrivateChatRequest>(p));
            return true;
        case CommandId::ChangeOwnChatterRecord:
            changeNickname(s, readRequest<cmd::ChangeOwnChatterRecord>(p));
            return true;
        default:
            return false;
    }
}

void ChatRooms::sendChatterCounts(Session& s) {
    cmd::RoomChatterCounts counts;
    for (const auto& [id, room] : model_.rooms) {
        if (room.isPrivate)
            continue;
        cmd::ChatterCountRecord record{};
        // The room id goes at offset 0 and the member count at offset 4, both little-endian. Room
        // 7 with 3 members gives 07 00 00 00 03 00 00 00.
        chat::storeLE(record.data(), id);
        chat::storeLE(record.data() + 4, static_cast<uint32_t>(room.members.size()));
        counts.counts.push_back(record);
    }
    s.send(packet(counts));
}

void ChatRooms::enter(Session& s, const cmd::EnterRoom& request) {
    Room* room = model_.findRoom(request.roomId);
    auto answer = [&](int32_t result, const std::string& reason) {
        s.send(packet(cmd::EnterRoomAnswer{request.roomId, result, chat::utf8ToGbk(reason)}));
    };
    if (!room || room->isPrivate)
        return answer(1, "没有这个房间");
    const Session::User& user = s.user();
    // Entering a room already entered answers success and changes nothing.
    if (user.rooms.contains(request.roomId))
        return answer(0, "");
    // Id, account, MAC, IP and role flags are overwritten by the server. From the client's record,
    // only fields such as the nickname and sex are kept.
    ChatterRecord record = request.record;
    record.chatterId = user.chatterId;
    record.account = user.account;
    record.mac = user.mac;
    record.ip = s.peerIp();
    record.roleFlags = user.level | room->roleFlagsOf(user.account);
    record.sex = knownSex(record.sex);
    const bool staff = user.isStaff();
    const std::u16string nickname = trimmed(record.nickname);
    // A blank nickname, or one catchesWord flags for a non-staff user, is replaced by the account
    // name cut to 11 code units.
    if (nickname.empty() || (!staff && model_.catchesWord(nickname, true))) {
        record.nickname = chat::gbkToUtf16(user.account).substr(0, 11);
    }
    // Staff, and the room's owners and administrators, who set the entry roles, always pass.
    const uint32_t entryRoles = room->config.entryRoles;
    const uint32_t alwaysIn = chat::AccountLevel::kStaff | chat::AccountLevel::kRoomOwner |
                              chat::AccountLevel::kRoomAdmin;
    // Entry roles of 0 mean the room is open to all. Otherwise the flags must share a bit with the
    // entry roles or with alwaysIn. A chatter with no role bits at all is refused with code 2.
    if (entryRoles != 0 && (record.roleFlags & (entryRoles | alwaysIn)) == 0) {
        return answer(2, "您的身份不允许进入本房间");
    }
    // The checks run in order and give codes 1 to 4. Staff skip the limit and capacity checks, so
    // they can enter a full room.
    if (!staff && room->activeLimit(cmd::LimitKind::ForbidLogin, record)) {
        return answer(3, "您已被禁止进入本房间");
    }
    const uint32_t maxPeople = room->config.settings.maxPeople;
    if (!staff && maxPeople != 0 && room->members.size() >= maxPeople) {
        return answer(4, "房间人数已满");
    }
    // arrivals_ is incremented on every entry, giving each member a rising arrival number.
    room->members[user.chatterId] = Member{record, &s, ++arrivals_};
    s.user().rooms.insert(request.roomId);
    model_.logAccount(s, "entered room " + std::to_string(request.roomId));
    answer(0, "");
    room->broadcast(packet(cmd::ChatterEntered{request.roomId, record}));
    s.send(packet(cmd::RoomSettings{room->config.settings}));
    if (!room->config.announcement.empty()) {
        s.send(packet(cmd::AnnouncementUpdated{request.roomId, room->config.announcement}));
    }
}

void ChatRooms::sendChatterList(Session& s, uint32_t roomId) {
    Room* room = model_.findRoom(roomId);
    // Only rooms the session has entered are listed, and anything else is ignored without a reply.
    if (!room || !s.user().rooms.contains(roomId))
        return;
    // The client asks once its room is open: a watcher's sign that the room is open.
    model_.logAccount(s, "asked for the chatters of room " + std::to_string(roomId));
    s.send(room->chatterListPacket());
    // Greeted only now: before its list a client does not know the bots and would drop their
    // words.
    if (const Member* self = room->find(s.user().chatterId))
        bots_.welcome(*room, self->record.nickname);
}

void ChatRooms::leaveOnRequest(Session& s, uint32_t roomId) {
    if (!s.user().rooms.contains(roomId))
        return;
    model_.logAccount(s, "left room " + std::to_string(roomId));
    leave(roomId, s.user().chatterId);
}

void ChatRooms::leave(uint32_t roomId, uint32_t chatterId) {
    Room* room = model_.findRoom(roomId);
    if (!room)
        return;
    // An unknown room or member makes this a no-op, so leaving twice does nothing more.
    auto it = room->members.find(chatterId);
    if (it == room->members.end())
        return;
    if (it->second.session)
        it->second.session->user().rooms.erase(roomId);
    room->members.erase(it);
    room->broadcast(packet(cmd::ChatterLeft{roomId, chatterId}));
    // Erasing the empty private room leaves `room` dangling, which is why nothing uses it after
    // this line.
    if (room->isPrivate && room->members.empty())
        model_.rooms.erase(roomId);
}

void ChatRooms::leaveAll(Session& s) {
    // Copied because leave erases from user.rooms while this loop runs.
    const std::set<uint32_t> rooms = s.user().rooms;
    for (uint32_t roomId : rooms)
        leave(roomId, s.user().chatterId);
}

void ChatRooms::chat(Session& s, cmd::ChatMessage message) {
    const uint32_t roomId = static_cast<uint32_t>(message.roomId);
    Room* room = model_.findRoom(roomId);
    Session::User& user = s.user();
    Member* speaker = room ? room->find(user.chatterId) : nullptr;
    // Only a member of the room may speak. Anyone else is refused about room 0.
    if (!speaker)
        return s.refuse(0, "您不在这个房间里");
    const bool staff = user.isStaff();
    if (!staff && room->activeLimit(cmd::LimitKind::Mute, speaker->record)) {
        return s.refuse(message.roomId, "您已被禁言，暂时不能发言");
    }
    const auto now = Session::Clock::now();
    const uint32_t interval = room->config.settings.speechIntervalMs;
    auto last = user.lastSpeech.find(roomId);
    // An interval of 0 means no limit, and the first message in a room always passes. With 2000
    // ms, messages at 0 and 1500 ms give accept and refuse, and at 2100 ms it is accepted again,
    // because only accepted messages update the time.
    if (!staff && interval != 0 && last != user.lastSpeech.end() &&
        now - last->second < std::chrono::milliseconds(interval)) {
        return s.refuse(message.roomId, "您发言太快了，请稍后再发");
    }
    user.lastSpeech[roomId] = now;
    // Speaker id and nickname come from the server, whatever the client sent.
    message.speakerId = static_cast<int32_t>(user.chatterId);
    message.nickname = speaker->record.nickname;
    const SharedPacket said = packet(message);
    // A targetId of 0 goes to the whole room. Otherwise the message goes only to the sender and
    // the target, and a missing target returns before the bots see it.
    if (message.targetId == 0) {
        room->broadcast(said);
    } else {
        Member* target = room->find(static_cast<uint32_t>(message.targetId));
        if (!target)
            return s.refuse(message.roomId, "对方已不在这个房间里");
        s.send(said);
        if (target->session)
            target->session->send(said);
    }
    // Bots get every accepted message, both room-wide and directed.
    bots_.answer(*room, message, *said);
}

void ChatRooms::privateChat(Session& s, const cmd::PrivateChatRequest& request) {
    Room* room = model_.findRoom(request.roomId);
    Member* self = room ? room->find(s.user().chatterId) : nullptr;
    // other is looked up only after self is found, so past the check below `room` is non-null.
    Member* other = self ? room->find(request.chatterId) : nullptr;
    auto refused = [&](const std::string& text) {
        s.send(packet(cmd::PrivateChatRefused{1, chat::utf8ToGbk(text)}));
    };
    // Also covers a missing room or a sender not in it, since other is then null.
    if (!other || other == self)
        return refused("对方不在这个房间里");
    if (room->isPrivate)
        return refused("私聊房间里不能再请求私聊");
    constexpr uint32_t kPrivileged = chat::AccountLevel::kStaff | chat::AccountLevel::kRoomOwner |
                                     chat::AccountLevel::kRoomAdmin;
    // At least one of the two must be staff, a room owner or a room administrator.
    if (((self->record.roleFlags | other->record.roleFlags) & kPrivileged) == 0) {
        return refused("您只能与客服、房主或房间管理员私聊");
    }
    if (!other->session)
        return refused("对方暂时不能私聊");
    const uint32_t privateId = nextPrivateRoomId_++;
    Room& privateRoom = model_.rooms[privateId];
    privateRoom.isPrivate = true;
    privateRoom.config.id = privateId;
    chat::RoomSettingBlock& settings = privateRoom.config.settings;
    settings.roomId = privateId;
    settings.maxCharacters = room->config.settings.maxCharacters;
    settings.allowPictures = room->config.settings.allowPictures;
    settings.maxPictures = room->config.settings.maxPictures;
    settings.allowCustomTextStyle = true;
    // Both members are copied from the source room with their records and sessions, and they stay
    // in that room as well.
    privateRoom.members[s.user().chatterId] = *self;
    privateRoom.members[request.chatterId] = *other;
    s.user().rooms.insert(privateId);
    other->session->user().rooms.insert(privateId);
    privateRoom.broadcast(packet(cmd::PrivateRoomCreated{privateId, self->record, other->record}));
}

void ChatRooms::changeNickname(Session& s, const cmd::ChangeOwnChatterRecord& request) {
    Room* room = model_.findRoom(request.roomId);
    Member* self = room ? room->find(s.user().chatterId) : nullptr;
    if (!self)
        return s.refuse(0, "您不在这个房间里");
    const int32_t roomId = static_cast<int32_t>(request.roomId);
    // Trimmed and checked as in enter, but refused rather than replaced. The stored name is the
    // trimmed one, without the 11-unit cut.
    const std::u16string nickname = trimmed(request.record.nickname);
    if (nickname.empty())
        return s.refuse(roomId, "昵称不能空");
    if (!s.user().isStaff() && model_.catchesWord(nickname, true))
        return s.refuse(roomId, "抱歉，您指定的昵称含有不雅或敏感词，请重新选择");
    self->record.nickname = nickname;
    self->record.sex = knownSex(request.record.sex);
    room->broadcast(packet(cmd::ChatterRecordChanged{self->record, request.roomId}));
}

}  // namespace chatserver
