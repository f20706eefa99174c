// What the room settings, entry roles, announcement and system message windows change, as the
// chatters who come later see it.
#include <gtest/gtest.h>

#include "server_test_client.h"

namespace servertest {
namespace {

namespace cmd = chat::cmd;

// Adds nothing to ServerFixture; it only groups these tests under one name.
class ServerRoomSettings : public ServerFixture {};

TEST_F(ServerRoomSettings, NewcomersGetTheChangedRulesAndAnnouncement) {
    auto owner = loggedIn("owner");
    owner->enter(2);
    chat::RoomSettingBlock settings;
    settings.roomId = 2;
    settings.maxPeople = 7;  // not the client's to change
    settings.speechIntervalMs = 9000;
    settings.maxCharacters = 100;
    settings.maxPictures = 0;
    settings.allowPictures = false;
    owner->send(cmd::SetRoomSettings{settings});
    const auto changed = owner->expect<cmd::RoomSettings>().settings;
    EXPECT_EQ(changed.speechIntervalMs, 9000u);
    EXPECT_EQ(changed.maxPeople, 1000u);  // the room's own
    // The markup is stored as given and reaches a later entrant unchanged.
    const std::u16string announcement = u"新公告 <a href=\"http://www.example.com/\">详情</a>";
    owner->send(cmd::SetAnnouncement{2, announcement});
    owner->expect<cmd::AnnouncementUpdated>();

    auto demo = loggedIn("demo");
    demo->send(cmd::EnterRoom{2, recordFor("")});
    EXPECT_EQ(demo->expect<cmd::EnterRoomAnswer>().result, 0);
    demo->expect<cmd::ChatterEntered>();
    // After the entry answer and its own ChatterEntered, the newcomer gets the stored settings,
    // equal to the owner's copy, and then the announcement.
    EXPECT_EQ(demo->expect<cmd::RoomSettings>().settings, changed);
    EXPECT_EQ(demo->expect<cmd::AnnouncementUpdated>().text, announcement);
}

TEST_F(ServerRoomSettings, AnEmptySystemMessageDeletesIt) {
    auto admin = loggedIn("admin");
    auto demo = loggedIn("demo");
    admin->send(cmd::SetSystemMessage{600, u"维护通知"});
    EXPECT_EQ(demo->expect<cmd::SystemMessage>(), (cmd::SystemMessage{600, u"维护通知"}));
    auto later = connect();
    later->login("demo2", "demo");
    // A client logging in after the message was set receives it without any request.
    EXPECT_EQ(later->expect<cmd::SystemMessage>().text, u"维护通知");

    // Empty text with interval 0 deletes the message. Chatters already on are told, and a later
    // login receives nothing within 300 ms.
    admin->send(cmd::SetSystemMessage{0, u""});
    EXPECT_EQ(demo->expect<cmd::SystemMessage>(), (cmd::SystemMessage{0, u""}));
    auto last = connect();
    last->login("demo3", "demo");
    EXPECT_TRUE(last->quietFor(300));
}

TEST_F(ServerRoomSettings, TheOwnerStillEntersARoomClosedToOtherRoles) {
    auto owner = loggedIn("owner");
    owner->enter(2);
    // Entry is narrowed to kVip, yet the owner's re-entry is answered with 0, while demo's entry
    // gets 2.
    owner->send(cmd::SetAllowedRoles{2, chat::AccountLevel::kVip});
    EXPECT_EQ(owner->expect<cmd::AllowedRoles>().allowLevel, chat::AccountLevel::kVip);
    owner->send(cmd::LeaveRoom{2});
    owner->drain();
    owner->enter(2);  // answer 0

    auto demo = loggedIn("demo");
    demo->send(cmd::EnterRoom{2, recordFor("")});
    EXPECT_EQ(demo->expect<cmd::EnterRoomAnswer>().result, 2);
}

}  // namespace
}  // namespace servertest
