#pragma once
// What the room settings dialog and the entry roles dialog decide without their windows: the
// numbers as the settings dialog shows and reads them, the block its "确定" sends, and the entry
// roles dialog's boxes for an entry mask and back.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "admin/account_level.h"
#include "protocol/commands/admin_blocks.h"

namespace chat {

// CRoomSet's fields: the four numbers as signed decimal texts and the three boxes.
struct RoomSetFields {
    std::u16string maxPeople;  // shown only
    std::u16string speechInterval;
    std::u16string maxCharacters;
    std::u16string maxPictures;
    bool allowPictures = false;
    bool allowCustomTextStyle = false;
    bool firstSpeechVerification = false;

    bool operator==(const RoomSetFields&) const = default;
};

// How many characters the user may type into each editable number.
inline constexpr int kSpeechIntervalDigits = 4;
inline constexpr int kMaxCharactersDigits = 5;
inline constexpr int kMaxPicturesDigits = 2;

RoomSetFields roomSetFields(const RoomSettingBlock& settings);

// The block "确定" sends: the room's block with the three editable numbers (read as
// dialogInteger: an empty field is 0; no range check) and the three boxes replaced. Everything
// else, max people included, stays as the room's block holds it.
RoomSettingBlock editedRoomSettings(RoomSettingBlock settings, const RoomSetFields& typed);

// CRoomAccessRule's role boxes in the dialog's order.
struct EntryRoleBox {
    uint32_t bit;
    std::string_view text;
};
inline constexpr std::array<EntryRoleBox, 5> kEntryRoleBoxes{{
    {AccountLevel::kVip, "VIP用户"},
    {AccountLevel::kInstructor, "指导员"},
    {AccountLevel::kCustomerService, "客服"},
    {AccountLevel::kCompanyStaff, "Orvane员工"},
    {AccountLevel::kSystemAdmin, "系统管理员"},
}};

// The dialog's radios and boxes: `onlyListed` is the second radio ("仅允许下列角色进入(&O)"), and
// the boxes are enabled exactly then; a box keeps its check while it is greyed.
struct EntryRoles {
    bool onlyListed = false;
    std::array<bool, kEntryRoleBoxes.size()> checked{};

    bool operator==(const EntryRoles&) const = default;
};

// Reply 89: mask 0 selects the first radio; each box is checked when its bit is in the mask.
EntryRoles entryRolesOf(uint32_t allowLevel);
// "确定": 0 with the first radio; else the bits of the checked boxes (none checked: 0 as well).
uint32_t allowLevelOf(const EntryRoles& roles);

}  // namespace chat
