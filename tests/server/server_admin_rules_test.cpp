// Who may make each administration request: every request refused to a user without its right,
// with the refusal its client expects, and every room request about an unknown room.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server_test_client.h"
#include "util/text_codec.h"

namespace servertest {
namespace {

namespace cmd = chat::cmd;

// The refusal text each test below expects, unless a test gives another.
constexpr const char16_t* kNoRight = u"您没有执行此操作的权限";

// The refusal as the client sees it: command 54 (about a room), or the result of command 49 or 64.
struct Refusal {
    uint16_t command = 0;
    int32_t roomOrResult = 0;
    std::u16string text;

    bool operator==(const Refusal&) const = default;
};

// Lets gtest print a refusal when an expectation fails, with the text turned into UTF-8.
std::ostream& operator<<(std::ostream& out, const Refusal& r) {
    return out << "command " << r.command << ", " << r.roomOrResult << ", \""
               << chat::utf16ToUtf8(r.text) << "\"";
}

Refusal refusalIn(const Bytes& packet) {
    // A packet shorter than a header gives an all-zero refusal, which matches no expected case.
    if (packet.size() < kPacketHeaderSize)
        return {};
    const uint16_t command = PacketHeader::read(packet.data()).command;
    switch (static_cast<chat::CommandId>(command)) {
        case chat::CommandId::FailWithMessage: {
            const auto fail = *chat::readPacket<cmd::FailWithMessage>(packet);
            return {command, fail.roomId, fail.text};
        }
        case chat::CommandId::SetAccountLevelResult: {
            const auto result = *chat::readPacket<cmd::SetAccountLevelResult>(packet);
            // This result carries GBK text, so it is turned into UTF-16. The other two commands
            // already carry UTF-16.
            return {command, result.result, chat::gbkToUtf16(result.text)};
        }
        case chat::CommandId::SetRandomVipResult: {
            const auto result = *chat::readPacket<cmd::SetRandomVipResult>(packet);
            return {command, static_cast<int32_t>(result.result), result.text};
        }
        default:
            // Any other command keeps its id with no room and no text, so a mismatch shows which
            // command came instead.
            return {command, 0, u""};
    }
}

Refusal failAbout(int32_t roomId, const std::u16string& text = kNoRight) {
    return {static_cast<uint16_t>(chat::CommandId::FailWithMessage), roomId, text};
}

// The requests of the room rules, about `roomId`.
std::vector<std::pair<std::string, Bytes>> roomRequests(uint32_t roomId) {
    // Each request is built about `roomId`. Its name is the key that the sets in the refusal test
    // look up.
    chat::RoomSettingBlock settings;
    settings.roomId = roomId;
    cmd::SetUserRights rights;
    rights.block.account = "demo2";
    rights.block.roomId = roomId;
    cmd::SetRoomOwners owners;
    owners.room.roomId = roomId;
    owners.owners = {"demo2"};
    cmd::GiveVip gift;
    gift.gift.roomId = roomId;
    gift.gift.passwordDigest = digestOf("op");
    gift.accounts = {"demo2"};
    cmd::DeleteRoomLimit deleteLimit;
    deleteLimit.roomId = roomId;
    deleteLimit.target.account = "demo2";
    return {
        {"kick", chat::buildPacket(cmd::KickChatter{roomId, 1})},
        {"announcement", chat::buildPacket(cmd::SetAnnouncement{roomId, u"公告"})},
        {"rolling message", chat::buildPacket(cmd::SetRollingMessage{roomId, 60, u"滚动"})},
        {"reset nickname", chat::buildPacket(cmd::ResetNickname{roomId, recordFor("x")})},
        {"room settings", chat::buildPacket(cmd::SetRoomSettings{settings})},
        {"entry roles", chat::buildPacket(cmd::SetAllowedRoles{roomId, 1})},
        {"add limit", chat::buildPacket(limitOn(roomId, "demo2", cmd::LimitKind::Mute))},
        {"query limits", chat::buildPacket(cmd::QueryRoomLimits{cmd::LimitKind::Mute, roomId})},
        {"delete limit", chat::buildPacket(deleteLimit)},
        {"query owners", chat::buildPacket(cmd::QueryRoomOwners{roomId})},
        {"add administrator", chat::buildPacket(cmd::AddRoomAdmin{roomId, "demo2"})},
        {"delete administrator", chat::buildPacket(cmd::DeleteRoomAdmin{roomId, "demo2"})},
        {"query rights", chat::buildPacket(cmd::QueryUserRights{roomId, "demo2"})},
        {"set rights", chat::buildPacket(rights)},
        {"set owners", chat::buildPacket(owners)},
        {"give VIP", chat::buildPacket(gift)},
    };
}

class ServerAdminRules : public ServerFixture {};

TEST_F(ServerAdminRules, EachRequestIsRefusedToWhoLacksItsRight) {
    struct Case {
        std::string request;
        std::string sender;
        Bytes packet;
        Refusal refusal;
    };
    const auto level = static_cast<uint16_t>(chat::CommandId::SetAccountLevelResult);
    const auto randomVip = static_cast<uint16_t>(chat::CommandId::SetRandomVipResult);
    std::vector<Case> cases = {
        // Server-wide requests are refused about no room.
        {"system message", "owner", chat::buildPacket(cmd::SetSystemMessage{0, u"通知"}),
         failAbout(0)},
        {"keywords notice", "owner", chat::buildPacket(cmd::NotifyKeywordsUpdated{}), failAbout(0)},
        {"room list notice", "owner", chat::buildPacket(cmd::NotifyRoomListUpdated{}),
         failAbout(0)},
        {"nickname words notice", "owner", chat::buildPacket(cmd::NotifyNicknameKeywordsUpdated{}),
         failAbout(0)},
        {"account level",
         "staff",
         chat::buildPacket(cmd::SetAccountLevel{0, "demo", 0x10}),
         {level, 1, kNoRight}},
        {"random VIP query", "staff", chat::buildPacket(cmd::QueryRandomVip{2}), failAbout(0)},
        {"random VIP",
         "staff",
         chat::buildPacket(cmd::SetRandomVip{digestOf("op"), chat::RandomVipDraw{}}),
         {randomVip, 1, kNoRight}},
    };
    // Room requests, about their room. demo holds rights in room 3 only; staff pass every room
    // right but are not owners; the owner of room 2 is no system administrator.
    const std::set<std::string> needRoomRight = {
        "kick",        "announcement", "rolling message", "reset nickname", "room settings",
        "entry roles", "add limit",    "query limits",    "delete limit"};
    const std::set<std::string> needSystemAdmin = {"set owners", "give VIP"};
    // Room 2 splits the requests three ways. Room-right requests are sent by demo, who has no
    // rights there. The two system-admin requests are sent by the owner of room 2. The rest, the
    // owner's requests, are sent by staff, who are not owners.
    for (auto& [request, packet] : roomRequests(2)) {
        if (needRoomRight.contains(request)) {
            cases.push_back({request, "demo", packet, failAbout(2)});
        } else if (needSystemAdmin.contains(request)) {
            cases.push_back({request, "owner", packet, failAbout(2)});
        } else {  // the owner's requests
            cases.push_back({request, "staff", packet, failAbout(2)});
        }
    }
    // In room 3 demo holds room rights, so only the requests beyond those rights are tried, and
    // they are still refused.
    for (auto& [request, packet] : roomRequests(3)) {
        if (!needRoomRight.contains(request))
            cases.push_back({request + " (holder of rights)", "demo", packet, failAbout(3)});
    }

    std::map<std::string, std::unique_ptr<TestClient>> clients;
    // One logged-in client per sender, kept for all cases. Each case expects its refusal to be the
    // next packet that sender's client receives.
    for (const std::string account : {"demo", "owner", "staff"})
        clients[account] = loggedIn(account);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request + " by " + c.sender);
        TestClient& client = *clients.at(c.sender);
        client.send(c.packet);
        EXPECT_EQ(refusalIn(client.next()), c.refusal);
    }
}

TEST_F(ServerAdminRules, RoomRequestsAboutAnUnknownRoomAreRefused) {
    // Even the admin is refused every room request about room 99, and the refusal names room 0.
    auto admin = loggedIn("admin");
    auto requests = roomRequests(99);
    requests.emplace_back("query administrators", chat::buildPacket(cmd::QueryRoomAdmins{99}));
    requests.emplace_back("query entry roles", chat::buildPacket(cmd::QueryAllowedRoles{99}));
    for (const auto& [request, packet] : requests) {
        SCOPED_TRACE(request);
        admin->send(packet);
        EXPECT_EQ(refusalIn(admin->next()), failAbout(0, u"没有这个房间"));
    }
}

TEST_F(ServerAdminRules, ClearingExpiredLimitsTouchesOnlyTheRoomsOfTheRight) {
    // The owner of room 2 clears expired limits only in room 2. Staff clearing them reaches room 3
    // as well.
    auto owner = loggedIn("owner");  // owner of room 2 only
    auto staff = loggedIn("staff");
    auto limitsOf = [&](uint32_t roomId) {
        staff->send(cmd::QueryRoomLimits{cmd::LimitKind::Mute, roomId});
        return staff->expect<cmd::RoomLimits>().limitStream;
    };
    const Bytes none2 = limitsOf(2);
    const Bytes none3 = limitsOf(3);
    for (uint32_t roomId : {2u, 3u}) {
        auto expired = limitOn(roomId, "demo2", cmd::LimitKind::Mute);
        // An end time long past, so the limit counts as expired.
        expired.end = {2001, 1, 1, 1, 0, 0, 0, 0};
        staff->send(expired);
    }
    const Bytes expired3 = limitsOf(3);
    // Room 3's list must change, or the equality checks below would prove nothing.
    ASSERT_NE(expired3, none3);

    owner->send(cmd::ClearExpiredRoomLimits{});
    EXPECT_EQ(limitsOf(2), none2);
    EXPECT_EQ(limitsOf(3), expired3);
    staff->send(cmd::ClearExpiredRoomLimits{});
    EXPECT_EQ(limitsOf(3), none3);
}

}  // namespace
}  // namespace servertest
