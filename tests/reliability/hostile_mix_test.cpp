// What the chat client does with the hostile server's packets, headless: the survivable mix leaves
// it running without a window of its own, each error packet shows exactly its one box and keeps
// the connection, and each ending ends the connection with its messages. The soak runs rely on
// this split to tell a crash or a hang from the written fatal path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/fakes/fake_windows.h"
#include "hostile_mix.h"
#include "protocol/commands/commands.h"

namespace {

using namespace chat;
using namespace fakes;
using hostile::Ending;
using hostile::HostileMix;
using hostile::MixKind;

hostile::Scene testScene() {
    hostile::Scene scene;
    scene.ownAccount = "tester";  // the rig's account
    return scene;
}

// A client logged in and in the scene's room, with the crowd in it; the mix built for the scene.
class HostileMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.logIn(scene.ownChatterId);
        ASSERT_TRUE(rig.receive(mix.packetOf(MixKind::RoomList)));
        ASSERT_TRUE(rig.receive(buildPacket(cmd::EnterRoomAnswer{scene.room, 0, ""})));
        ASSERT_TRUE(rig.receive(buildPacket(cmd::ChatterEntered{scene.room, ownRecord()})));
        ASSERT_TRUE(rig.receive(mix.crowdList()));
        ASSERT_NE(rig.mainWindow.page(static_cast<int32_t>(scene.room)), nullptr);
    }

    ChatterRecord ownRecord() const {
        ChatterRecord record;
        record.chatterId = scene.ownChatterId;
        record.account = scene.ownAccount;
        record.nickname = u"tester";
        return record;
    }

    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const ShownMessage& shown : rig.messages.shown()) {
            texts.push_back(shown.text);
        }
        return texts;
    }

    // Nothing the user would have to answer, and the connection and the room are still there.
    void expectStillRunningWithoutAWindow() {
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(rig.mainWindow.captioned.empty());
        EXPECT_FALSE(rig.mainWindow.randomVip.has_value());
        EXPECT_EQ(rig.mainWindow.quits, 0);
        EXPECT_FALSE(rig.client->ended());
        EXPECT_NE(rig.mainWindow.page(static_cast<int32_t>(scene.room)), nullptr);
    }

    size_t shownMessages() {
        const FakeRoomPage* page = rig.mainWindow.page(static_cast<int32_t>(scene.room));
        return page == nullptr ? 0 : page->messages.size();
    }

    hostile::Scene scene = testScene();
    HostileMix mix{scene, 20};
    ClientRig rig;
};

TEST_F(HostileMixTest, EveryKindOfTheSurvivableMixLeavesTheClientRunningWithoutAWindow) {
    for (size_t k = 0; k < hostile::kMixKinds; ++k) {
        const auto kind = static_cast<MixKind>(k);
        SCOPED_TRACE(std::string(hostile::mixKindName(kind)));
        // The near-bound bodies take turns (four of them); the rest are drawn afresh each time.
        const int times = kind == MixKind::NearBound ? 4 : 40;
        const size_t shownBefore = shownMessages();
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(rig.receive(mix.packetOf(kind)));
        }
        expectStillRunningWithoutAWindow();
        if (kind == MixKind::Chat || kind == MixKind::DamagedChat || kind == MixKind::LongChat) {
            EXPECT_GT(shownMessages(), shownBefore) << "the client showed none of them";
        }
    }
}

TEST_F(HostileMixTest, ADrawnMixLeavesTheClientRunningWithoutAWindow) {
    for (int i = 0; i < 20000; ++i) {
        HostileMix::Drawn drawn = mix.next();
        ASSERT_TRUE(rig.receive(drawn.bytes)) << hostile::mixKindName(drawn.kind);
    }
    expectStillRunningWithoutAWindow();
}

TEST_F(HostileMixTest, EachErrorPacketShowsItsOneBoxAndKeepsTheConnection) {
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        hostile::ErrorPacket error = mix.nextError();
        SCOPED_TRACE(error.message);
        ASSERT_TRUE(rig.receive(error.packet));
        expected.push_back(error.message);
        EXPECT_EQ(boxes(), expected);
    }
    EXPECT_FALSE(rig.client->ended());
}

TEST_F(HostileMixTest, EachEndingEndsTheConnectionWithItsMessages) {
    struct Case {
        Ending ending;
        std::string logLine;  // what the framing step writes
    };
    const std::string invalid = "从服务器收到一个无效数据包";
    const std::vector<Case> cases = {
        {Ending::Kick, "数据包处理器返回false，数据包=38"},
        {Ending::SizeTooSmall, invalid},
        {Ending::SizeTooLarge, invalid},
        {Ending::InflateBound, invalid},
        {Ending::Version, "数据包处理器返回false，数据包=20"},
        {Ending::Disabled, "数据包处理器返回false，数据包=34"},
        {Ending::LoginRefused, "数据包处理器返回false，数据包=19"},
        {Ending::EmptyRoomList, "数据包处理器返回false，数据包=18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(hostile::endingName(c.ending)));
        ClientRig ending;
        ending.logIn(scene.ownChatterId);
        ASSERT_TRUE(ending.receive(mix.packetOf(MixKind::RoomList)));
        EXPECT_FALSE(ending.receive(hostile::endingPacket(c.ending)));
        // The last message is the connection's end, shown by the read that carried the packet.
        std::vector<std::string> expected = hostile::endingMessages(c.ending);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.back(), "与聊天服务服务器通讯失败！");
        expected.pop_back();
        std::vector<std::string> shown;
        for (const ShownMessage& message : ending.messages.shown()) {
            shown.push_back(message.text);
        }
        EXPECT_EQ(shown, expected);
        const std::vector<std::string> log = ending.log->messages();
        EXPECT_NE(std::find(log.begin(), log.end(), c.logLine), log.end());
    }
}

}  // namespace
