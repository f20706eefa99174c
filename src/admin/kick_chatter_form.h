#pragma once
// What the mute and ban dialog decides without its window: which fields it starts with and which
// of them may be edited in each of its four modes, and what its "确定" sends or why it refuses.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "admin/address_text.h"
#include "protocol/commands/admin_limit_commands.h"
#include "protocol/commands/chatter_record.h"
#include "protocol/commands/system_time.h"
#include "util/message_box_port.h"

namespace chat {

// Where the dialog was opened from, and so what it restricts.
enum class KickChatterMode {
    Chatter = 0,  // the chatter menu's mute entry: account, MAC and IP range of one chatter
    Account = 1,  // the limits window's account "添加"
    IpRange = 2,  // its IP "添加"
    Mac = 3,      // its MAC "添加"
};

enum class KickChatterField { Account, Mac, Ip };

// The dialog as it opens. IP and mask are wire u32 values.
struct KickChatterStart {
    SystemTime end;       // both pickers
    std::string account;  // GBK
    std::u16string macText;
    uint32_t ip = 0;
    uint32_t mask = 0;
    bool accountEnabled = false;
    bool macEnabled = false;
    bool ipEnabled = false;
    KickChatterField focus = KickChatterField::Account;
};

// Mode 0 fills the fields from the chatter: the account, the MAC as 12 digits, and the /24 range
// of the IP (its last octet 0). The limits window's modes start empty, the IP at 0.0.0.0; the mask
// is 255.255.255.0 in every mode. The end is `now` plus one hour (proposedLimitEnd).
KickChatterStart kickChatterStart(KickChatterMode mode, const ChatterRecord& chatter,
                                  const SystemTime& now);

// The dialog's fields when "确定" is pressed, read as they stand (disabled fields included).
struct KickChatterInput {
    SystemTime date;      // the date picker: year, month, day of week, day
    SystemTime time;      // the time picker: hour, minute
    std::string account;  // GBK, as typed
    std::u16string macText;
    uint32_t ip = 0;  // wire u32
    uint32_t mask = 0;
    bool forbidLogin = false;  // "禁止登录" checked, else "禁言"
};

struct KickChatterRefusal {
    KickChatterField field;  // gets the focus
    std::string_view text;
    tekna::MessageIcon icon;
    tekna::MessageCaption caption;
};

// The request to send (command 69), or why the dialog stays open: the MAC is checked first, then
// the IP range.
std::variant<cmd::AddRoomLimit, KickChatterRefusal> kickChatterRequest(
    uint32_t roomId, const KickChatterInput& input);

}  // namespace chat
