/*
 * Turns the mute and ban dialog's mode and a chatter record into the dialog's opening state. At
 * "确定" it turns the dialog's fields into either an add-limit request or a refusal that names the
 * field to focus.
 */
#include "admin/kick_chatter_form.h"

#include "admin/admin_time.h"

namespace chat {

namespace {

// 255.255.255.0, and the first three octets of an address.
constexpr uint32_t kClassCMask = 0x00FFFFFF;

}  // namespace

KickChatterStart kickChatterStart(KickChatterMode mode, const ChatterRecord& chatter,
                                  const SystemTime& now) {
    KickChatterStart start;
    start.end = proposedLimitEnd(now);
    start.mask = kClassCMask;
    // Mode 0 enables all three fields, and each of the limits window's modes enables only its own
    // field.
    start.accountEnabled = mode == KickChatterMode::Chatter || mode == KickChatterMode::Account;
    start.macEnabled = mode == KickChatterMode::Chatter || mode == KickChatterMode::Mac;
    start.ipEnabled = mode == KickChatterMode::Chatter || mode == KickChatterMode::IpRange;
    // Only mode 0 copies the chatter. The other modes keep an empty account and MAC and an IP of
    // 0.
    if (mode == KickChatterMode::Chatter) {
        start.account = chatter.account;
        const std::string mac = hexMac(chatter.mac);
        // The hex text is widened one character at a time into the UTF-16 field.
        start.macText.assign(mac.begin(), mac.end());
        start.ip = chatter.ip & kClassCMask;
    }
    switch (mode) {
        case KickChatterMode::IpRange:
            start.focus = KickChatterField::Ip;
            break;
        case KickChatterMode::Mac:
            start.focus = KickChatterField::Mac;
            break;
        case KickChatterMode::Chatter:
        case KickChatterMode::Account:
            start.focus = KickChatterField::Account;
            break;
    }
    return start;
}

std::variant<cmd::AddRoomLimit, KickChatterRefusal> kickChatterRequest(
    uint32_t roomId, const KickChatterInput& input) {
    const MacFromText mac = macFromText(input.macText);
    // A bad MAC is refused with no icon and an empty caption, and a bad range with the error icon.
    // The MAC is checked first, so input that is wrong in both shows only the MAC refusal.
    if (!mac.accepted()) {
        return KickChatterRefusal{KickChatterField::Mac, mac.refusal, tekna::MessageIcon::None,
                                  tekna::MessageCaption::Empty};
    }
    if (!ipRangeAccepted(input.ip, input.mask)) {
        return KickChatterRefusal{KickChatterField::Ip, kIpRangeRefusal, tekna::MessageIcon::Error,
                                  tekna::MessageCaption::None};
    }
    cmd::AddRoomLimit request;
    request.roomId = roomId;
    request.end = limitEndOf(input.date, input.time);
    // All four parts are sent, whichever fields were disabled.
    request.target = {input.account, mac.mac, input.ip, input.mask};
    request.kind = input.forbidLogin ? cmd::LimitKind::ForbidLogin : cmd::LimitKind::Mute;
    return request;
}

}  // namespace chat
