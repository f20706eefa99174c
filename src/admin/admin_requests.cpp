/*
 * Turns administration actions into packets: each public method builds one command value, or a
 * loop of them, and hands it to send, which serialises it with buildPacket and writes it through
 * the link. Kick and the notify commands first repeat the menu's role check against the link's
 * current role facts, so a right lost since the menu opened stops the action. Queries send first
 * and only then open the modal prompt, because the prompt runs a modal loop until the reply comes.
 * Passwords leave only as their MD5 digest.
 */
#include "admin/admin_requests.h"

#include "admin/rights_list.h"
#include "client/admin_dialog_slots.h"
#include "client/ports/prompt_port.h"
#include "platform/md5.h"
#include "protocol/commands/commands.h"
#include "util/byte_stream.h"
#include "util/text_codec.h"
#include "util/wire_text.h"

namespace chat {

namespace {

// isSelf compares the record's chatter id with the local user's own, which is what lets kick and
// mute refuse the user's own entry.
SelectedChatter selectedOf(const ChatterRecord& target, uint32_t ownChatterId) {
    return {target.chatterId == ownChatterId, target.roleFlags};
}

// Room ids are signed here but travel unsigned; the conversion keeps the bit pattern, so -1 goes
// out as 0xFFFFFFFF.
uint32_t wireRoom(int32_t roomId) {
    return static_cast<uint32_t>(roomId);
}

}  // namespace

template <class Command>
void AdminRequests::send(const Command& command) {
    // Every request takes this path: one command becomes one packet, handed to the link whole.
    const std::vector<uint8_t> packet = buildPacket(command);
    link_.send(packet);
}

// Callers send their request before this, since the prompt's modal loop handles the reply before
// the call returns.
void AdminRequests::waitForReply(PromptPort& prompts, const char* text) {
    prompts.showModalPrompt(text, true);
}

bool AdminRequests::mayRunChatterCommand(int command, int32_t roomId,
                                         const ChatterRecord& target) const {
    // The role facts are read from the link now, not taken from when the menu was built.
    return chat::mayRunChatterCommand(command, link_.roleFactsIn(roomId),
                                      selectedOf(target, link_.ownChatterId()));
}

bool AdminRequests::mayRunRoomCommand(int command, int32_t roomId) const {
    // The live account level goes separately because the notify commands test it instead of the
    // facts gathered earlier.
    return chat::mayRunRoomCommand(command, link_.roleFactsIn(roomId), link_.accountLevel());
}

// --- Chatter menu ---

bool AdminRequests::kick(int32_t roomId, const ChatterRecord& target) {
    // The role check comes before the question, so a user without the right is never asked.
    if (!mayRunChatterCommand(MenuCommand::kKick, roomId, target)) {
        return false;
    }
    if (!link_.messages().confirm(admin_text::kKickQuestion, tekna::MessageCaption::Warning,
                                  tekna::MessageIcon::Warning)) {
        // Cancel sends nothing and reports false.
        return false;
    }
    send(cmd::KickChatter{wireRoom(roomId), target.chatterId});
    return true;
}

void AdminRequests::resetNickname(int32_t roomId, const ChatterRecord& target) {
    // The whole record is copied, so every field but the nickname goes out unchanged.
    ChatterRecord renamed = target;
    const std::u16string account = gbkToUtf16(target.account);
    // The GBK account is converted to UTF-16 and cut at the length utf16PrefixLength allows within
    // kNicknameUnits - 1 units; a longer account keeps only its first units.
    renamed.nickname =
        account.substr(0, utf16PrefixLength(account, ChatterRecord::kNicknameUnits - 1));
    send(cmd::ResetNickname{wireRoom(roomId), renamed});
}

void AdminRequests::setAccountLevel(uint32_t chatterId, const std::string& account,
                                    uint32_t level) {
    send(cmd::SetAccountLevel{chatterId, account, level});
}

bool AdminRequests::mayGiveVip(const ChatterRecord& target) {
    // roleFlags must be exactly 0; a record with any single bit set, such as 0x20, is refused.
    if (target.roleFlags == 0) {
        return true;
    }
    link_.showCaptionedMessage(admin_text::kVipOnlyForPlainUsers, admin_text::kVipRefusalCaption,
                               tekna::MessageIcon::Error);
    return false;
}

void AdminRequests::giveVip(int32_t roomId, uint32_t hours, std::string_view gbkPassword,
                            const std::string& account) {
    cmd::GiveVip gift;
    gift.gift = VipGiftBlock{hours, wireRoom(roomId), md5(gbkPassword)};
    // The command carries a list of accounts; this gift always fills it with exactly one.
    gift.accounts = {account};
    send(gift);
}

void AdminRequests::queryRandomVip(int32_t roomId) {
    send(cmd::QueryRandomVip{wireRoom(roomId)});
    // This prompt uses the link's own port, not a dialog's, unlike the other queries.
    waitForReply(link_.prompts(), admin_text::kWaitForRandomVip);
}

void AdminRequests::setRandomVip(std::string_view gbkPassword, const RandomVipDraw& draw) {
    send(cmd::SetRandomVip{md5(gbkPassword), draw});
}

// --- Room limits ---

bool AdminRequests::queryRoomLimits(cmd::LimitKind kind, int32_t roomId, PromptPort& prompts) {
    // An open prompt means a query is already waiting; refusing keeps a second request and a
    // nested prompt from starting.
    if (prompts.promptOpen()) {
        return false;
    }
    send(cmd::QueryRoomLimits{kind, wireRoom(roomId)});
    waitForReply(prompts, admin_text::kWaitForServer);
    return true;
}

void AdminRequests::addRoomLimit(const cmd::AddRoomLimit& request) {
    send(request);
}

void AdminRequests::deleteRoomLimit(cmd::LimitKind kind, int32_t roomId,
                                    const cmd::LimitTarget& target) {
    send(cmd::DeleteRoomLimit{kind, wireRoom(roomId), target});
}

void AdminRequests::clearExpiredRoomLimits() {
    send(cmd::ClearExpiredRoomLimits{});
}

// --- Room settings, entry roles and texts ---

void AdminRequests::setRoomSettings(const RoomSettingBlock& settings) {
    send(cmd::SetRoomSettings{settings});
}

void AdminRequests::queryAllowedRoles(int32_t roomId, PromptPort& prompts) {
    send(cmd::QueryAllowedRoles{wireRoom(roomId)});
    waitForReply(prompts, admin_text::kWaitForServer);
}

void AdminRequests::setAllowedRoles(int32_t roomId, uint32_t allowLevel) {
    send(cmd::SetAllowedRoles{wireRoom(roomId), allowLevel});
}

void AdminRequests::setAnnouncement(int32_t roomId, const std::u16string& text) {
    send(cmd::SetAnnouncement{wireRoom(roomId), text});
}

void AdminRequests::setRollingMessage(int32_t roomId, uint32_t intervalSeconds,
                                      const std::u16string& text) {
    send(cmd::SetRollingMessage{wireRoom(roomId), intervalSeconds, text});
}

void AdminRequests::setSystemMessage(uint32_t intervalSeconds, const std::u16string& text) {
    send(cmd::SetSystemMessage{intervalSeconds, text});
}

bool AdminRequests::notifyServer(int menuCommand, int32_t roomId) {
    if (!mayRunRoomCommand(menuCommand, roomId)) {
        return false;
    }
    switch (menuCommand) {
        case MenuCommand::kNotifyRoomList:
            send(cmd::NotifyRoomListUpdated{});
            break;
        case MenuCommand::kNotifyKeywords:
            send(cmd::NotifyKeywordsUpdated{});
            break;
        case MenuCommand::kNotifyNickNames:
            send(cmd::NotifyNicknameKeywordsUpdated{});
            break;
        // Any other command sends nothing and shows no message.
        default:
            return false;
    }
    // Reached only after one of the three notices was sent.
    link_.showCaptionedMessage(admin_text::kNotifySent, "OK", tekna::MessageIcon::Information);
    return true;
}

// --- Owners, administrators and rights ---

void AdminRequests::queryRoomOwners(int32_t roomId, PromptPort& prompts) {
    send(cmd::QueryRoomOwners{wireRoom(roomId)});
    waitForReply(prompts, admin_text::kWaitForServer);
}

void AdminRequests::setRoomOwners(const RoomOwnerBlock& room,
                                  const std::vector<std::string>& owners) {
    send(cmd::SetRoomOwners{room, owners});
}

void AdminRequests::queryRoomAdmins(int32_t roomId, PromptPort& prompts) {
    send(cmd::QueryRoomAdmins{wireRoom(roomId)});
    waitForReply(prompts, admin_text::kWaitForServer);
}

void AdminRequests::changeRoomAdmins(int32_t roomId, const AdminListChanges& changes) {
    // All additions go out before any removal, one command per account; an account in both lists
    // is added and then removed.
    for (const std::string& account : changes.added) {
        send(cmd::AddRoomAdmin{wireRoom(roomId), account});
    }
    for (const std::string& account : changes.removed) {
        send(cmd::DeleteRoomAdmin{wireRoom(roomId), account});
    }
}

void AdminRequests::queryUserRights(int32_t roomId, const std::string& account,
                                    PromptPort& prompts) {
    send(cmd::QueryUserRights{wireRoom(roomId), account});
    waitForReply(prompts, admin_text::kWaitForServer);
}

void AdminRequests::setUserRights(const UserRightsBlock& lastReply, int32_t roomId,
                                  const std::vector<int32_t>& codes) {
    // A fresh list holding only this room: each code is granted for roomId, in the given order.
    RightsList rights;
    for (const int32_t code : codes) {
        rights.grant(code, roomId);
    }
    tekna::OutputByteStream stream;
    rights.write(stream);
    cmd::SetUserRights request;
    // The last reply's block is copied whole and only its room id is replaced, so the request
    // names whoever that reply was about.
    request.block = lastReply;
    request.block.roomId = wireRoom(roomId);
    request.rightsStream = stream.take();
    send(request);
}

}  // namespace chat
