// The mute and ban dialog without its window: address texts and checks, the fields each mode
// starts with, and what "确定" sends or why it refuses.
#include "admin/kick_chatter_form.h"

#include <gtest/gtest.h>

#include <variant>

#include "admin/address_text.h"
#include "admin/admin_samples.h"

namespace {

using namespace chat;
using chat::test::someone;

// Each case pairs a typed MAC text with the bytes and the refusal text that macFromText must give.
// A refused text is expected to come back with a value-initialized MacAddress, so the bytes are
// checked on refusal too.
TEST(AddressTextTest, MacTextToBytes) {
    struct Case {
        std::u16string text;
        MacAddress mac;
        std::string_view refusal;
    };
    // The cases show that length is checked before characters. "00-E0-4C-68-1" is 13 units long
    // and gets the length refusal. "00:E0:4C:681" is 12 units long and gets the characters
    // refusal. The twelve Chinese characters are 12 UTF-16 units, so they pass the length check
    // and fail on characters.
    const std::vector<Case> cases = {
        {u"", {}, ""},  // no MAC: six zero bytes
        {u"00E04C6812AB", {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}, ""},
        {u"FFFFFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {u"00E04C6812A", {}, kMacLengthRefusal},
        {u"00E04C6812ABC", {}, kMacLengthRefusal},
        {u"00E04C6812AG", {}, kMacCharactersRefusal},
        {u"00e04c6812ab", {}, kMacCharactersRefusal},  // upper case only
        {u"00-E0-4C-68-1", {}, kMacLengthRefusal},
        {u"00:E0:4C:681", {}, kMacCharactersRefusal},
        {u"网卡地址网卡地址网卡地址", {}, kMacCharactersRefusal},
    };
    for (const Case& c : cases) {
        // Each UTF-16 unit is converted to one char, so only the ASCII cases print legibly in the
        // trace.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const MacFromText result = macFromText(c.text);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.mac, c.mac);
    }
    // hexMac goes the other way and writes twelve upper-case hex digits with no separators, the
    // only form macFromText accepts.
    EXPECT_EQ(hexMac({0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}), "00E04C6812AB");
}

TEST(AddressTextTest, IpRangeMustBeItsOwnNetwork) {
    const auto ip = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return wireIpOf({a, b, c, d});
    };
    const uint32_t classC = ip(255, 255, 255, 0);
    EXPECT_FALSE(ipRangeAccepted(ip(10, 1, 2, 3), classC));
    EXPECT_TRUE(ipRangeAccepted(ip(10, 1, 2, 0), classC));
    EXPECT_TRUE(ipRangeAccepted(0, classC));
    EXPECT_TRUE(ipRangeAccepted(0, 0));
    EXPECT_TRUE(ipRangeAccepted(0, ip(1, 2, 3, 4)));
    EXPECT_FALSE(ipRangeAccepted(ip(10, 1, 2, 0), ip(255, 255, 0, 0)));
    EXPECT_TRUE(ipRangeAccepted(ip(10, 1, 2, 3), ip(255, 255, 255, 255)));
}

TEST(AddressTextTest, DottedIpBothWays) {
    EXPECT_EQ(wireIpOf({10, 2, 3, 4}), 0x0403020Au);
    EXPECT_EQ(octetsOfWireIp(0x0403020A), (Ipv4Octets{10, 2, 3, 4}));
    EXPECT_EQ(dottedIp(0x0403020A), "10.2.3.4");
    EXPECT_EQ(parseDottedIp("10.2.3.4"), 0x0403020Au);
    EXPECT_EQ(parseDottedIp("255.255.255.0"), 0x00FFFFFFu);
    EXPECT_EQ(parseDottedIp("0.0.0.0"), 0u);
    // parseDottedIp refuses each of these with an empty optional: too few or too many parts, an
    // octet above 255, an empty part, a trailing space, letters, a sign, and a four-digit octet.
    for (const char* bad : {"", "10.2.3", "10.2.3.4.5", "10.2.3.256", "10..3.4", "10.2.3.4 ",
                            "a.b.c.d", "-1.2.3.4", "0010.2.3.4"}) {
        EXPECT_FALSE(parseDottedIp(bad).has_value()) << bad;
    }
}

// The clock is at 23:30 on day 7, and every mode is expected to end at 00:30 on day 8. The end is
// therefore an hour ahead and rolls over midnight into the next day. The mask always starts as
// 255.255.255.0. Only Chatter mode fills and enables all three identifiers. Each limits-window
// mode enables just its own field and focuses it.
TEST(KickChatterFormTest, EachModeStartsWithItsFields) {
    const uint32_t classC = wireIpOf({255, 255, 255, 0});
    SystemTime now;
    now.year = 2009;
    now.month = 3;
    now.day = 7;
    now.hour = 23;
    now.minute = 30;
    struct Case {
        KickChatterMode mode;
        std::string account;
        std::u16string mac;
        uint32_t ip;
        bool accountEnabled, macEnabled, ipEnabled;
        KickChatterField focus;
    };
    const std::vector<Case> cases = {
        {KickChatterMode::Chatter, "player_one", u"00E04C6812AB", wireIpOf({192, 168, 7, 0}), true,
         true, true, KickChatterField::Account},
        {KickChatterMode::Account, "", u"", 0, true, false, false, KickChatterField::Account},
        {KickChatterMode::IpRange, "", u"", 0, false, false, true, KickChatterField::Ip},
        {KickChatterMode::Mac, "", u"", 0, false, true, false, KickChatterField::Mac},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The limits window's modes are opened with an empty record.
        const ChatterRecord record =
            c.mode == KickChatterMode::Chatter ? someone() : ChatterRecord{};
        // Only Chatter mode takes its account, MAC text and IP from the sample record; the other
        // modes get an empty record.
        const KickChatterStart start = kickChatterStart(c.mode, record, now);
        EXPECT_EQ(start.account, c.account);
        EXPECT_EQ(start.macText, c.mac);
        EXPECT_EQ(start.ip, c.ip);
        EXPECT_EQ(start.mask, classC);
        EXPECT_EQ(start.accountEnabled, c.accountEnabled);
        EXPECT_EQ(start.macEnabled, c.macEnabled);
        EXPECT_EQ(start.ipEnabled, c.ipEnabled);
        EXPECT_EQ(start.focus, c.focus);
        // Year and month are not checked, only the rollover into the next day.
        EXPECT_EQ(start.end.day, 8);
        EXPECT_EQ(start.end.hour, 0);
        EXPECT_EQ(start.end.minute, 30);
    }
}

// A fully filled form whose seconds are 17, so that a test can show the request drops them.
KickChatterInput typed() {
    KickChatterInput input;
    input.date.year = 2009;
    input.date.month = 3;
    input.date.day = 8;
    input.date.dayOfWeek = 0;
    input.time.hour = 0;
    input.time.minute = 30;
    input.time.second = 17;
    input.account = "player_one";
    input.macText = u"00E04C6812AB";
    input.ip = wireIpOf({192, 168, 7, 0});
    input.mask = wireIpOf({255, 255, 255, 0});
    return input;
}

// The room id is passed in separately from the form and must come back unchanged as
// request.roomId.
TEST(KickChatterFormTest, ConfirmSendsAllThreeIdentifiersWithTheEndOnTheMinute) {
    KickChatterInput input = typed();
    input.forbidLogin = true;
    // The result is a variant holding either the request to send or a KickChatterRefusal.
    const auto result = kickChatterRequest(9, input);
    ASSERT_TRUE(std::holds_alternative<cmd::AddRoomLimit>(result));
    const auto& request = std::get<cmd::AddRoomLimit>(result);
    EXPECT_EQ(request.roomId, 9u);
    EXPECT_EQ(request.end.year, 2009);
    EXPECT_EQ(request.end.day, 8);
    EXPECT_EQ(request.end.hour, 0);
    EXPECT_EQ(request.end.minute, 30);
    // The typed 17 seconds are sent as 0, so a limit always ends on a whole minute.
    EXPECT_EQ(request.end.second, 0);
    EXPECT_EQ(request.target.account, "player_one");
    EXPECT_EQ(request.target.mac, (MacAddress{0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB}));
    EXPECT_EQ(request.target.ip, wireIpOf({192, 168, 7, 0}));
    EXPECT_EQ(request.target.mask, wireIpOf({255, 255, 255, 0}));
    EXPECT_EQ(request.kind, cmd::LimitKind::ForbidLogin);

    // Cleared fields are sent as none: an empty MAC as six zero bytes.
    input.macText.clear();
    // With forbidLogin off, the request kind falls back to Mute.
    input.forbidLogin = false;
    const auto cleared = std::get<cmd::AddRoomLimit>(kickChatterRequest(9, input));
    EXPECT_EQ(cleared.target.mac, MacAddress{});
    EXPECT_EQ(cleared.kind, cmd::LimitKind::Mute);
}

TEST(KickChatterFormTest, RefusalsNameTheFieldTheMacFirst) {
    struct Case {
        std::u16string mac;
        Ipv4Octets ip;
        KickChatterField field;
        std::string_view text;
        tekna::MessageIcon icon;
    };
    const std::vector<Case> cases = {
        {u"00E04C6812A",
         {10, 1, 2, 3},
         KickChatterField::Mac,
         kMacLengthRefusal,
         tekna::MessageIcon::None},
        {u"00E04C6812AG",
         {10, 1, 2, 0},
         KickChatterField::Mac,
         kMacCharactersRefusal,
         tekna::MessageIcon::None},
        {u"", {10, 1, 2, 3}, KickChatterField::Ip, kIpRangeRefusal, tekna::MessageIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        KickChatterInput input = typed();
        input.macText = c.mac;
        input.ip = wireIpOf(c.ip);
        const auto result = kickChatterRequest(9, input);
        ASSERT_TRUE(std::holds_alternative<KickChatterRefusal>(result));
        const auto& refusal = std::get<KickChatterRefusal>(result);
        EXPECT_EQ(refusal.field, c.field);
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_EQ(refusal.icon, c.icon);
    }
}

}  // namespace
