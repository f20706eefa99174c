#include <winsock2.h>
// (needs <winsock2.h> first)
#include <iphlpapi.h>

#include <cstring>
#include <vector>

#include "client/login_mac.h"

namespace chat {

// The IP Helper's adapter list, first in a buffer of 10368 bytes and, when that is too small,
// once more in the size it asks for.
std::vector<MacAddress> SystemEthernetAdapters::addresses() const {
    std::vector<MacAddress> found;
    ULONG size = 10368;
    std::vector<unsigned char> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    DWORD result = ::GetAdaptersInfo(list, &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size);
        list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        result = ::GetAdaptersInfo(list, &size);
    }
    if (result != ERROR_SUCCESS) {
        return found;
    }
    for (const IP_ADAPTER_INFO* adapter = list; adapter != nullptr; adapter = adapter->Next) {
        if (adapter->Type != MIB_IF_TYPE_ETHERNET || adapter->AddressLength != 6) {
            continue;
        }
        MacAddress mac{};
        std::memcpy(mac.data(), adapter->Address, mac.size());
        found.push_back(mac);
    }
    return found;
}

}  // namespace chat
