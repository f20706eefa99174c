/*
 * Implements the chatter list's row order and row contents. compareChatters ranks two ids by the
 * local user first, then by whether the map knows them, then by role, then by nickname, and always
 * returns -1, 0 or 1. chatterColumnTexts builds the texts of the shown columns: the role for users
 * who may not see addresses, or the account, IP and MAC for those who may. The other functions map
 * the sex byte to an icon index and build the hide and show notices.
 */
#include "admin/chatter_order.h"

#include "admin/account_level.h"
#include "util/text_codec.h"

namespace chat {

int compareChatters(uint32_t a, uint32_t b, uint32_t localChatterId,
                    const std::map<uint32_t, ChatterRecord>& chatters) {
    // Every row compares equal to itself, so the order stays a strict weak order for sorting.
    if (a == b) {
        return 0;
    }
    if (a == localChatterId) {
        return -1;
    }
    if (b == localChatterId) {
        return 1;
    }
    const auto first = chatters.find(a);
    const auto second = chatters.find(b);
    if (first == chatters.end() || second == chatters.end()) {
        // When exactly one id is missing from the map, the missing one sorts after the other. For
        // example, a missing and b known gives 1 - 0 = 1. Both missing gives 0.
        return (first == chatters.end()) - (second == chatters.end());
    }
    // A nonzero role result decides the order; zero falls through to the nicknames.
    if (const int byRole = compareRoles(first->second.roleFlags, second->second.roleFlags)) {
        return byRole;
    }
    // char16_t is unsigned: the standard comparison is the ordinal one.
    const int byName = first->second.nickname.compare(second->second.nickname);
    // This reduces compare's sign to -1, 0 or 1. For example, 7 becomes 1.
    return (byName > 0) - (byName < 0);
}

std::vector<std::u16string> chatterColumnTexts(const ChatterRecord& chatter,
                                               bool canViewAddresses) {
    if (!canViewAddresses) {
        return {chatter.nickname, utf8ToUtf16(roleName(chatter.roleFlags))};
    }
    return {chatter.nickname, gbkToUtf16(chatter.account), utf8ToUtf16(dottedIp(chatter.ip)),
            utf8ToUtf16(hexMac(chatter.mac))};
}

int sexImageIndex(uint8_t sex) {
    switch (sex) {
        case 'M':
            return 0;
        case 'F':
            return 1;
        default:
            return 2;
    }
}

std::u16string hiddenChatterNotice(std::u16string_view nickname) {
    return u"您已将 " + std::u16string(nickname) + u" 的聊天信息过滤。";
}

std::u16string shownChatterNotice(std::u16string_view nickname) {
    return u"您已取消对 " + std::u16string(nickname) + u" 聊天信息的过滤。";
}

}  // namespace chat
