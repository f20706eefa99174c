/*
 * Helpers that let the server tests drive a real ChatService over TCP. ServerFixture writes a JSON
 * config to a temporary file named after the process id, builds the service and a TcpServer on
 * port 0, and runs the io_context on its own thread. TestClient connects with a blocking asio
 * socket and splits the byte stream into packets whose first four bytes give their little-endian
 * length. Tests read replies through next(), which skips heartbeats, or the typed expect<>
 * helpers. Anything that touches server state from the test thread goes through onServer, so it
 * runs on the io thread.
 */
#include "server_test_client.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/md5.h"
#include "util/compression.h"
#include "util/text_codec.h"

namespace servertest {

namespace {

// True when the socket has something to read, or was closed, within `ms`.
bool readable(asio::ip::tcp::socket& socket, int ms) {
#ifdef _WIN32
    // WSAPoll and poll return the number of ready descriptors, 0 on timeout and a negative value
    // on error, so only a positive result counts as readable.
    WSAPOLLFD fd{socket.native_handle(), POLLRDNORM, 0};
    return ::WSAPoll(&fd, 1, ms) > 0;
#else
    pollfd fd{socket.native_handle(), POLLIN, 0};
    return ::poll(&fd, 1, ms) > 0;
#endif
}

}  // namespace

// Six accounts store MD5 hex digests of their passwords, and demo, demo2 and demo3 all share the
// password "demo". `moreBots` is pasted right after the closing brace of the first bot object, so
// it must be empty or begin with a comma, e.g. ", {...}".
std::string testConfigJson(const std::string& moreBots) {
    auto digest = [](const std::string& password) { return chat::md5HexText(password); };
    return R"({"accounts": [
        {"account": "demo", "passwordDigest": ")" +
           digest("demo") + R"(", "nickname": "演示"},
        {"account": "demo2", "passwordDigest": ")" +
           digest("demo") + R"("},
        {"account": "demo3", "passwordDigest": ")" +
           digest("demo") + R"("},
        {"account": "owner", "passwordDigest": ")" +
           digest("owner") + R"("},
        {"account": "staff", "passwordDigest": ")" +
           digest("staff") + R"(", "level": 2},
        {"account": "admin", "passwordDigest": ")" +
           digest("admin") + R"(", "level": 4}],
      "rooms": [
        {"id": 2, "name": "新手大厅", "owners": ["owner"], "announcement": "欢迎"},
        {"id": 3, "name": "攻略"},
        {"id": 4, "name": "贵宾室", "entryRoles": 1}],
      "keywords": ["外挂"], "invalidNicknames": ["客服"],
      "rights": [{"account": "demo", "room": 3, "codes": [10003, 10007]}],
      "operationPasswordDigest": ")" +
           digest("op") + R"(",
      "bots": [{"account": "bot", "nickname": "小墨", "room": 2, "greeting": "欢迎{name}",
                "rules": [{"keyword": "帮助", "reply": "我来帮你"}], "defaultReply": "不懂"})" +
           moreBots + "]}";
}

chat::ChatterRecord recordFor(const std::string& nickname) {
    chat::ChatterRecord record;
    record.nickname = chat::utf8ToUtf16(nickname);
    record.reserved92 = 255;
    record.sex = 'U';
    record.reserved97 = 1;
    return record;
}

// This is the raw 16-byte digest that Login carries, while the config stores the hex text of the
// same digest.
std::array<uint8_t, 16> digestOf(const std::string& password) {
    return chat::md5(password);
}

// Connects synchronously, so a refused or unreachable address throws from asio instead of leaving
// an unconnected client.
TestClient::TestClient(const std::string& address, uint16_t port) : socket_(io_) {
    socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address(address), port));
}

void TestClient::send(const Bytes& packet) {
    asio::write(socket_, asio::buffer(packet));
}

// Returns one whole packet from `pending_` and reads from the socket only when the buffered bytes
// do not hold one yet. The length field counts the header too: with 30 bytes buffered and a length
// of 24, the first 24 bytes are returned and 6 stay for the next call. Returns nullopt on timeout
// or a failed read, and any partial bytes are kept.
std::optional<Bytes> TestClient::readPacket(int timeoutMs) {
    for (;;) {
        if (pending_.size() >= kPacketHeaderSize) {
            const uint32_t size = chat::loadLE<uint32_t>(pending_.data());
            if (size >= kPacketHeaderSize && pending_.size() >= size) {
                Bytes packet(pending_.begin(), pending_.begin() + size);
                pending_.erase(pending_.begin(), pending_.begin() + size);
                return packet;
            }
        }
        // The timeout applies to each wait, not to the whole call, so a packet that arrives in
        // several pieces can take longer than `timeoutMs` in total.
        if (!readable(socket_, timeoutMs))
            return std::nullopt;
        uint8_t buffer[65536];
        asio::error_code error;
        const size_t n = socket_.read_some(asio::buffer(buffer), error);
        if (error)
            return std::nullopt;
        pending_.insert(pending_.end(), buffer, buffer + n);
    }
}

// Waits up to two seconds for each read. On timeout it records a gtest failure and returns a
// zero-filled, header-sized packet instead of throwing, so the test goes on and its later checks
// fail against that packet.
Bytes TestClient::next() {
    for (;;) {
        auto packet = readPacket(2000);
        if (!packet) {
            ADD_FAILURE() << "no packet from the server";
            return Bytes(kPacketHeaderSize, 0);
        }
        if (PacketHeader::read(packet->data()).command !=
            static_cast<uint16_t>(chat::CommandId::Heartbeat)) {
            return *packet;
        }
    }
}

// Reads and discards whole packets until read_some reports an error, such as end of stream, and
// then returns true. It returns false if nothing arrives for two seconds, so a silent but open
// connection counts as not closed.
bool TestClient::closedByServer() {
    for (;;) {
        // Complete packets that are already buffered are dropped first. A partial packet stays in
        // `pending_`, and the loop falls through to read more.
        if (!pending_.empty() && readPacket(0))
            continue;
        if (!readable(socket_, 2000))
            return false;
        uint8_t buffer[65536];
        asio::error_code error;
        const size_t n = socket_.read_some(asio::buffer(buffer), error);
        if (error)
            return true;
        pending_.insert(pending_.end(), buffer, buffer + n);
    }
}

void TestClient::drain() {
    while (readPacket(100)) {
    }
}

// Each wait uses only the time left on a steady clock. With ms = 500 and a heartbeat at 200 ms,
// the next wait is about 300 ms. Any other packet ends the call with false.
bool TestClient::quietFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        auto packet = readPacket(static_cast<int>(left.count()));
        if (packet && PacketHeader::read(packet->data()).command !=
                          static_cast<uint16_t>(chat::CommandId::Heartbeat)) {
            return false;
        }
    }
}

// Answers every heartbeat that arrives within `ms` and counts it, and drops other packets. A
// failed read returns -1, so a closed connection can be told apart from a quiet one.
int TestClient::answerHeartbeatsFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int heartbeats = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (!pending_.empty() && readPacket(0))
            continue;
        // Short 10 ms polls keep the loop close to the deadline.
        if (!readable(socket_, 10))
            continue;
        uint8_t buffer[65536];
        asio::error_code error;
        const size_t n = socket_.read_some(asio::buffer(buffer), error);
        if (error)
            return -1;
        pending_.insert(pending_.end(), buffer, buffer + n);
        while (auto packet = readPacket(0)) {
            if (PacketHeader::read(packet->data()).command ==
                static_cast<uint16_t>(chat::CommandId::Heartbeat)) {
                ++heartbeats;
                send(chat::cmd::Heartbeat{});
            }
        }
    }
    return heartbeats;
}

Bytes TestClient::inflated(const Bytes& packet) {
    tekna::Inflate inflate;
    return inflate.process(std::span<const uint8_t>(packet).subspan(kPacketHeaderSize));
}

// The replies are read in the order the server sends them: Welcome, then LoginAccepted carrying
// the chatter id, then the four lists. A change in that order breaks every test that logs in.
uint32_t TestClient::login(const std::string& account, const std::string& password) {
    send(chat::cmd::Hello{});
    expect<chat::cmd::Welcome>();
    chat::cmd::Login login;
    login.account = account;
    login.passwordDigest = digestOf(password);
    send(login);
    const uint32_t id = expect<chat::cmd::LoginAccepted>().chatterId;
    expect<chat::cmd::RoomList>();
    expect<chat::cmd::KeywordList>();
    expect<chat::cmd::InvalidNicknameList>();
    expect<chat::cmd::SelfRights>();
    return id;
}

// A refused entry fails the expectation and prints the server's reason converted from GBK. The
// drain afterwards drops whatever follows the entry, so the next read sees only new traffic.
chat::ChatterRecord TestClient::enter(uint32_t roomId, const std::string& nickname) {
    send(chat::cmd::EnterRoom{roomId, recordFor(nickname)});
    const auto answer = expect<chat::cmd::EnterRoomAnswer>();
    EXPECT_EQ(answer.result, 0) << chat::gbkToUtf8(answer.reason);
    const chat::ChatterRecord own = expect<chat::cmd::ChatterEntered>().record;
    drain();
    return own;
}

// Port 0 lets the system pick a free port, which connect() reads back through server_->port().
// io_.run() starts last, after server_ exists.
void ServerFixture::SetUp() {
    configPath_ = std::filesystem::temp_directory_path() /
                  ("chat-server-test-" + std::to_string(::getpid()) + ".json");
    writeConfig(configJson_);
    // Lines are appended on the io thread, so logLines() copies them through onServer instead of
    // reading the vector directly.
    auto log = [this](const std::string& line) { logLines_.push_back(line); };
    service_ = std::make_unique<chatserver::ChatService>(
        chatserver::loadServerConfig(configPath_.string()), configPath_.string(), log);
    options_.address = address_;
    options_.port = 0;
    server_ = std::make_unique<chatserver::TcpServer>(io_, *service_, options_, log);
    thread_ = std::thread([this] { io_.run(); });
}

// The server is stopped on its own thread before io_.stop(), so run() returns and the thread can
// be joined. The config file is removed last.
void ServerFixture::TearDown() {
    onServer([this] { server_->stop(); });
    io_.stop();
    thread_.join();
    std::filesystem::remove(configPath_);
}

void ServerFixture::writeConfig(const std::string& json) {
    std::ofstream(configPath_, std::ios::binary | std::ios::trunc) << json;
}

std::vector<std::string> ServerFixture::logLines() {
    std::vector<std::string> lines;
    onServer([&] { lines = logLines_; });
    return lines;
}

// Blocks until `work` has run on the io thread, and that wait is what lets the handler capture
// `done` and `work` by reference. It must not be called from the io thread, where the wait could
// never end.
void ServerFixture::onServer(std::function<void()> work) {
    std::promise<void> done;
    asio::post(io_, [&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

std::unique_ptr<TestClient> ServerFixture::connect() {
    return std::make_unique<TestClient>(address_, server_->port());
}

std::unique_ptr<TestClient> ServerFixture::loggedIn(const std::string& account) {
    auto client = connect();
    // Matches testConfigJson: every demo account uses "demo", and owner, staff and admin use their
    // own name as the password.
    const std::string password = account.starts_with("demo") ? "demo" : account;
    EXPECT_NE(client->login(account, password), 0u);
    client->drain();  // the system message, if any
    return client;
}

}  // namespace servertest
