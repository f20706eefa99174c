#pragma once
// Rules of the windows that name who holds power in a room: which texts are accounts, the owner
// lines of the owners dialog, what the administrators dialog sends after its rows were edited, and
// the account-level dialog's account and level.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "admin/account_level.h"

namespace chat {

// 1 to 64 characters, each a-z, 0-9 or "_". Upper case, blanks inside, Chinese characters and the
// placeholder "<新管理员>" are not accounts.
bool isValidAccount(std::u16string_view text);

// The owners edit, one account per line ("\r\n" or "\n"): each line (at most 127 characters)
// trimmed of the characters 1 to 32 at both ends, kept when it is a valid account, in line order.
// The accounts are ASCII, so also their GBK bytes.
std::vector<std::string> ownerAccountsOf(std::u16string_view lines);

// What the administrators dialog sends for its rows: the accounts to add (valid rows, trimmed, in
// row order, that were not received) and to delete (received accounts, in their order, that no
// valid row names any more). An account removed and added back under the same name is neither.
struct AdminListChanges {
    std::vector<std::string> added;
    std::vector<std::string> removed;
};
AdminListChanges adminListChanges(const std::map<std::string, uint32_t>& received,
                                  const std::vector<std::u16string>& rowTexts);

// The account-level dialog: four boxes for the account-scope roles.
struct RoleBox {
    uint32_t bit;
    std::string_view text;
};
inline constexpr std::array<RoleBox, 4> kRoleBoxes{{
    {AccountLevel::kCustomerService, "客服人员(&S)"},
    {AccountLevel::kSystemAdmin, "系统管理员(&M)"},
    {AccountLevel::kCompanyStaff, "Orvane科技公司内部人员(&I)"},
    {AccountLevel::kInstructor, "Morvex指导员(&L)"},
}};
inline constexpr std::string_view kNoAccountRefusal = "请提供用户帐号";

// The boxes as the dialog opens: a box is checked when its bit is set in the old level; the
// system administrator's box cannot be cleared (it is disabled) when the old level holds it.
struct RoleBoxesStart {
    std::array<bool, 4> checked{};
    bool systemAdminEnabled = true;
};
RoleBoxesStart roleBoxesStart(uint32_t oldLevel);
// The new level: exactly the bits of the checked boxes (a disabled box counts with its check);
// any other bit of the old level (VIP, the room bits) is not in it.
uint32_t levelOfBoxes(const std::array<bool, 4>& checked);
// The account as typed, made an account: at most 63 characters, trimmed of the characters 1 to 32
// at both ends, A-Z lowered. Empty: the dialog refuses with kNoAccountRefusal.
std::u16string normalisedAccount(std::u16string_view typed);

}  // namespace chat
