// message-counter ADDRESS ACCOUNT ROOM...: logs in to the chat server on ADDRESS:7088 as ACCOUNT
// (password "demo"), enters the rooms and counts the chat messages that arrive in them. Prints the
// count on a line of its own whenever a second has passed since the last line, and answers the
// server's heartbeats. Ends when the server closes the connection or refuses the login.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "client/host_resolver.h"
#include "protocol/commands/commands.h"
#include "protocol/packet_framer.h"
#include "util/little_endian.h"

namespace {

namespace cmd = chat::cmd;
using Clock = std::chrono::steady_clock;

// MD5 of "demo", the password of the generated accounts.
constexpr std::array<uint8_t, 16> kDigest = {0xFE, 0x01, 0xCE, 0x2A, 0x7F, 0xBA, 0xC8, 0xFA,
                                             0xFA, 0xED, 0x7C, 0x98, 0x2A, 0x04, 0xE2, 0x29};

// Turns each framed packet from the server into a reply or a count: Welcome leads to the login,
// LoginAccepted to entering the rooms, and ChatMessage adds one to the total. main also uses send
// for the first Hello, and calls reportEverySecond after each receive.
class Counter {
  public:
    Counter(int socket, std::string account, std::vector<uint32_t> rooms)
        : socket_(socket), account_(std::move(account)), rooms_(std::move(rooms)) {}

    // False when the connection ends or the server refuses.
    bool onPacket(std::span<const uint8_t> packet) {
        // The command id is the little-endian 16-bit value at byte offset 4 of each packet the
        // framer hands over.
        switch (static_cast<chat::CommandId>(chat::loadLE<uint16_t>(packet.data() + 4))) {
            case chat::CommandId::Heartbeat:
                // A failed reply to a heartbeat ends the session, like any other failed send.
                return send(chat::buildPacket(cmd::Heartbeat{}));
            case chat::CommandId::Welcome: {
                // The login is sent only once the server's Welcome arrives, in reply to the Hello
                // that main sends first.
                cmd::Login login;
                login.account = account_;
                login.passwordDigest = kDigest;
                return send(chat::buildPacket(login));
            }
            case chat::CommandId::LoginAccepted:
                // Enters the rooms in the order given on the command line and stops at the first
                // send that fails.
                for (const uint32_t room : rooms_) {
                    chat::ChatterRecord record;
                    record.nickname = u"计数";
                    if (!send(chat::buildPacket(cmd::EnterRoom{room, record}))) {
                        return false;
                    }
                }
                return true;
            case chat::CommandId::ChatMessage:
                // Counts chat messages from all entered rooms together.
                ++messages_;
                return true;
            case chat::CommandId::LoginRefused:
            case chat::CommandId::ClientVersionRefused:
                std::fprintf(stderr, "message-counter: the server refused the login\n");
                return false;
            // Other commands are ignored and keep the connection open.
            default:
                return true;
        }
    }

    // Runs only after data arrives, so a silent server delays the next line. The printed value is
    // the total since start: 120 messages by the first second and 90 more by the second prints
    // 120, then 210.
    void reportEverySecond() {
        const auto now = Clock::now();
        if (now - reported_ >= std::chrono::seconds(1)) {
            std::printf("%llu\n", messages_);
            std::fflush(stdout);
            reported_ = now;
        }
    }

    bool send(const std::vector<uint8_t>& packet) const {
        size_t sent = 0;
        // Loops because send may take only part of the packet; a return of zero or less ends with
        // false.
        while (sent < packet.size()) {
            const ssize_t n = ::send(socket_, packet.data() + sent, packet.size() - sent, 0);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int socket_;
    std::string account_;
    std::vector<uint32_t> rooms_;
    unsigned long long messages_ = 0;
    // Counting time from construction means the first line appears only after at least one second.
    Clock::time_point reported_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    // Needs the address, the account and at least one room.
    if (argc < 4) {
        std::fprintf(stderr, "usage: message-counter ADDRESS ACCOUNT ROOM...\n");
        return 2;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(chat::kChatServerPort);
    // Takes only a numeric IPv4 address; a host name is rejected here.
    if (inet_pton(AF_INET, argv[1], &server.sin_addr) != 1) {
        std::fprintf(stderr, "message-counter: bad address %s\n", argv[1]);
        return 2;
    }
    std::vector<uint32_t> rooms;
    for (int i = 3; i < argc; ++i) {
        // strtoul turns an argument that is not a number into room 0.
        rooms.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0 || ::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        std::perror("message-counter: connect");
        return 1;
    }
    Counter counter(socket, argv[2], std::move(rooms));
    PacketFramer framer([&](std::span<const uint8_t> packet) { return counter.onPacket(packet); },
                        nullptr);
    if (!counter.send(chat::buildPacket(cmd::Hello{}))) {
        return 1;
    }
    for (;;) {
        const std::span<uint8_t> space = framer.freeSpace();
        // recv writes straight into the framer's free space; commit then passes each complete
        // packet to onPacket.
        const ssize_t received = ::recv(socket, space.data(), space.size(), 0);
        // Ends on a closed connection (zero), a receive error, or a failed commit.
        if (received <= 0 || !framer.commit(static_cast<size_t>(received))) {
            break;
        }
        counter.reportEverySecond();
    }
    ::close(socket);
    // Returns 0 however the loop ended, including after a refused login.
    return 0;
}
