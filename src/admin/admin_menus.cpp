/*
 * Builds the chatter and room-settings context menus by copying fixed templates, removing items
 * that the local user's roles and rights do not allow, greying items that do not apply to the
 * clicked chatter, and dropping leftover separators. mayRunChatterCommand and mayRunRoomCommand
 * check a command again from role facts given at run time, and the room check reads a separately
 * passed account level for the notify commands.
 */
#include "admin/admin_menus.h"

#include <algorithm>
#include <array>
#include <utility>

#include "admin/account_level.h"
#include "util/text_codec.h"

namespace chat {

namespace {

using namespace MenuCommand;

constexpr MenuItem kSeparator{};

// Built once on first use; callers copy it and edit the copy.
const std::vector<MenuItem>& chatterMenuTemplate() {
    static const std::vector<MenuItem> items{
        {kPrivateChat, "请求私聊(&P)"},
        kSeparator,
        {kFilterChatter, kFilterChatterText},
        {kChatterHistory, "查看此人历史消息(&H)"},
        {kRoomHistory, "查看全部历史消息(&A)"},
        kSeparator,
        {kKick, "踢出此人(&K)..."},
        {kMute, "对用户禁言(&S)"},
        {kDetails, "查看详细信息(&I)"},
        {kRightsManagement, "权限管理(&M)..."},
        {kResetNickName, "重置此人昵称(&N)"},
        kSeparator,
        {kVipGift, "赠与临时VIP(&V)"},
        {kRandomVip, "服务端随机抽取VIP"},
    };
    return items;
}

const std::vector<MenuItem>& roomSettingsMenuTemplate() {
    static const std::vector<MenuItem> items{
        {kRoomProperties, "房间基本属性设置(&S)..."},
        {kRoomLimits, "房间黑名单限制(&L)..."},
        {kAccessRoles, "房间角色设置(&R)..."},
        {kAffiche, "房间公告(&A)..."},
        {kPeriodInfo, "房间滚动消息(&P)..."},
        kSeparator,
        {kRoomAdmins, "房间管理员(&M)..."},
        {kRoomOwners, "房主管理(&O)..."},
        kSeparator,
        {kSystemMessage, "全服系统消息(&F)..."},
        kSeparator,
        {kNotifyRoomList, "通知服务器：房间列表已更新(&N)"},
        {kNotifyKeywords, "通知服务器：聊天过滤关键词已更新(&C)"},
        {kNotifyNickNames, "通知服务器：非法昵称关键词已更新(&K)"},
    };
    return items;
}

// The five room items and the right an administrator needs for each.
constexpr std::array<std::pair<int, RoomRight>, 5> kRoomItemRights{{
    {kRoomProperties, RoomRight::RoomProperties},
    {kRoomLimits, RoomRight::RoomBlackList},
    {kAccessRoles, RoomRight::RoomAccessRoles},
    {kAffiche, RoomRight::RoomAffiche},
    {kPeriodInfo, RoomRight::RoomPeriodInfo},
}};

void remove(std::vector<MenuItem>& items, int id) {
    std::erase_if(items, [id](const MenuItem& item) { return item.id == id; });
}

MenuItem* find(std::vector<MenuItem>& items, int id) {
    const auto at = std::find_if(items.begin(), items.end(),
                                 [id](const MenuItem& item) { return item.id == id; });
    return at == items.end() ? nullptr : &*at;
}

// An item already removed is skipped; passing false clears the grey.
void grey(std::vector<MenuItem>& items, int id, bool greyed = true) {
    if (MenuItem* item = find(items, id)) {
        item->greyed = greyed;
    }
}

void removeTrailingSeparators(std::vector<MenuItem>& items) {
    while (!items.empty() && items.back().isSeparator()) {
        items.pop_back();
    }
}

// No separator first, last or after another one.
void tidySeparators(std::vector<MenuItem>& items) {
    // Example: separator, A, separator, separator, B, separator gives A, separator, B.
    std::vector<MenuItem> tidy;
    for (const MenuItem& item : items) {
        if (item.isSeparator() && (tidy.empty() || tidy.back().isSeparator())) {
            continue;
        }
        tidy.push_back(item);
    }
    removeTrailingSeparators(tidy);
    items = std::move(tidy);
}

bool anyRole(const RoomRoleFacts& me, uint32_t targetFlags) {
    using namespace AccountLevel;
    // False only when neither the user nor the target holds any of the four roles.
    return me.mySys || me.myCS || me.myOwner || me.myAdmin ||
           (targetFlags & (kSystemAdmin | kCustomerService | kRoomOwner | kRoomAdmin)) != 0;
}

bool mayKick(const RoomRoleFacts& me, uint32_t targetFlags) {
    using namespace AccountLevel;
    // System administrators, customer service, owners and room administrators are protected; an
    // owner may still kick a target whose flags include the room administrator bit, even if other
    // protected bits are set too.
    const bool protectedTarget =
        (targetFlags & (kSystemAdmin | kCustomerService | kRoomOwner | kRoomAdmin)) != 0;
    return !protectedTarget || (me.myOwner && (targetFlags & kRoomAdmin) != 0);
}

bool ownerOrAdminWith(const RoomRoleFacts& me, RoomRight right) {
    // Owners have every room right; administrators need the right itself.
    return me.myOwner || (me.myAdmin && me.has(right));
}

}  // namespace

RoomRoleFacts RoomRoleFacts::of(uint32_t accountLevel, uint32_t ownRoomFlags,
                                const RightsList& rights, int32_t roomId) {
    RoomRoleFacts facts;
    facts.mySys = (accountLevel & AccountLevel::kSystemAdmin) != 0;
    facts.myCS = (accountLevel & AccountLevel::kCustomerService) != 0;
    facts.myOwner = (ownRoomFlags & AccountLevel::kRoomOwner) != 0;
    facts.myAdmin = (ownRoomFlags & AccountLevel::kRoomAdmin) != 0;
    // A room without an entry in the rights list leaves rights as default-constructed.
    if (const auto room = rights.rooms().find(roomId); room != rights.rooms().end()) {
        facts.rights = room->second;
    }
    return facts;
}

bool RoomRoleFacts::canViewAddresses() const {
    return mySys || myCS || myOwner || has(RoomRight::ViewChatterAddress);
}

std::vector<MenuItem> chatterMenu(const RoomRoleFacts& me, const ClickedChatter& chatter,
                                  bool isPrivateRoom) {
    std::vector<MenuItem> items = chatterMenuTemplate();
    if (!me.mySys) {
        remove(items, kRightsManagement);
        remove(items, kVipGift);
        remove(items, kRandomVip);
    }
    // Owners keep kick, reset nickname, mute and details whatever their rights; this matches
    // canViewAddresses, which counts owners too.
    if (!me.myOwner) {
        if (!me.has(RoomRight::KickChatter)) {
            remove(items, kKick);
        }
        if (!me.has(RoomRight::ResetNickName)) {
            remove(items, kResetNickName);
        }
        if (!me.has(RoomRight::RoomBlackList)) {
            remove(items, kMute);
        }
        if (!me.mySys && !me.myCS && !chatter.isSelf && !me.has(RoomRight::ViewChatterAddress)) {
            remove(items, kDetails);
        }
    }
    // For the user's own entry the items stay visible but greyed.
    if (chatter.isSelf) {
        for (const int id : {kKick, kFilterChatter, kPrivateChat, kResetNickName, kMute}) {
            grey(items, id);
        }
    } else {
        // Greyed in a private room, or when neither side holds any role.
        grey(items, kPrivateChat, isPrivateRoom || !anyRole(me, chatter.flags));
        const bool kick = mayKick(me, chatter.flags);
        grey(items, kKick, !kick);
        // Also greyed when the nickname, converted to GBK, already equals the account.
        grey(items, kResetNickName, !kick || chatter.account == utf16ToGbk(chatter.nickname));
        if (MenuItem* filter = find(items, kFilterChatter)) {
            // The item's text toggles with the chatter's black-listed state.
            filter->text = chatter.blackListed ? kUnfilterChatterText : kFilterChatterText;
            filter->greyed = isPrivateRoom;
        }
    }
    // kPrivateChat is never removed, so the menu never starts with a separator; only trailing ones
    // are cut.
    removeTrailingSeparators(items);
    return items;
}

RoomSettingsMenu roomSettingsMenu(const RoomRoleFacts& me) {
    // A user who is no system administrator, owner or administrator gets a default-constructed
    // result.
    if (!me.mySys && !me.myOwner && !me.myAdmin) {
        return {};
    }
    std::vector<MenuItem> items = roomSettingsMenuTemplate();
    if (!me.mySys) {
        for (const int id :
             {kSystemMessage, kRoomOwners, kNotifyRoomList, kNotifyKeywords, kNotifyNickNames}) {
            remove(items, id);
        }
    }
    if (!me.myOwner) {
        remove(items, kRoomAdmins);
    }
    // Owners keep all five room items; administrators keep only those whose right they hold.
    for (const auto& [id, right] : kRoomItemRights) {
        if (!ownerOrAdminWith(me, right)) {
            remove(items, id);
        }
    }
    tidySeparators(items);
    // Example: an administrator with none of the five rights is left with separators only, which
    // tidying removes, so the outcome is NoRights.
    if (items.empty()) {
        return {RoomSettingsMenu::Outcome::NoRights, {}};
    }
    return {RoomSettingsMenu::Outcome::Shown, std::move(items)};
}

bool mayRunChatterCommand(int command, const RoomRoleFacts& me,
                          const std::optional<SelectedChatter>& selected) {
    if (!selected) {
        return false;
    }
    switch (command) {
        case kKick:
            return !selected->isSelf && (me.myOwner || me.has(RoomRight::KickChatter));
        case kPrivateChat:
            return !selected->isSelf && anyRole(me, selected->flags);
        case kMute:
            return !selected->isSelf;
        case kVipGift:
            // The gift is allowed only for a chatter with no flags at all.
            return selected->flags == 0;
        default:
            // Commands not listed here are not checked again at run time.
            return true;
    }
}

bool mayRunRoomCommand(int command, const RoomRoleFacts& me, uint32_t liveAccountLevel) {
    for (const auto& [id, right] : kRoomItemRights) {
        // kRoomProperties is skipped in this loop, so it reaches the switch and its default case.
        if (id == command && id != kRoomProperties) {
            return ownerOrAdminWith(me, right);
        }
    }
    switch (command) {
        case kRoomAdmins:
            return me.myOwner;
        case kRoomOwners:
        case kSystemMessage:
            return me.mySys;
        case kNotifyRoomList:
        case kNotifyKeywords:
        case kNotifyNickNames:
            // The notify commands test the account level passed in, not the mySys fact.
            return (liveAccountLevel & AccountLevel::kSystemAdmin) != 0;
        default:
            return true;
    }
}

}  // namespace chat
