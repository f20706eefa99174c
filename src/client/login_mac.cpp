/*
 * Returns the lowest adapter MAC address, whatever the listing order, or a default MacAddress when
 * there is none.
 */
#include "client/login_mac.h"

#include <algorithm>

namespace chat {

MacAddress chooseLoginMac(const std::vector<MacAddress>& addresses) {
    if (addresses.empty()) {
        return MacAddress{};
    }
    return *std::min_element(addresses.begin(), addresses.end());
}

}  // namespace chat
