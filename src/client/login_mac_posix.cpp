/*
 * Lists the MAC addresses of non-loopback Ethernet interfaces through getifaddrs on Linux; other
 * systems get an empty list.
 */
#include "client/login_mac.h"

#ifdef __linux__
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>

#include <cstring>
#endif

namespace chat {

std::vector<MacAddress> SystemEthernetAdapters::addresses() const {
    std::vector<MacAddress> found;
#ifdef __linux__
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        // A failed getifaddrs yields an empty list.
        return found;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Only link-layer (AF_PACKET) entries carry hardware addresses; entries without an address
        // are skipped.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        sockaddr_ll link{};
        std::memcpy(&link, entry->ifa_addr, sizeof link);
        // Keeps Ethernet hardware with six-byte addresses only.
        if (link.sll_hatype != ARPHRD_ETHER || link.sll_halen != 6) {
            continue;
        }
        MacAddress mac{};
        std::memcpy(mac.data(), link.sll_addr, mac.size());
        found.push_back(mac);
    }
    ::freeifaddrs(list);
#endif
    return found;
}

}  // namespace chat
