// e2e-chatter ADDRESS ACCOUNT PASSWORD ROOM: a chatter without windows for the end-to-end tests.
// It logs in to the chat server on ADDRESS:7088 (the password is given in clear), enters ROOM and
// then writes one line to standard output for each of the events the tests wait for, until the
// server closes the connection or the process is ended:
//   in room ROOM as chatter ID
//   vip HOURS ROOM ACCOUNT...           a VIP gift was announced in a room of the chatter
//   rights ROOM:CODE,CODE ROOM:CODE     the chatter's rights were replaced
//   closed                              the server closed the connection
// It answers the server's heartbeats as the chat program does. Exit codes: 0 after "closed", 1
// when the server cannot be reached or refuses the login or the room.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "admin/rights_list.h"
#include "client/host_resolver.h"
#include "platform/md5.h"
#include "protocol/commands/commands.h"
#include "protocol/packet_framer.h"
#include "util/byte_stream.h"
#include "util/text_codec.h"

namespace {

namespace cmd = chat::cmd;

class Connection {
  public:
    explicit Connection(const char* address) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(chat::kChatServerPort);
        connected_ =
            socket_ >= 0 && ::inet_pton(AF_INET, address, &server.sin_addr) == 1 &&
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
    }
    ~Connection() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return connected_; }

    template <class Command>
    void send(const Command& command) {
        const std::vector<uint8_t> packet = chat::buildPacket(command);
        size_t sent = 0;
        while (sent < packet.size()) {
            const ssize_t n = ::send(socket_, packet.data() + sent, packet.size() - sent, 0);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    // Reads into the framer until it stops the connection or the server closes it.
    void run(PacketFramer& framer) {
        for (;;) {
            const std::span<uint8_t> space = framer.freeSpace();
            const ssize_t n = ::recv(socket_, space.data(), space.size(), 0);
            if (n <= 0 || !framer.commit(static_cast<size_t>(n))) {
                return;
            }
        }
    }

  private:
    int socket_;
    bool connected_ = false;
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string rightsText(std::span<const uint8_t> stream) {
    chat::RightsList rights;
    tekna::InputByteStream in(stream);
    rights.read(in);
    std::string text = "rights";
    for (const auto& [room, codes] : rights.rooms()) {
        text += " " + std::to_string(room) + ":";
        for (const int32_t code : codes) {
            text += std::to_string(code) + (code == *codes.rbegin() ? "" : ",");
        }
    }
    return text;
}

template <class Command>
Command read(std::span<const uint8_t> packet) {
    auto result = chat::readPacket<Command>(packet);
    return result ? *std::move(result) : Command{};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: e2e-chatter ADDRESS ACCOUNT PASSWORD ROOM\n");
        return 2;
    }
    const std::string account = argv[2];
    const std::string password = argv[3];
    const auto room = static_cast<uint32_t>(std::stoul(argv[4]));
    Connection connection(argv[1]);
    if (!connection.connected()) {
        std::fprintf(stderr, "e2e-chatter: no server on %s\n", argv[1]);
        return 1;
    }
    bool refused = false;
    PacketFramer framer(
        [&](std::span<const uint8_t> packet) {
            const PacketHeader header = PacketHeader::read(packet.data());
            switch (static_cast<chat::CommandId>(header.command)) {
                case chat::CommandId::Heartbeat:
                    connection.send(cmd::Heartbeat{});
                    return true;
                case chat::CommandId::Welcome: {
                    cmd::Login login;
                    login.account = account;
                    login.passwordDigest = chat::md5(password);
                    connection.send(login);
                    return true;
                }
                case chat::CommandId::LoginAccepted: {
                    chat::ChatterRecord own;
                    own.account = account;
                    own.nickname = chat::gbkToUtf16(account);
                    own.sex = 'U';
                    connection.send(cmd::EnterRoom{room, own});
                    return true;
                }
                case chat::CommandId::EnterRoomAnswer: {
                    const auto answer = read<cmd::EnterRoomAnswer>(packet);
                    if (answer.result != 0) {
                        refused = true;
                        return false;
                    }
                    return true;
                }
                case chat::CommandId::ChatterEntered: {
                    const auto entered = read<cmd::ChatterEntered>(packet);
                    if (entered.record.account == account) {
                        say("in room " + std::to_string(entered.roomId) + " as chatter " +
                            std::to_string(entered.record.chatterId));
                    }
                    return true;
                }
                case chat::CommandId::LoginRefused:
                    refused = true;
                    return false;
                case chat::CommandId::VipGiven: {
                    const auto gift = read<cmd::VipGiven>(packet);
                    std::string line = "vip " + std::to_string(gift.gift.hours) + " " +
                                       std::to_string(gift.gift.roomId);
                    for (const std::string& gifted : gift.accounts) {
                        line += " " + chat::gbkToUtf8(gifted);
                    }
                    say(line);
                    return true;
                }
                case chat::CommandId::SelfRights:
                    say(rightsText(read<cmd::SelfRights>(packet).rightsStream));
                    return true;
                default:
                    return true;
            }
        },
        nullptr);
    connection.send(cmd::Hello{});
    connection.run(framer);
    if (refused) {
        std::fprintf(stderr, "e2e-chatter: %s was refused\n", account.c_str());
        return 1;
    }
    say("closed");
    return 0;
}
