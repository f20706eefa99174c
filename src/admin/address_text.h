#pragma once
// Addresses as the administration windows write and read them: IPv4 addresses in dotted form and
// as the four fields of the IP address control, MAC addresses as 12 hexadecimal digits, and the
// checks of the mute and ban dialog on what the user typed.
//
// On the wire an IPv4 address is a u32 in network byte order: read as little-endian, its first
// octet is the lowest byte (10.2.3.4 is 0x0403020A). The checks here do not depend on the order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

using MacAddress = std::array<uint8_t, 6>;
using Ipv4Octets = std::array<uint8_t, 4>;

// The address of a wire u32 in dotted form: "192.168.0.1".
std::string dottedIp(uint32_t ip);
// Dotted form back to the wire u32; none unless it is four decimal numbers 0-255 joined by dots.
std::optional<uint32_t> parseDottedIp(std::string_view text);
uint32_t wireIpOf(const Ipv4Octets& octets);
Ipv4Octets octetsOfWireIp(uint32_t ip);

// A MAC address as 12 upper-case hexadecimal digits without separators.
std::string hexMac(const MacAddress& mac);

inline constexpr std::string_view kMacLengthRefusal = "mac地址输入错误！";
inline constexpr std::string_view kMacCharactersRefusal = "请仅输入0..9,A..F之内的有效字符！";
inline constexpr std::string_view kIpRangeRefusal =
    "IP地址段无效（IP和掩码进行“与”操作后的值应该等于IP）";

// The MAC edit's text: empty gives six zero bytes (no MAC); otherwise it must be exactly 12
// characters, each 0-9 or A-F (upper case only). `refusal` tells why it was refused, and is empty
// when `mac` holds the bytes.
struct MacFromText {
    MacAddress mac{};
    std::string_view refusal;
    bool accepted() const { return refusal.empty(); }
};
MacFromText macFromText(std::u16string_view text);

// An IP range is accepted when the IP is 0 (no range) or IP AND mask equals the IP.
bool ipRangeAccepted(uint32_t ip, uint32_t mask);

}  // namespace chat
