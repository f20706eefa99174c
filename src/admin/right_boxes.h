#pragma once
// The rights grant dialog's eight boxes: which right code each one stands for, which of them a
// reply checks, and which codes the checked ones grant.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "admin/rights_list.h"

namespace chat {

struct RightBox {
    RoomRight right;
    std::string_view text;
};

// In the dialog's order, from top to bottom.
inline constexpr std::array<RightBox, 8> kRightBoxes{{
    {RoomRight::RoomProperties, "设置“房间属性”"},
    {RoomRight::RoomBlackList, "设置“本房间黑名单”"},
    {RoomRight::RoomAccessRoles, "设置“本房间允许进入身份”"},
    {RoomRight::KickChatter, "允许“踢人”"},
    {RoomRight::RoomAffiche, "设置“房间公告”"},
    {RoomRight::RoomPeriodInfo, "设置“本房间滚动消息”"},
    {RoomRight::ResetNickName, "重置“聊天者昵称”"},
    {RoomRight::ViewChatterAddress, "查看“聊天者帐号、IP和Mac地址”"},
}};

using RightBoxChecks = std::array<bool, kRightBoxes.size()>;

// A box is checked when `rights` holds its code in the room (rights of other rooms check nothing).
RightBoxChecks rightBoxesOf(const RightsList& rights, int32_t roomId);
// The codes of the checked boxes, ascending.
std::vector<int32_t> codesOfBoxes(const RightBoxChecks& checked);

}  // namespace chat
