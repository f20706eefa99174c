// One administration request of each family, with the requester's role checked.
#include <gtest/gtest.h>

#include "admin/admin_time.h"
#include "admin/room_limit.h"
#include "server_test_client.h"
#include "util/byte_stream.h"

namespace servertest {
namespace {

namespace cmd = chat::cmd;

// Adds nothing to ServerFixture; it only groups the administration tests under one name.
class ServerAdmin : public ServerFixture {};

// One requester gets three outcomes. Kicking staff is refused. Kicking an ordinary chatter in room
// 3 succeeds and everyone in the room is told. The same kick in room 2 is refused for lack of the
// right.
TEST_F(ServerAdmin, KickNeedsTheRightAndSparesStaff) {
    auto demo = loggedIn("demo");  // holds the kick right in room 3 only
    auto victim = loggedIn("demo2");
    auto staff = loggedIn("staff");
    demo->enter(3);
    const auto victimRecord = victim->enter(3);
    const auto staffRecord = staff->enter(3);
    // Draining demo and victim discards their entry notices, so each client's next expect reads
    // the kick's effects and not a ChatterEntered.
    demo->drain();
    victim->drain();

    demo->send(cmd::KickChatter{3, staffRecord.chatterId});
    // Only the room id of the refusal is checked. The expects below assume this refusal sends
    // nothing to victim or staff.
    EXPECT_EQ(demo->expect<cmd::FailWithMessage>().roomId, 3);

    demo->send(cmd::KickChatter{3, victimRecord.chatterId});
    // The victim is told in two packets, a message and then RoomClosed for room 3. The requester
    // and staff, who remain, each get ChatterLeft with the victim's id.
    EXPECT_EQ(victim->expect<cmd::FailWithMessage>().text, u"您已被请出本房间");
    EXPECT_EQ(victim->expect<cmd::RoomClosed>().roomId, 3u);
    EXPECT_EQ(demo->expect<cmd::ChatterLeft>().chatterId, victimRecord.chatterId);
    EXPECT_EQ(staff->expect<cmd::ChatterLeft>().chatterId, victimRecord.chatterId);

    // Room 2: no right there.
    demo->enter(2);
    // The victim enters room 2 so the target exists there. The refusal can then only come from
    // demo lacking the right in room 2, not from an absent chatter.
    victim->enter(2);
    // Drops demo's notice of the victim entering, so the next packet is the answer to the kick.
    demo->drain();
    demo->send(cmd::KickChatter{2, victimRecord.chatterId});
    EXPECT_EQ(demo->expect<cmd::FailWithMessage>().text, u"您没有执行此操作的权限");
}

TEST_F(ServerAdmin, AnnouncementsRollingAndSystemMessagesAreBroadcast) {
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    auto staff = loggedIn("staff");
    owner->enter(2);
    demo->enter(2);
    owner->drain();

    // The sender also receives AnnouncementUpdated, so the owner's copy is read here to keep its
    // queue aligned.
    owner->send(cmd::SetAnnouncement{2, u"新公告"});
    EXPECT_EQ(demo->expect<cmd::AnnouncementUpdated>().text, u"新公告");
    owner->expect<cmd::AnnouncementUpdated>();

    // The refused request broadcasts nothing, so demo's next packet after this failure is the
    // owner's RollingMessage.
    demo->send(cmd::SetRollingMessage{2, 60, u"滚动"});
    demo->expect<cmd::FailWithMessage>();

    owner->send(cmd::SetRollingMessage{2, 60, u"滚动"});
    // demo, though inside the room, gets both the RollingMessage and, after it, a RoomList
    // carrying the same text and interval.
    EXPECT_EQ(demo->expect<cmd::RollingMessage>(), (cmd::RollingMessage{2, 60, u"滚动"}));
    // Chatters outside the room get it with the room list, for when they enter later.
    for (auto* client : {demo.get(), staff.get()}) {
        const auto room = client->expect<cmd::RoomList>().rooms.at(2);
        EXPECT_EQ(room.rollingMessage, u"滚动");
        EXPECT_EQ(room.rollingIntervalSeconds, 60u);
    }
    // Discards the owner's copies of the rolling message and room list before the system message
    // is checked.
    owner->drain();

    // An interval of 0 is sent with the text. Both chatters receive it, one of them not sharing a
    // room with the sender.
    staff->send(cmd::SetSystemMessage{0, u"维护通知"});
    EXPECT_EQ(demo->expect<cmd::SystemMessage>().text, u"维护通知");
    EXPECT_EQ(owner->expect<cmd::SystemMessage>().text, u"维护通知");
}

TEST_F(ServerAdmin, AccountLevelAndVipNeedTheSystemAdministrator) {
    auto admin = loggedIn("admin");
    auto staff = loggedIn("staff");
    auto demo = loggedIn("demo");
    demo->enter(3);
    admin->enter(3);
    demo->drain();

    // Three level changes. Staff is refused with a non-zero result, the administrator naming an
    // unknown account is refused too, and only the administrator on an existing account gets 0.
    staff->send(cmd::SetAccountLevel{0, "demo", 0x10});
    EXPECT_NE(staff->expect<cmd::SetAccountLevelResult>().result, 0);
    admin->send(cmd::SetAccountLevel{0, "nobody", 0x10});
    EXPECT_NE(admin->expect<cmd::SetAccountLevelResult>().result, 0);
    admin->send(cmd::SetAccountLevel{0, "demo", 0x10});
    EXPECT_EQ(admin->expect<cmd::SetAccountLevelResult>().result, 0);

    // A wrong operation digest is reported as FailWithMessage, not as a result code. With the
    // digest of "op" the gift goes through, and demo, inside room 3, gets VipGiven with the
    // account list and hours.
    cmd::GiveVip gift;
    gift.gift.hours = 24;
    gift.gift.roomId = 3;
    gift.gift.passwordDigest = digestOf("wrong");
    gift.accounts = {"demo"};
    admin->send(gift);
    EXPECT_EQ(admin->expect<cmd::FailWithMessage>().text, u"操作密码错误");
    gift.gift.passwordDigest = digestOf("op");
    admin->send(gift);
    const auto notice = demo->expect<cmd::VipGiven>();
    EXPECT_EQ(notice.accounts, std::vector<std::string>{"demo"});
    EXPECT_EQ(notice.gift.hours, 24u);

    // Discards whatever the gift sent to the administrator, so the next read is the
    // RandomVipSettings answer.
    admin->drain();
    admin->send(cmd::QueryRandomVip{3});
    auto draw = admin->expect<cmd::RandomVipSettings>().draw;
    EXPECT_EQ(draw.roomId, 3u);
    // A room without a draw offers one whose period has calendar dates: a week from now.
    EXPECT_GE(draw.start.year, 2000);
    // automationDate gives a day count, so a difference of 7.0 is seven days. The 1e-6 tolerance
    // absorbs floating error in the conversion.
    EXPECT_NEAR(chat::automationDate(draw.end) - chat::automationDate(draw.start), 7.0, 1e-6);
    // The offered draw is changed and sent back with the operation digest. Reading 5 winners on a
    // fresh query shows the setting was stored, not just acknowledged.
    draw.winners = 5;
    admin->send(cmd::SetRandomVip{digestOf("op"), draw});
    EXPECT_EQ(admin->expect<cmd::SetRandomVipResult>().result, 0u);
    admin->send(cmd::QueryRandomVip{3});
    EXPECT_EQ(admin->expect<cmd::RandomVipSettings>().draw.winners, 5u);
}

TEST_F(ServerAdmin, RoomSettingsAndEntryRoles) {
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    owner->enter(2);
    demo->enter(2);
    owner->drain();

    // Only the room id, speech interval and character limit are set. Every other field keeps
    // RoomSettingBlock's defaults.
    chat::RoomSettingBlock settings;
    settings.roomId = 2;
    settings.speechIntervalMs = 60000;
    settings.maxCharacters = 100;
    demo->send(cmd::SetRoomSettings{settings});
    demo->expect<cmd::FailWithMessage>();
    owner->send(cmd::SetRoomSettings{settings});
    // Once the owner's change is accepted, the other chatter in the room gets the new
    // RoomSettings.
    EXPECT_EQ(demo->expect<cmd::RoomSettings>().settings.maxCharacters, 100u);
    owner->drain();
    // The speech interval is enforced.
    demo->send(chatMessage(2, 0, u"一"));
    demo->expect<cmd::ChatMessage>();
    demo->send(chatMessage(2, 0, u"二"));
    EXPECT_EQ(demo->expect<cmd::FailWithMessage>().text, u"您发言太快了，请稍后再发");
    // Discards the owner's copy of the accepted chat line.
    owner->drain();

    // Entry is narrowed to role 0x01 and the owner gets AllowedRoles back. demo2, entering
    // afterwards, is answered with result 2, yet may still query the allowed roles of the room it
    // could not enter.
    owner->send(cmd::SetAllowedRoles{2, 0x01});
    EXPECT_EQ(owner->expect<cmd::AllowedRoles>(), (cmd::AllowedRoles{2, 0x01}));
    auto other = loggedIn("demo2");
    other->send(cmd::EnterRoom{2, recordFor("x")});
    EXPECT_EQ(other->expect<cmd::EnterRoomAnswer>().result, 2);
    other->send(cmd::QueryAllowedRoles{2});
    EXPECT_EQ(other->expect<cmd::AllowedRoles>().allowLevel, 0x01u);
}

TEST_F(ServerAdmin, ForbidLoginRemovesTheChatterAndKeepsThemOut) {
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    owner->enter(2);
    demo->enter(2);
    owner->drain();

    // limitOn builds a ForbidLogin limit on account demo in room 2. demo, still inside, gets
    // RoomClosed and the owner sees ChatterLeft. A later entry is answered with 3, distinct from
    // the 2 a role refusal gives.
    owner->send(limitOn(2, "demo", cmd::LimitKind::ForbidLogin));
    EXPECT_EQ(demo->expect<cmd::RoomClosed>().roomId, 2u);
    owner->expect<cmd::ChatterLeft>();
    demo->send(cmd::EnterRoom{2, recordFor("x")});
    EXPECT_EQ(demo->expect<cmd::EnterRoomAnswer>().result, 3);
}

TEST_F(ServerAdmin, ResetNicknameGivesTheChatterTheAccountAsNickname) {
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    auto other = loggedIn("demo2");
    owner->enter(2);
    // The second argument of enter is the nickname the chatter enters under. ResetNickname later
    // replaces it with the account name.
    const auto demoRecord = demo->enter(2, "小名");
    const auto otherRecord = other->enter(2, "别名");
    owner->drain();
    demo->drain();
    other->drain();

    other->send(cmd::ResetNickname{2, demoRecord});
    EXPECT_EQ(other->expect<cmd::FailWithMessage>().text, u"您没有执行此操作的权限");

    // Every chatter in the room, the target included, gets ChatterRecordChanged with the target's
    // id and the account "demo" as nickname.
    owner->send(cmd::ResetNickname{2, demoRecord});
    for (TestClient* client : {owner.get(), demo.get(), other.get()}) {
        const auto changed = client->expect<cmd::ChatterRecordChanged>();
        EXPECT_EQ(changed.roomId, 2u);
        EXPECT_EQ(changed.record.chatterId, demoRecord.chatterId);
        EXPECT_EQ(changed.record.nickname, u"demo");
    }

    // Somebody who has left the room meanwhile.
    other->send(cmd::LeaveRoom{2});
    // Waiting for ChatterLeft makes sure the leave has been handled before the reset names the
    // departed chatter.
    owner->expect<cmd::ChatterLeft>();
    owner->send(cmd::ResetNickname{2, otherRecord});
    EXPECT_EQ(owner->expect<cmd::FailWithMessage>().text, u"对方已不在这个房间里");
}

TEST_F(ServerAdmin, ChattersMadeAdministratorOrOwnerInsideTheRoomGetTheirFlagsAtOnce) {
    auto admin = loggedIn("admin");
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    owner->enter(2);
    const auto demoRecord = demo->enter(2);
    owner->drain();
    demo->drain();
    // Each role change is checked on both owner and demo. The new record keeps demo's entry flags
    // and adds 0x40 after AddRoomAdmin, nothing after DeleteRoomAdmin, and 0x20 once demo is made
    // an owner.
    auto expectDemoFlags = [&](uint32_t flags) {
        for (TestClient* client : {owner.get(), demo.get()}) {
            const auto changed = client->expect<cmd::ChatterRecordChanged>();
            EXPECT_EQ(changed.roomId, 2u);
            EXPECT_EQ(changed.record.chatterId, demoRecord.chatterId);
            EXPECT_EQ(changed.record.roleFlags, demoRecord.roleFlags | flags);
        }
    };

    owner->send(cmd::AddRoomAdmin{2, "demo"});
    // The requester receives the RoomAdmins list before the room-wide record change is read.
    owner->expect<cmd::RoomAdmins>();
    expectDemoFlags(0x40);
    owner->send(cmd::DeleteRoomAdmin{2, "demo"});
    owner->expect<cmd::RoomAdmins>();
    expectDemoFlags(0);

    admin->send(cmd::QueryRoomOwners{2});
    // SetRoomOwners takes the room block exactly as QueryRoomOwners returned it. The list names
    // "owner" again alongside "demo".
    cmd::SetRoomOwners setOwners{admin->expect<cmd::RoomOwners>().room, {"owner", "demo"}};
    admin->send(setOwners);
    admin->expect<cmd::Success>();
    expectDemoFlags(0x20);
}

TEST_F(ServerAdmin, DeletingOneIdentifierOfALimitKeepsItsOthers) {
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");
    owner->enter(2);
    demo->enter(2);
    owner->drain();
    demo->drain();
    const chat::MacAddress mac{1, 2, 3, 4, 5, 6};
    // The MAC, range and mask are three of the identifiers one mute carries.
    const uint32_t range = 0x0002010A;  // 10.1.2.0
    // Given the network byte order, first octet lowest, a mask of 0x00FFFFFF keeps the first three
    // octets of the address.
    const uint32_t classC = 0x00FFFFFF;
    // Which identifiers room 2 restricts now: "a" account, "m" MAC, "i" IP range.
    const auto held = [&] {
        owner->send(cmd::QueryRoomLimits{cmd::LimitKind::Mute, 2});
        const auto reply = owner->expect<cmd::RoomLimits>();
        chat::RoomLimitList limits;
        tekna::InputByteStream in(reply.limitStream);
        limits.read(in);
        std::string kinds;
        const auto rooms = limits.entries();
        if (const auto room = rooms.find(2); room != rooms.end()) {
            kinds += room->second->accounts().contains("demo") ? "a" : "";
            kinds += room->second->macs().contains(mac) ? "m" : "";
            kinds += room->second->ipRanges().contains(chat::IpRange(range, classC)) ? "i" : "";
        }
        return kinds;
    };
    // Sends a Mute deletion for room 2 and reads no reply. The following held() call reads the
    // list after it.
    const auto deleteOnly = [&](cmd::LimitTarget target) {
        owner->send(cmd::DeleteRoomLimit{cmd::LimitKind::Mute, 2, std::move(target)});
    };
    // A ChatMessage as demo's next packet means the line was accepted. Anything else, such as a
    // failure, counts as muted. Draining the owner drops its copy of any accepted line.
    const auto demoMayTalk = [&] {
        demo->send(chatMessage(2, 0, u"说话"));
        const Bytes answer = demo->next();
        owner->drain();
        return PacketHeader::read(answer.data()).command ==
               static_cast<uint16_t>(chat::CommandId::ChatMessage);
    };

    // A mute from the chatter menu: account, MAC and IP range in one request.
    auto mute = limitOn(2, "demo", cmd::LimitKind::Mute);
    // These fields join the account limitOn already set, so one request installs all three
    // identifiers.
    mute.target.mac = mac;
    mute.target.ip = range;
    mute.target.mask = classC;
    owner->send(mute);
    EXPECT_EQ(held(), "ami");
    EXPECT_FALSE(demoMayTalk());

    // Removing only the MAC leaves the account entry, which keeps demo muted.
    deleteOnly({"", mac, 0, 0});
    EXPECT_EQ(held(), "ai");
    EXPECT_FALSE(demoMayTalk());
    deleteOnly({"demo", {}, 0, 0});
    EXPECT_EQ(held(), "i");
    // With only the range left, demo may talk, so the range entry alone does not stop demo in this
    // setup.
    EXPECT_TRUE(demoMayTalk());
    // Another kind, or a range under another mask, is not this one.
    owner->send(cmd::DeleteRoomLimit{cmd::LimitKind::ForbidLogin, 2, {"", {}, range, classC}});
    deleteOnly({"", {}, range, 0x0000FFFF});
    EXPECT_EQ(held(), "i");
    // Only a deletion matching kind, room, range and mask removes the range. That empties room 2's
    // entry.
    deleteOnly({"", {}, range, classC});
    EXPECT_EQ(held(), "");
}

TEST_F(ServerAdmin, ClearingExpiredLimitsKeepsTheRunningOnes) {
    auto owner = loggedIn("owner");
    owner->enter(2);
    owner->drain();
    auto expired = limitOn(2, "gone", cmd::LimitKind::Mute);
    // An end already past marks this limit as expired. The "running" limit keeps limitOn's own
    // end, so the clear must leave it.
    expired.end = {2001, 1, 1, 1, 0, 0, 0, 0};
    owner->send(expired);
    owner->send(limitOn(2, "running", cmd::LimitKind::Mute));
    owner->send(cmd::ClearExpiredRoomLimits{});
    owner->send(cmd::QueryRoomLimits{cmd::LimitKind::Mute, 2});
    const auto reply = owner->expect<cmd::RoomLimits>();
    chat::RoomLimitList limits;
    tekna::InputByteStream in(reply.limitStream);
    limits.read(in);
    // ASSERT rather than EXPECT, because at() on a missing room would throw in the checks below.
    ASSERT_TRUE(limits.entries().contains(2));
    EXPECT_EQ(limits.entries().at(2)->accounts().size(), 1u);
    EXPECT_TRUE(limits.entries().at(2)->accounts().contains("running"));
}

TEST_F(ServerAdmin, OwnersAdministratorsAndRights) {
    auto admin = loggedIn("admin");
    auto owner = loggedIn("owner");
    auto demo = loggedIn("demo");

    // demo may not add itself as administrator. The owner's addition is answered with every
    // administrator and its flag: 0x40 for the one added, 0x20 for the owner.
    demo->send(cmd::AddRoomAdmin{2, "demo"});
    demo->expect<cmd::FailWithMessage>();
    owner->send(cmd::AddRoomAdmin{2, "demo2"});
    const auto admins = owner->expect<cmd::RoomAdmins>();
    EXPECT_EQ(admins.admins, (std::map<std::string, uint32_t>{{"demo2", 0x40}, {"owner", 0x20}}));
    owner->send(cmd::DeleteRoomAdmin{2, "demo2"});
    // Deleting demo2 leaves only the owner's entry.
    EXPECT_EQ(owner->expect<cmd::RoomAdmins>().admins.size(), 1u);

    admin->send(cmd::QueryRoomOwners{2});
    const auto owners = admin->expect<cmd::RoomOwners>();
    EXPECT_EQ(owners.owners, std::vector<std::string>{"owner"});
    // The owners answer carries the room block, whose name comes from the configuration.
    EXPECT_EQ(owners.room.roomName, u"新手大厅");
    cmd::SetRoomOwners setOwners{owners.room, {"owner", "demo3"}};
    admin->send(setOwners);
    admin->expect<cmd::Success>();
    admin->send(cmd::QueryRoomOwners{2});
    EXPECT_EQ(admin->expect<cmd::RoomOwners>().owners.size(), 2u);

    // The owner grants demo the announcement right in room 2; demo hears its new rights.
    cmd::QueryUserRights query{2, "demo"};
    owner->send(query);
    auto rights = owner->expect<cmd::UserRights>();
    EXPECT_EQ(rights.block.account, "demo");
    // This is the stream reported for an account given nothing in room 2 before the grant.
    EXPECT_EQ(rights.rightsStream, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    cmd::SetUserRights grant;
    grant.block = rights.block;
    grant.rightsStream = {2, 0, 0, 0, 0x14, 0x27, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The grant sends a hand-built rights stream. demo's SelfRights is then compared byte for byte
    // with a longer table, not with the stream that was sent.
    owner->send(grant);
    owner->expect<cmd::Success>();
    const auto own = demo->expect<cmd::SelfRights>();
    const Bytes expected = {2,    0,    0, 0, 0x14, 0x27, 0, 0, 0, 0, 0, 0, 3,    0,    0,    0,
                            0x13, 0x27, 0, 0, 0x17, 0x27, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(own.rightsStream, expected);
    // demo enters only after the grant, and its announcement is accepted without logging in again.
    demo->enter(2);
    demo->send(cmd::SetAnnouncement{2, u"我来发公告"});
    EXPECT_EQ(demo->expect<cmd::AnnouncementUpdated>().text, u"我来发公告");
}

TEST_F(ServerAdmin, ReloadNoticesSendTheListsFromTheFileAgain) {
    auto demo = loggedIn("demo");
    auto staff = loggedIn("staff");
    // An account without the right may not ask for a reload.
    demo->send(cmd::NotifyKeywordsUpdated{});
    demo->expect<cmd::FailWithMessage>();

    std::string json = testConfigJson();
    // Inserts text right after the first occurrence of anchor. The anchor must occur in the JSON.
    auto insertAfter = [&json](const std::string& anchor, const std::string& added) {
        json.insert(json.find(anchor) + anchor.size(), added);
    };
    insertAfter(R"("外挂")", R"(, "刷钻")");
    insertAfter(R"({"id": 3, "name": "攻略"})", R"(, {"id": 5, "name": "新房间"})");
    writeConfig(json);
    // One notice from staff makes every logged-in client get the room list, keyword list and
    // invalid nickname list, in that order. The list now has two keywords and room 5.
    staff->send(cmd::NotifyKeywordsUpdated{});
    for (TestClient* client : {demo.get(), staff.get()}) {
        EXPECT_EQ(client->expect<cmd::RoomList>().rooms.at(5).name, u"新房间");
        EXPECT_EQ(client->expect<cmd::KeywordList>().words.size(), 2u);
        client->expect<cmd::InvalidNicknameList>();
    }

    // A file whose accounts is not an array makes the reload fail. The requester gets the parser's
    // message with its JSON path, and the lists already sent are not replaced by anything.
    writeConfig("{\"accounts\": 1}");
    staff->send(cmd::NotifyRoomListUpdated{});
    EXPECT_EQ(staff->expect<cmd::FailWithMessage>().text,
              u"配置文件有误：accounts: expected an array");
}

}  // namespace
}  // namespace servertest
