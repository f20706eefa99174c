// The administration of accounts: account levels, VIP gifts and random VIP draws, room owners and
// administrators, and the rights granted in a room.
#include <algorithm>

#include "admin_handlers.h"
#include "util/byte_stream.h"
#include "util/text_codec.h"

namespace chatserver {

namespace cmd = chat::cmd;

namespace {

// False when no operation password digest is configured, so every request that needs the password
// is then refused. Otherwise the configured digest must equal the one the request carries.
bool operationPasswordMatches(const ServerModel& model, const Digest& digest) {
    return model.config.operationPasswordDigest && *model.config.operationPasswordDigest == digest;
}

// Shared by addAdmin and deleteAdmin. After the change it logs the action, sends the sender the
// room's administrator list through queryAdmins, and lastly calls refreshRoleFlags on the room.
void changeAdmin(AdminContext& c, const std::string& account, bool add) {
    // An empty account is refused with command 54 about the room, before the list or the log is
    // touched.
    if (account.empty())
        return c.refuse("帐号不能为空");
    if (add) {
        c.room->config.administrators.insert(account);
    } else {
        c.room->config.administrators.erase(account);
    }
    c.server.model.logAccount(c.sender, std::string(add ? "added" : "deleted") +
                                            " administrator \"" + chat::gbkToUtf8(account) +
                                            "\" in room " + std::to_string(c.roomId()));
    // The update is answered with a QueryRoomAdmins built from the room's id, so the sender gets
    // the same reply a query would give.
    queryAdmins(c, {c.room->config.id});
    c.room->refreshRoleFlags();
}

}  // namespace

// Replies with SetAccountLevelResult. Code 2 means the account is not in the configuration and
// code 0 means the level was changed. Code 1 comes only from refuseAccountLevel, when the rule
// turns the sender away.
void setAccountLevel(AdminContext& c, const cmd::SetAccountLevel& request) {
    auto result = [&](int32_t code, const std::string& text) {
        c.sender.send(packet(cmd::SetAccountLevelResult{code, chat::utf8ToGbk(text)}));
    };
    std::vector<AccountConfig>& accounts = c.server.model.config.accounts;
    auto account = std::find_if(accounts.begin(), accounts.end(), [&](const AccountConfig& a) {
        return a.account == request.account;
    });
    if (account == accounts.end())
        return result(2, "没有这个帐号");
    // Only the account-scope staff bits are edited; VIP stays as it was.
    constexpr uint32_t kScope = chat::AccountLevel::kAccountScope;
    // Bits of the requested level outside kScope are dropped, and bits of the old level inside
    // kScope are replaced. For example, with a mask of 0x0F, an old level of 0x31 and a requested
    // 0x0C, the result is 0x30 | 0x0C = 0x3C.
    c.server.model.setLevel(*account, (account->level & ~kScope) | (request.accountLevel & kScope));
    result(0, "");
}

// The refusal hook of the setAccountLevel rule. The client gets its usual result packet with code
// 1 instead of command 54.
void refuseAccountLevel(Session& sender, const std::string& utf8Text) {
    sender.send(packet(cmd::SetAccountLevelResult{1, chat::utf8ToGbk(utf8Text)}));
}

void giveVip(AdminContext& c, const cmd::GiveVip& request) {
    // A wrong password is refused with command 54 about the gift's room, and no VIP is granted.
    if (!operationPasswordMatches(c.server.model, request.gift.passwordDigest))
        return c.refuse("操作密码错误");
    c.server.model.grantVip(*c.room, request.gift.hours, request.accounts);
}

void queryRandomVip(AdminContext& c, const cmd::QueryRandomVip& request) {
    c.sender.send(packet(cmd::RandomVipSettings{c.server.schedule.randomVip(request.roomId)}));
}

void setRandomVip(AdminContext& c, const cmd::SetRandomVip& request) {
    if (!operationPasswordMatches(c.server.model, request.passwordDigest)) {
        // Code 2 is a wrong password, 0 is success and 1 comes from refuseRandomVip. Unlike the
        // account level result, these texts are UTF-16, not GBK.
        c.sender.send(packet(cmd::SetRandomVipResult{2, u"操作密码错误"}));
        return;
    }
    c.server.schedule.setRandomVip(request.draw);
    c.sender.send(packet(cmd::SetRandomVipResult{0, u"随机抽取VIP设置成功"}));
}

void refuseRandomVip(Session& sender, const std::string& utf8Text) {
    sender.send(packet(cmd::SetRandomVipResult{1, chat::utf8ToUtf16(utf8Text)}));
}

void queryOwners(AdminContext& c, const cmd::QueryRoomOwners& request) {
    cmd::RoomOwners reply;
    reply.room.roomId = request.roomId;
    reply.room.maxPeople = c.room->config.settings.maxPeople;
    reply.room.roomName = c.room->config.name;
    // The owners are kept in a std::set, so the list goes out sorted and without duplicates.
    reply.owners.assign(c.room->config.owners.begin(), c.room->config.owners.end());
    c.sender.send(packet(reply));
}

void setOwners(AdminContext& c, const cmd::SetRoomOwners& request) {
    // Replaces the whole owner set, and repeated names in the request collapse into one. maxPeople
    // is taken from the request here, whereas setRoomSettings always keeps the stored value.
    c.room->config.owners = std::set<std::string>(request.owners.begin(), request.owners.end());
    c.room->config.settings.maxPeople = request.room.maxPeople;
    c.sender.send(packet(cmd::Success{chat::utf8ToGbk("房主已设置")}));
    c.room->refreshRoleFlags();
}

void queryAdmins(AdminContext& c, const cmd::QueryRoomAdmins& request) {
    cmd::RoomAdmins reply;
    reply.roomId = request.roomId;
    for (const std::string& a : c.room->config.administrators)
        reply.admins[a] = chat::AccountLevel::kRoomAdmin;
    // Owners are written after administrators, so an account in both lists is reported as
    // kRoomOwner.
    for (const std::string& a : c.room->config.owners)
        reply.admins[a] = chat::AccountLevel::kRoomOwner;
    c.sender.send(packet(reply));
}

void addAdmin(AdminContext& c, const cmd::AddRoomAdmin& request) {
    changeAdmin(c, request.account, true);
}

void deleteAdmin(AdminContext& c, const cmd::DeleteRoomAdmin& request) {
    changeAdmin(c, request.account, false);
}

void queryRights(AdminContext& c, const cmd::QueryUserRights& request) {
    cmd::UserRights reply;
    reply.block.account = request.account;
    reply.block.roomId = request.roomId;
    // The stream is narrowed to the request's room. The SelfRights notice in setRights passes no
    // room instead.
    reply.rightsStream =
        c.server.model.rightsStream(request.account, static_cast<int32_t>(request.roomId));
    c.sender.send(packet(reply));
}

void setRights(AdminContext& c, const cmd::SetUserRights& request) {
    const std::string& account = request.block.account;
    if (account.empty())
        return c.refuse("帐号不能为空");
    const int32_t roomId = c.roomId();
    // The grant replaces the account's rights in this room only; known codes only.
    chat::RightsList granted;
    tekna::InputByteStream in(request.rightsStream);
    // The client's stream is parsed into its own list. Only that list's entry for the request's
    // room is used below.
    granted.read(in);
    // operator[] creates an empty entry for an account that held no rights yet.
    chat::RightsList& rights = c.server.model.config.rights[account];
    chat::RightsList updated;
    // Grants in every other room are copied over unchanged, so only this room's codes are
    // replaced.
    for (const auto& [grantRoom, codes] : rights.rooms()) {
        if (grantRoom == roomId)
            continue;
        for (int32_t code : codes)
            updated.grant(code, grantRoom);
    }
    // Codes the request names for other rooms are ignored. Codes outside
    // RoomProperties..ViewChatterAddress are dropped. With no entry for this room, the account
    // ends up with no rights here.
    if (auto codes = granted.rooms().find(roomId); codes != granted.rooms().end()) {
        for (int32_t code : codes->second) {
            if (code >= static_cast<int32_t>(chat::RoomRight::RoomProperties) &&
                code <= static_cast<int32_t>(chat::RoomRight::ViewChatterAddress))
                updated.grant(code, roomId);
        }
    }
    rights = updated;
    std::string codes;
    if (auto held = updated.rooms().find(roomId); held != updated.rooms().end()) {
        for (int32_t code : held->second)
            codes += " " + std::to_string(code);
    }
    c.server.model.logAccount(c.sender, "granted \"" + chat::gbkToUtf8(account) +
                                            "\" rights in room " + std::to_string(roomId) + ":" +
                                            (codes.empty() ? " none" : codes));
    c.sender.send(packet(cmd::Success{chat::utf8ToGbk("权限已设置")}));
    // An account that is online gets its full rights at once through SelfRights.
    if (Session* online = c.server.model.findOnline(account))
        online->send(packet(cmd::SelfRights{c.server.model.rightsStream(account, std::nullopt)}));
}

}  // namespace chatserver
