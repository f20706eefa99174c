#pragma once
// AdminRequests: every administration request the program sends, built from plain values. The
// entries of the chatter menu and of the room menu are checked again when they run (the menu was
// built earlier; a right may have gone since), the actions that need no window (kick, reset
// nickname, the notices to the server) happen here whole, and the queries wait in the modal
// prompt until their reply arrives. The windows stay thin over it: they gather what the user
// typed and call one function.
//
// The queries wait in the prompt port they are given: a dialog's own, so that the prompt shows
// over the dialog and closes with it.
//
// Every function runs on the window thread. Functions that show a box or a prompt run a modal
// loop in which packets are handled: the caller's windows may be gone when they return.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/account_rules.h"
#include "admin/admin_link.h"
#include "protocol/commands/admin_blocks.h"
#include "protocol/commands/admin_limit_commands.h"
#include "protocol/commands/chatter_record.h"

namespace chat {

namespace admin_text {
inline constexpr const char* kWaitForServer = "正在与服务通讯，请稍候……";
inline constexpr const char* kWaitForRandomVip = "正在等待服务器响应，请稍候……";
inline constexpr std::string_view kKickQuestion = "是否确定要踢出此人？";
inline constexpr std::string_view kVipOnlyForPlainUsers = "普通用户才能赠与VIP";
inline constexpr std::string_view kVipRefusalCaption = "错误！";
inline constexpr std::string_view kNotifySent = "通知消息已发送到服务器！";
}  // namespace admin_text

class AdminRequests {
  public:
    explicit AdminRequests(AdminLink& link) : link_(link) {}
    AdminRequests(const AdminRequests&) = delete;
    AdminRequests& operator=(const AdminRequests&) = delete;

    AdminLink& link() { return link_; }
    AdminDialogSlots& dialogSlots() { return link_.dialogSlots(); }

    // --- Checks when a menu command runs ---

    // The chatter menu's check for `command` on `target` in the room, with the roles of now.
    bool mayRunChatterCommand(int command, int32_t roomId, const ChatterRecord& target) const;
    // The room menu's check for `command`, with the roles of now and the live account level.
    bool mayRunRoomCommand(int command, int32_t roomId) const;
    // The local user's roles in the room now (the windows decide what they offer from them).
    RoomRoleFacts roleFactsIn(int32_t roomId) const { return link_.roleFactsIn(roomId); }

    // --- Chatter menu ---

    // Kick: nothing for the local user's own entry or without the owner's role or the kick right
    // in the room; otherwise asks "是否确定要踢出此人？" ("警告", OK and Cancel, Cancel the
    // default) and sends command 21 on OK. True when it was sent.
    bool kick(int32_t roomId, const ChatterRecord& target);
    // Command 53 with a copy of the chatter's record whose nickname is its account (at most 11
    // UTF-16 units). The server announces the new nickname.
    void resetNickname(int32_t roomId, const ChatterRecord& target);
    // Command 48: the account as the chatter's record holds it (GBK) and the new level.
    void setAccountLevel(uint32_t chatterId, const std::string& account, uint32_t level);
    // The VIP gift's check: a chatter with any role flag is refused with "普通用户才能赠与VIP"
    // ("错误！", error icon) over the main window. True when the gift may go on.
    bool mayGiveVip(const ChatterRecord& target);
    // Command 59: `hours` of VIP for one account; the operation password (GBK) leaves only as
    // its MD5 digest.
    void giveVip(int32_t roomId, uint32_t hours, std::string_view gbkPassword,
                 const std::string& account);
    // Command 61, then the prompt "正在等待服务器响应，请稍候……" over the main window until
    // reply 62 (or Esc).
    void queryRandomVip(int32_t roomId);
    // Command 63 with the password's digest and the draw (its room id as reply 62 carried it).
    void setRandomVip(std::string_view gbkPassword, const RandomVipDraw& draw);

    // --- Room limits (the limits window and the mute and ban dialog) ---

    // Command 72, then the prompt in `prompts` until reply 73. Nothing while a prompt is open (a
    // query waits already); false then.
    bool queryRoomLimits(cmd::LimitKind kind, int32_t roomId, PromptPort& prompts);
    // Command 69.
    void addRoomLimit(const cmd::AddRoomLimit& request);
    // Command 74 naming one of account, MAC or IP range.
    void deleteRoomLimit(cmd::LimitKind kind, int32_t roomId, const cmd::LimitTarget& target);
    // Command 75: the server drops every restriction whose end has passed.
    void clearExpiredRoomLimits();

    // --- Room settings, entry roles and texts ---

    void setRoomSettings(const RoomSettingBlock& settings);            // 67
    void queryAllowedRoles(int32_t roomId, PromptPort& prompts);       // 88, then the prompt
    void setAllowedRoles(int32_t roomId, uint32_t allowLevel);         // 86; 0 lets everybody in
    void setAnnouncement(int32_t roomId, const std::u16string& text);  // 22; 511 characters
    // 41; interval in seconds, 0 shows the text once.
    void setRollingMessage(int32_t roomId, uint32_t intervalSeconds, const std::u16string& text);
    // 39; an empty text with interval 0 deletes the message.
    void setSystemMessage(uint32_t intervalSeconds, const std::u16string& text);
    // The room menu's notify entries: only a system administrator (by the live account level)
    // sends the header-only notice (35, 28, 51) and is told "通知消息已发送到服务器！" ("OK",
    // information icon). False, with nothing sent, for other commands and other users.
    bool notifyServer(int menuCommand, int32_t roomId);

    // --- Owners, administrators and rights ---

    void queryRoomOwners(int32_t roomId, PromptPort& prompts);  // 81, then the prompt
    // 83: the room (id, max people, name as shown) and the owners' accounts in order.
    void setRoomOwners(const RoomOwnerBlock& room, const std::vector<std::string>& owners);
    void queryRoomAdmins(int32_t roomId, PromptPort& prompts);  // 78, then the prompt
    // Command 84 for each added account, then 85 for each removed one.
    void changeRoomAdmins(int32_t roomId, const AdminListChanges& changes);
    // 80, then the prompt.
    void queryUserRights(int32_t roomId, const std::string& account, PromptPort& prompts);
    // 76: A and B and the account of the last reply 77, this room, and a rights stream holding
    // only this room with `codes` (just -1 when there are none).
    void setUserRights(const UserRightsBlock& lastReply, int32_t roomId,
                       const std::vector<int32_t>& codes);

  private:
    template <class Command>
    void send(const Command& command);
    static void waitForReply(PromptPort& prompts, const char* text);

    AdminLink& link_;
};

}  // namespace chat
