/*
 * Converts IPv4 addresses between the wire u32 and dotted text or four octets, converts MAC bytes
 * to and from hexadecimal text, and checks an IP range. The wire u32 holds the first octet in its
 * lowest byte, so every conversion here reads or builds the bytes from the low end.
 */
#include "admin/address_text.h"

#include <charconv>

namespace chat {

std::string dottedIp(uint32_t ip) {
    return std::to_string(ip & 0xFF) + "." + std::to_string((ip >> 8) & 0xFF) + "." +
           std::to_string((ip >> 16) & 0xFF) + "." + std::to_string(ip >> 24);
}

std::optional<uint32_t> parseDottedIp(std::string_view text) {
    Ipv4Octets octets{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i != 0) {
            if (at == end || *at != '.') {
                return std::nullopt;
            }
            ++at;
        }
        unsigned value = 256;
        const auto [stop, error] = std::from_chars(at, end, value);
        // A missing number, more than three digits ("0001"), or a value over 255 refuses the text;
        // from_chars accepts no sign or leading blank, so " 1" fails too.
        if (error != std::errc() || stop == at || stop - at > 3 || value > 255) {
            return std::nullopt;
        }
        octets[i] = static_cast<uint8_t>(value);
        at = stop;
    }
    // Text after the fourth number, such as a trailing dot, refuses the whole address.
    if (at != end) {
        return std::nullopt;
    }
    return wireIpOf(octets);
}

uint32_t wireIpOf(const Ipv4Octets& octets) {
    return uint32_t{octets[0]} | uint32_t{octets[1]} << 8 | uint32_t{octets[2]} << 16 |
           uint32_t{octets[3]} << 24;
}

Ipv4Octets octetsOfWireIp(uint32_t ip) {
    return {static_cast<uint8_t>(ip), static_cast<uint8_t>(ip >> 8), static_cast<uint8_t>(ip >> 16),
            static_cast<uint8_t>(ip >> 24)};
}

std::string hexMac(const MacAddress& mac) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : mac) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

MacFromText macFromText(std::u16string_view text) {
    MacFromText result;
    if (text.empty()) {
        return result;
    }
    // Length is checked first, so a text of the wrong length gets the length refusal even when its
    // characters are also bad.
    if (text.size() != 2 * result.mac.size()) {
        result.refusal = kMacLengthRefusal;
        return result;
    }
    const auto digit = [](char16_t unit) -> int {
        if (unit >= u'0' && unit <= u'9') {
            return unit - u'0';
        }
        if (unit >= u'A' && unit <= u'F') {
            return unit - u'A' + 10;
        }
        return -1;
    };
    for (size_t i = 0; i < result.mac.size(); ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            // Bytes decoded before the bad digit are cleared, so a refused text leaves mac all
            // zero.
            result.mac = {};
            result.refusal = kMacCharactersRefusal;
            return result;
        }
        result.mac[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return result;
}

bool ipRangeAccepted(uint32_t ip, uint32_t mask) {
    return ip == 0 || (ip & mask) == ip;
}

}  // namespace chat
