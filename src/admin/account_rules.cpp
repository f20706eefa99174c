/*
 * Checks and conversions for the room-power dialogs with no state of their own. Accounts are
 * validated by character set and length, owner text is split into lines and filtered,
 * administrator rows are compared with the received list, and the four role boxes are mapped to
 * level bits and back.
 */
#include "admin/account_rules.h"

#include <algorithm>
#include <set>

#include "util/blank_trim.h"

namespace chat {

namespace {

constexpr size_t kMostAccountCharacters = 64;
constexpr size_t kMostOwnerLineCharacters = 127;
constexpr size_t kMostTypedAccountCharacters = 63;

// Narrows each UTF-16 unit to one char; callers pass only texts that isValidAccount accepted, so
// every unit is ASCII.
std::string asciiOf(std::u16string_view account) {
    return std::string(account.begin(), account.end());
}

}  // namespace

bool isValidAccount(std::u16string_view text) {
    if (text.empty() || text.size() > kMostAccountCharacters) {
        return false;
    }
    return std::ranges::all_of(text, [](char16_t unit) {
        return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u'_';
    });
}

std::vector<std::string> ownerAccountsOf(std::u16string_view lines) {
    std::vector<std::string> accounts;
    while (!lines.empty()) {
        // find returns npos when no newline is left; min clamps it to the size, so a last line
        // without one is taken whole. A "\r" before the "\n" stays in the line and is trimmed as a
        // blank.
        const size_t end = std::min(lines.find(u'\n'), lines.size());
        std::u16string_view line = lines.substr(0, end);
        // Skips the newline; for the last line min keeps the removal within the text.
        lines.remove_prefix(std::min(end + 1, lines.size()));
        line = trimmedBlanks(line.substr(0, kMostOwnerLineCharacters));
        if (isValidAccount(line)) {
            accounts.push_back(asciiOf(line));
        }
    }
    return accounts;
}

AdminListChanges adminListChanges(const std::map<std::string, uint32_t>& received,
                                  const std::vector<std::u16string>& rowTexts) {
    AdminListChanges changes;
    std::set<std::string> kept;
    for (const std::u16string& text : rowTexts) {
        const std::u16string_view account = trimmedBlanks(text);
        if (!isValidAccount(account)) {
            continue;
        }
        const std::string ascii = asciiOf(account);
        // insert fails on a repeated row, so a duplicate counts once. Example: rows "ann", "ann"
        // with "ann" received give no addition and no removal.
        if (kept.insert(ascii).second && !received.contains(ascii)) {
            changes.added.push_back(ascii);
        }
    }
    for (const auto& [account, level] : received) {
        if (!kept.contains(account)) {
            changes.removed.push_back(account);
        }
    }
    return changes;
}

RoleBoxesStart roleBoxesStart(uint32_t oldLevel) {
    RoleBoxesStart start;
    for (size_t i = 0; i < kRoleBoxes.size(); ++i) {
        // A box is checked only when its whole bit value is set in the old level.
        start.checked[i] = (oldLevel & kRoleBoxes[i].bit) == kRoleBoxes[i].bit;
        if (kRoleBoxes[i].bit == AccountLevel::kSystemAdmin && start.checked[i]) {
            start.systemAdminEnabled = false;
        }
    }
    return start;
}

uint32_t levelOfBoxes(const std::array<bool, 4>& checked) {
    uint32_t level = 0;
    for (size_t i = 0; i < kRoleBoxes.size(); ++i) {
        if (checked[i]) {
            level |= kRoleBoxes[i].bit;
        }
    }
    return level;
}

std::u16string normalisedAccount(std::u16string_view typed) {
    // Truncation comes before trimming, so the 63 characters include any leading blanks typed.
    std::u16string account(trimmedBlanks(typed.substr(0, kMostTypedAccountCharacters)));
    for (char16_t& unit : account) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return account;
}

}  // namespace chat
