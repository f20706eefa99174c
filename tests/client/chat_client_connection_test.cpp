// The chat client over a real TCP connection: a scripted peer on its own loopback address and port
// 7088, the real socket worker, and a test thread standing in for the window thread.
#include <gtest/gtest.h>

#include "../protocol/packet_fixtures.h"
#include "../protocol_runtime/loopback.h"
#include "fakes/fake_windows.h"
#include "protocol/commands/commands.h"
#include "scripted_peer.h"
#include "util/little_endian.h"
#include "util/text_codec.h"

namespace {

using namespace chat;
using namespace fakes;
using namespace std::chrono_literals;

constexpr int32_t kRoom = 7;

// Short timeouts from the loopback helpers let the failure paths (refused connect, silent server)
// end within a test's run instead of waiting out real network timeouts.
ChatClientOptions fastOptions() {
    ChatClientOptions options;
    options.defaultHost = "default.host";  // unresolved: 0.0.0.0, refused at once
    options.timeouts = loopback::fastTimeouts();
    return options;
}

// One client on the test's window thread, logging in to a peer on `ip`.
class Session {
  public:
    // Maps the host name "chat.test" to this test's own loopback address, so each test reaches
    // only its own scripted peer even though all peers listen on port 7088. The digest fills the
    // last 16 bytes of the login packet (offsets 88 to 103), and LoginExchangeIsByteExact expects
    // the second of these two adapters at offset 8.
    explicit Session(const char* ip, ChatClientOptions options = fastOptions())
        : rig(std::move(options)) {
        rig.resolver.table["chat.test"] = ip;
        rig.identity.passwordDigest = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                       0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
        rig.adapters.macs = {{0x00, 0x1A, 0x11, 0x22, 0x33, 0x44},
                             {0x00, 0x0C, 0x55, 0x66, 0x77, 0x88}};
    }
    // The client is destroyed on the loop thread, where its other calls ran. loop is declared
    // before rig, so it is still alive when rig is torn down after this body.
    ~Session() {
        onWindowThread([this] { rig.client.reset(); });
    }

    // Runs call on the test loop's thread, standing in for the window thread. call is captured by
    // reference, and callers read values written inside it as soon as this returns, so send is
    // used as a run-and-wait.
    template <class Call>
    void onWindowThread(Call call) {
        loop->send([&] {
            call();
            return true;
        });
    }

    // Room 1 opens no connection: LoginExchangeIsByteExact sees no transcript line after picking
    // it. Other rooms start the connect, its prompt and the hello that carries the room id.
    void pick(int32_t roomId) {
        onWindowThread([&] {
            rig.client->connect(ClientWindows{rig.mainWindow, rig.prompts, loop}, rig.identity,
                                "chat.test", roomId);
        });
    }

    // Connects and answers hello and login; the client is then logged in as chatter 100.
    void logIn(peer::ScriptedPeer& server) {
        // An ASSERT failing here leaves only this helper, so callers go on with a half-finished
        // login. Command 4 is the hello and 6 the login, as the byte-exact test shows at offset 4
        // of each.
        pick(kRoom);
        ASSERT_TRUE(server.accept());
        ASSERT_EQ(server.receiveCommand(), 4);
        server.send(buildPacket(cmd::Welcome{}));
        ASSERT_EQ(server.receiveCommand(), 6);
        server.send(buildPacket(cmd::LoginAccepted{100, 0}));
    }

    // The message boxes, in order, as the user saw them; waits for the program's end first.
    std::vector<std::string> boxesUntilTheEnd() {
        // Waiting for "destroyed" first means boxes shown while the program shuts down are
        // included in the result.
        EXPECT_TRUE(rig.transcript.waitFor("destroyed"));
        std::vector<std::string> boxes;
        for (const std::string& line : rig.transcript.lines()) {
            // rfind with position 0 tests for the prefix only; substr(5) then drops the five
            // characters of "box: ".
            if (line.rfind("box: ", 0) == 0) {
                boxes.push_back(line.substr(5));
            }
        }
        return boxes;
    }

    // Shared so the windows bundle passed to connect can hold the same loop the test drives.
    std::shared_ptr<loopback::TestLoop> loop = std::make_shared<loopback::TestLoop>();
    ClientRig rig;
};

TEST(ChatClientConnectionTest, LoginExchangeIsByteExact) {
    peer::ScriptedPeer server("127.0.0.61", 7088);
    Session session("127.0.0.61");
    session.pick(1);  // the customer service page: no connection
    // Room 1 leaves the transcript empty: no prompt and no box.
    EXPECT_TRUE(session.rig.transcript.lines().empty());
    session.pick(kRoom);
    ASSERT_TRUE(server.accept());

    const auto hello = server.receive();
    ASSERT_TRUE(hello);
    // The hello is 28 bytes: the little-endian total size 28, command 4 at offset 4, zeros, then
    // kRoom (7) at offset 24.
    EXPECT_EQ(*hello, (std::vector<uint8_t>{28, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
    // A heartbeat before the login is answered too.
    server.send(buildPacket(cmd::Heartbeat{}));
    // Even before the welcome, a heartbeat is echoed back unchanged.
    EXPECT_EQ(server.receive(), buildPacket(cmd::Heartbeat{}));

    server.send(buildPacket(cmd::Welcome{}));
    const auto login = server.receive();
    ASSERT_TRUE(login);
    // The login is 104 zero-filled bytes with the size at 0, command 6 at 4, the MAC at 8, the
    // account at 24 and the digest at 88. Any other byte must stay zero.
    std::vector<uint8_t> expected(104, 0);
    expected[0] = 104;
    expected[4] = 6;
    const uint8_t mac[] = {0x00, 0x0C, 0x55, 0x66, 0x77, 0x88};
    std::copy(std::begin(mac), std::end(mac), expected.begin() + 8);
    const std::string account = "tester";
    std::copy(account.begin(), account.end(), expected.begin() + 24);
    std::copy(session.rig.identity.passwordDigest.begin(),
              session.rig.identity.passwordDigest.end(), expected.begin() + 88);
    EXPECT_EQ(*login, expected);

    server.send(buildPacket(cmd::LoginAccepted{100, 0}));
    // Comparing the whole transcript shows that only the connecting and logging-in prompts
    // appeared and no box.
    EXPECT_EQ(session.rig.transcript.lines(),
              (std::vector<std::string>{"prompt: 正在连接服务器，请稍候... [cancel]",
                                        "prompt: 已连接到聊天服务器，正在登录中…… [cancel]"}));
}

TEST(ChatClientConnectionTest, RoomListEnterRoomAndChatterList) {
    peer::ScriptedPeer server("127.0.0.62", 7088);
    Session session("127.0.0.62");
    session.logIn(server);

    // The room list holds one room, whose entry length has to be set to the record size.
    cmd::RoomList list;
    RoomRecord& room = list.rooms[kRoom];
    room.entryLength = RoomRecord::kSize;
    room.roomId = kRoom;
    room.attributes = 0x08;
    room.name = u"大厅";
    room.rollingMessage = u"欢迎";
    room.rollingIntervalSeconds = 10;
    server.send(buildPacket(list));
    const auto counts = server.receive();
    ASSERT_TRUE(counts);
    // A room list is answered at once with a request for chatter counts: a header-only packet that
    // is 88 bytes long.
    EXPECT_EQ(*counts, buildPacket(cmd::RequestRoomChatterCounts{}));
    EXPECT_EQ(counts->size(), 88u);

    // The room must already be in the received list, or enterRoom shows a box instead of sending;
    // see EnteringARoomNotYetListedShowsWhyAndSendsNothing.
    session.onWindowThread([&] { session.rig.client->enterRoom(kRoom); });
    const auto enter = server.receive();
    ASSERT_TRUE(enter);
    const auto entering = readPacket<cmd::EnterRoom>(*enter);
    ASSERT_TRUE(entering);
    EXPECT_EQ(entering->roomId, static_cast<uint32_t>(kRoom));
    // The own record sent with EnterRoom carries the id from LoginAccepted and the account as
    // nickname.
    EXPECT_EQ(entering->record.chatterId, 100u);
    EXPECT_EQ(entering->record.nickname, u"tester");
    EXPECT_EQ(entering->record.reserved92, 255u);

    server.send(buildPacket(cmd::EnterRoomAnswer{kRoom, 0, ""}));
    // The page opens on the window thread, so the test waits for it before sending the own
    // ChatterEntered that the page needs.
    ASSERT_TRUE(session.rig.transcript.waitFor("open room 7"));
    ChatterRecord own;
    own.chatterId = 100;
    own.account = "tester";
    own.nickname = u"tester";
    server.send(buildPacket(cmd::ChatterEntered{kRoom, own}));
    // Only the user's own entry triggers the request for the room's chatter list.
    EXPECT_EQ(server.receive(), buildPacket(cmd::RequestRoomChatterList{kRoom}));

    ChatterRecord other = own;
    other.chatterId = 200;
    other.account = "other";
    server.send(buildPacket(cmd::RoomChatterList{kRoom, {own, other}}));
    server.send(buildPacket(cmd::Heartbeat{}));
    // The heartbeat echo (command 1) acts as a barrier: the peer sees it only after everything
    // sent before it has been handled.
    EXPECT_EQ(server.receiveCommand(), 1);

    // The fake windows are read on the loop thread so the reads cannot race the client's updates.
    session.onWindowThread([&] {
        const FakeMainWindow& window = session.rig.mainWindow;
        EXPECT_EQ(window.tabs.at(kRoom).title, u"大厅");
        EXPECT_EQ(window.tabs.at(kRoom).attributes, 0x08u);
        FakeRoomPage* page = session.rig.mainWindow.page(kRoom);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->notices, std::vector<std::u16string>{u"欢迎"});
        // The rolling interval of 10 seconds becomes a 10000 ms timer.
        EXPECT_EQ(page->rollingTimers, std::vector<uint32_t>{10000});
        EXPECT_EQ(page->list.size(), 2u);
    });
}

TEST(ChatClientConnectionTest, CommandsForARoomWithoutAPageLeaveTheConnectionOpen) {
    peer::ScriptedPeer server("127.0.0.63", 7088);
    Session session("127.0.0.63");
    session.logIn(server);
    // Unknown command, then a heartbeat, in one read.
    std::vector<uint8_t> stream = makePacket(999, 0);
    const auto heartbeat = buildPacket(cmd::Heartbeat{});
    stream.insert(stream.end(), heartbeat.begin(), heartbeat.end());
    // Unknown command 999 and the heartbeat arrive in one read; the echo proves the framer went on
    // past the unknown packet.
    server.send(stream);
    EXPECT_EQ(server.receiveCommand(), 1);

    // Room 9 has no page: the error box appears, but the connection stays open and quits stays 0.
    server.send(buildPacket(cmd::ChatterLeft{9, 5}));
    server.send(heartbeat);
    EXPECT_EQ(server.receiveCommand(), 1);
    const auto shown = session.rig.messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "没有这个房间");
    EXPECT_EQ(shown[0].caption, tekna::MessageCaption::Error);
    EXPECT_EQ(session.rig.mainWindow.quits.load(), 0);
}

// With the smallest slice the client hands on one packet a turn and lets its loop run between
// them; a long burst in one read still comes out whole and in order, a box shown halfway
// included, and what the server sends after it follows. Compressed lists in it are inflated by the
// socket worker while they and the packets behind them wait: they still act in their turn, a
// broken one with its error box.
TEST(ChatClientConnectionTest, PacketsHandledInSlicesKeepTheirOrder) {
    peer::ScriptedPeer server("127.0.0.69", 7088);
    ChatClientOptions options = fastOptions();
    // A zero slice makes the client hand on only one packet per turn of its loop.
    options.handlingSlice = std::chrono::microseconds(0);
    Session session("127.0.0.69", options);
    session.logIn(server);
    const std::u16string word = u"违禁";
    // The word's UTF-16 units are copied in memory order to form the body of the compressed word
    // list.
    const std::vector<uint8_t> words(reinterpret_cast<const uint8_t*>(word.data()),
                                     reinterpret_cast<const uint8_t*>(word.data() + word.size()));
    // Command 17 carries the word list; the true argument makes it a compressed body, and
    // caughtByKeywords later shows that this word got installed.
    std::vector<uint8_t> broken = chat::test::packetWithBody(17, words, true);
    broken.back() ^= 0xFF;  // the stream's checksum
    const std::string zlibFailure = "ZLib function \"inflate\" failed, error=-3";
    std::vector<uint8_t> burst;
    // Of the 300 packets, number 100 is the compressed word list, 150 a failure with a box, 200
    // the broken stream, and each other packet a success text "第i".
    for (int i = 0; i < 300; ++i) {
        const auto packet = i == 100   ? chat::test::packetWithBody(17, words, true)
                            : i == 150 ? buildPacket(cmd::FailWithMessage{0, u"中途"})
                            : i == 200
                                ? broken
                                : buildPacket(cmd::Success{utf8ToGbk("第" + std::to_string(i))});
        burst.insert(burst.end(), packet.begin(), packet.end());
    }
    server.send(burst);
    server.send(buildPacket(cmd::Success{utf8ToGbk("之后")}));
    server.send(buildPacket(cmd::Heartbeat{}));
    // The final heartbeat echo means every packet before it, the "之后" success included, has been
    // handled.
    EXPECT_EQ(server.receiveCommand(), 1);

    // Success texts are logged in order; the word list and the failure at 150 add no answer line,
    // and 200 logs the zlib failure in its place.
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        if (i == 200) {
            expected.push_back(zlibFailure);
        } else if (i != 100 && i != 150) {
            expected.push_back("收到服务器应答：第" + std::to_string(i));
        }
    }
    expected.push_back("收到服务器应答：之后");
    std::vector<std::string> logged;
    bool caught = false;
    session.onWindowThread([&] {
        logged = session.rig.log->messages();
        caught = session.rig.client->caughtByKeywords(u"有违禁词");
    });
    // Only answer lines and zlib lines are kept, so other log output cannot disturb the order
    // check.
    std::erase_if(logged, [](const std::string& line) {
        return line.find("应答") == std::string::npos && line.find("ZLib") == std::string::npos;
    });
    EXPECT_EQ(logged, expected);
    EXPECT_TRUE(caught);
    std::vector<std::string> shown;
    for (const auto& message : session.rig.messages.shown()) {
        shown.push_back(message.text);
    }
    // The box from packet 150 comes before the zlib box from 200, as sent, and neither ends the
    // program.
    EXPECT_EQ(shown, (std::vector<std::string>{"中途", zlibFailure}));
    EXPECT_EQ(session.rig.mainWindow.quits.load(), 0);
}

struct FatalCase {
    const char* name;
    // What the server does after the login (or instead of it).
    std::function<void(peer::ScriptedPeer&)> act;
    std::vector<std::string> boxes;
    // false makes the case's action start after the hello is read and before any welcome is sent.
    bool logIn = true;
};

void PrintTo(const FatalCase& c, std::ostream* out) {
    *out << c.name;
}

class ChatClientFatalTest : public ::testing::TestWithParam<FatalCase> {};

// Every case uses the same address and port; gtest runs them one after another, so one peer is
// gone before the next is made.
TEST_P(ChatClientFatalTest, ShowsItsTextsAndEndsTheProgram) {
    const FatalCase& c = GetParam();
    peer::ScriptedPeer server("127.0.0.64", 7088);
    Session session("127.0.0.64");
    if (c.logIn) {
        session.logIn(server);
    } else {
        session.pick(kRoom);
        ASSERT_TRUE(server.accept());
        ASSERT_EQ(server.receiveCommand(), 4);
    }
    c.act(server);
    EXPECT_EQ(session.boxesUntilTheEnd(), c.boxes);
    // Each fatal path must ask the main window to quit at least once.
    EXPECT_GE(session.rig.mainWindow.quits.load(), 1);
}

const std::string kCommunicationFailed = "与聊天服务服务器通讯失败！";

INSTANTIATE_TEST_SUITE_P(
    Paths, ChatClientFatalTest,
    ::testing::Values(
        FatalCase{"ServerClosed",
                  [](peer::ScriptedPeer& s) { s.closeConnection(); },
                  {"从服务器取数据失败，错误代码 0", kCommunicationFailed}},
        FatalCase{"LoginRefusedCode4",
                  [](peer::ScriptedPeer& s) {
                      s.send(buildPacket(cmd::Welcome{}));
                      s.receive();
                      s.send(buildPacket(cmd::LoginRefused{4, u"其他原因"}));
                  },
                  {"登录失败：无法连接聊天服务器", kCommunicationFailed},
                  false},
        FatalCase{"VersionRefused",
                  [](peer::ScriptedPeer& s) { s.send(buildPacket(cmd::ClientVersionRefused{})); },
                  {kCommunicationFailed},
                  false},
        FatalCase{"KickedOut",
                  [](peer::ScriptedPeer& s) {
                      s.send(buildPacket(cmd::KickedOut{3, u"违规"}));
                  },
                  {"服务器已断开与您的连接！\r\n代码：3\r\n原因：违规", kCommunicationFailed}},
        FatalCase{"Disabled",
                  [](peer::ScriptedPeer& s) { s.send(buildPacket(cmd::ChatterDisabled{})); },
                  {kCommunicationFailed}},
        FatalCase{"EmptyRoomList",
                  [](peer::ScriptedPeer& s) { s.send(buildPacket(cmd::RoomList{})); },
                  {"收到服务器发来的房间列表为空！", kCommunicationFailed}},
        FatalCase{"InvalidPacketSize",
                  [](peer::ScriptedPeer& s) { s.send(std::vector<uint8_t>(24, 0)); },
                  {kCommunicationFailed}}),
    [](const ::testing::TestParamInfo<FatalCase>& param) { return param.param.name; });

TEST(ChatClientConnectionTest, NoServerReachable) {
    // Nothing listens on this address, so the only box is the one about failing to reach the
    // server.
    Session session("127.0.0.65");  // nothing listens there
    session.pick(kRoom);
    EXPECT_EQ(session.boxesUntilTheEnd(), std::vector<std::string>{"无法连接到聊天服务器！"});
}

TEST(ChatClientConnectionTest, SilentServerLosesTheConnection) {
    ChatClientOptions options = fastOptions();
    // The peer stays silent after the login, so the 300 ms read timeout ends the connection with
    // its own box.
    options.timeouts.read = 300ms;
    peer::ScriptedPeer server("127.0.0.66", 7088);
    Session session("127.0.0.66", options);
    session.logIn(server);
    EXPECT_EQ(session.boxesUntilTheEnd(), std::vector<std::string>{"与聊天服务器的连接已被断开！"});
}

TEST(ChatClientConnectionTest, CancellingThePromptsEndsTheProgram) {
    {
        // This session sits in its own block, so it is destroyed before the second one starts;
        // cancelling the first prompt quits even with no peer present.
        Session session("127.0.0.67");
        session.rig.prompts.script(PromptPort::kCancelled);
        session.pick(kRoom);
        EXPECT_TRUE(session.rig.transcript.waitFor("quit"));
    }
    peer::ScriptedPeer server("127.0.0.68", 7088);
    Session session("127.0.0.68");
    // The connecting prompt is closed by close-all, then the logging-in prompt is cancelled; the
    // program ends with no box.
    session.rig.prompts.script(PromptPort::kClosedByCloseAll);
    session.rig.prompts.script(PromptPort::kCancelled);  // the logging-in prompt
    session.pick(kRoom);
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(session.boxesUntilTheEnd().empty());
}

}  // namespace
