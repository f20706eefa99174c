// hostile-server [--address 127.0.0.1] [--port 7088] [--mix survive|errors|records]
//                [--rate 10000] [--seconds 60] [--end none|kick|...] [--room 2] [--seed 1]
//                [--error-every 500] [--linger 30]
//
// A chat server that means harm, for the reliability runs of the chat program. It takes one
// connection on a loopback address (any other address is refused), plays a real login and room
// entry (hello, welcome, login accepted, room list, word lists, rights; the entry answer, the
// client's own entry and the room's chatter list), then for `seconds` sends packets at `rate` per
// second, evenly spread:
//   survive  the survivable mix (hostile_mix.h): every kind of packet the client must take without
//            ending and without a window of its own;
//   errors   the same, plus one error packet every `error-every` ms, each of which makes the client
//            show an error box (someone has to close them) and go on;
//   records  chat at `rate` and every tenth packet a change of the client's own nickname, which
//            it writes to its settings file: a busy room for the crash trials.
// The rate is held only as far as the client reads: at most 256 KiB wait unsent, and packets are
// made only when there is room for them, so a slow client slows the server, which reports the
// rate it held. After the mix a heartbeat follows every packet sent; once the client has answered
// them all it has handled everything ("caught up"). Then the ending (--end) is sent, and the
// server waits until the client leaves, at most `linger` seconds (it stops by itself). The client
// leaving during the mix ends the run at once.
//
// Output (stdout, one line each): "listening on A:P", "logged in", "entered room R",
// "second N: P packets, B bytes", "caught up after M ms", "ending NAME sent", "client left after
// S s", and a summary "sent N packets in S s: R per second (slowest second X); kinds: ...";
// after an ending, one "expect box: TEXT" line for each message the client should show.
// Exit code: 0 when the run went as planned (the client stayed through the mix and, after an
// ending, left), 1 otherwise, 2 for a bad command line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "admin/rights_list.h"
#include "hostile_mix.h"
#include "protocol/commands/commands.h"
#include "protocol/packet_framer.h"
#include "util/byte_stream.h"
#include "util/little_endian.h"

namespace {

namespace cmd = chat::cmd;
using Clock = std::chrono::steady_clock;
using hostile::Packet;

enum class Mix { Survive, Errors, Records };

struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 7088;
    Mix mix = Mix::Survive;
    uint32_t rate = 10000;
    uint32_t seconds = 60;
    hostile::Ending ending = hostile::Ending::None;
    uint32_t room = 2;
    uint32_t seed = 1;
    uint32_t errorEveryMs = 500;
    uint32_t lingerSeconds = 30;
};

constexpr size_t kMostUnsent = 256 * 1024;

template <class Number>
bool parseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parse(int argc, char** argv, Options& options) {
    if (argc % 2 != 1) {
        return false;
    }
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        bool ok = true;
        if (option == "--address") {
            options.address = value;
        } else if (option == "--port") {
            ok = parseNumber(value, options.port);
        } else if (option == "--mix") {
            const std::map<std::string, Mix> mixes = {
                {"survive", Mix::Survive}, {"errors", Mix::Errors}, {"records", Mix::Records}};
            const auto found = mixes.find(value);
            ok = found != mixes.end();
            if (ok) {
                options.mix = found->second;
            }
        } else if (option == "--end") {
            const auto ending = hostile::endingByName(value);
            ok = ending.has_value();
            if (ok) {
                options.ending = *ending;
            }
        } else if (option == "--rate") {
            ok = parseNumber(value, options.rate) && options.rate > 0;
        } else if (option == "--seconds") {
            ok = parseNumber(value, options.seconds);
        } else if (option == "--room") {
            ok = parseNumber(value, options.room) && options.room > 1;
        } else if (option == "--seed") {
            ok = parseNumber(value, options.seed);
        } else if (option == "--error-every") {
            ok = parseNumber(value, options.errorEveryMs) && options.errorEveryMs > 0;
        } else if (option == "--linger") {
            ok = parseNumber(value, options.lingerSeconds);
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The address, only when it is a loopback address (127.0.0.0/8).
std::optional<in_addr> loopbackAddress(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127) {
        return std::nullopt;
    }
    return address;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Line breaks written as \r and \n, as the program's probe writes the texts of its message boxes.
std::string escapedLineBreaks(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        escaped += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return escaped;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One connection: bytes waiting to go out, the client's packets cut and answered.
class Connection {
  public:
    Connection(int socket, const hostile::Scene& scene, hostile::HostileMix& mix)
        : socket_(socket),
          scene_(scene),
          mix_(mix),
          framer_([this](std::span<const uint8_t> packet) { return onPacket(packet); }, nullptr) {}
    ~Connection() { ::close(socket_); }

    bool open() const { return open_; }
    bool entered() const { return entered_; }
    size_t unsent() const { return out_.size() - written_; }
    uint64_t bytesWritten() const { return bytesWritten_; }
    uint64_t heartbeatsSent() const { return heartbeatsSent_; }
    uint64_t heartbeatsAnswered() const { return heartbeatsAnswered_; }

    void queue(const Packet& packet) {
        out_.insert(out_.end(), packet.begin(), packet.end());
        countHeartbeats(packet);
    }

    // Waits at most `timeout` for the socket, then reads and writes what it can.
    void pump(std::chrono::milliseconds timeout) {
        pollfd fd{socket_, static_cast<short>(POLLIN | (unsent() > 0 ? POLLOUT : 0)), 0};
        if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) {
            return;
        }
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            read();
        }
        if (open_ && (fd.revents & POLLOUT) != 0) {
            write();
        }
    }

    void closeNow() {
        ::shutdown(socket_, SHUT_RDWR);
        open_ = false;
    }

  private:
    void countHeartbeats(const Packet& packets) {
        for (size_t at = 0; at + kPacketHeaderSize <= packets.size();) {
            const auto size = chat::loadLE<uint32_t>(packets.data() + at);
            if (chat::loadLE<uint16_t>(packets.data() + at + 4) == 1) {
                ++heartbeatsSent_;
            }
            if (size < kPacketHeaderSize) {
                break;  // an ending that breaks the framing: nothing after it counts
            }
            at += size;
        }
    }

    void read() {
        const std::span<uint8_t> space = framer_.freeSpace();
        const ssize_t received = ::recv(socket_, space.data(), space.size(), 0);
        if (received <= 0) {
            if (received == 0 || (errno != EAGAIN && errno != EINTR)) {
                open_ = false;
            }
            return;
        }
        if (!framer_.commit(static_cast<size_t>(received))) {
            say("the client sent a packet that cannot be framed");
            open_ = false;
        }
    }

    void write() {
        const ssize_t sent =
            ::send(socket_, out_.data() + written_, out_.size() - written_, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EINTR) {
                open_ = false;
            }
            return;
        }
        written_ += static_cast<size_t>(sent);
        bytesWritten_ += static_cast<uint64_t>(sent);
        if (written_ == out_.size()) {
            out_.clear();
            written_ = 0;
        } else if (written_ > kMostUnsent) {
            out_.erase(out_.begin(), out_.begin() + static_cast<ptrdiff_t>(written_));
            written_ = 0;
        }
    }

    bool onPacket(std::span<const uint8_t> packet) {
        switch (static_cast<chat::CommandId>(chat::loadLE<uint16_t>(packet.data() + 4))) {
            case chat::CommandId::Hello:
                queue(chat::buildPacket(cmd::Welcome{}));
                break;
            case chat::CommandId::Login:
                logIn();
                break;
            case chat::CommandId::EnterRoom:
                queue(chat::buildPacket(cmd::EnterRoomAnswer{scene_.room, 0, ""}));
                queue(chat::buildPacket(cmd::ChatterEntered{scene_.room, ownRecord(packet)}));
                say("entered room " + std::to_string(scene_.room));
                break;
            case chat::CommandId::RequestRoomChatterList:
                queue(mix_.crowdList());
                entered_ = true;
                break;
            case chat::CommandId::RequestRoomChatterCounts: {
                cmd::RoomChatterCounts counts;
                counts.counts.resize(1);
                chat::storeLE<uint32_t>(counts.counts[0].data(), scene_.room);
                chat::storeLE<uint32_t>(counts.counts[0].data() + 4, 200);
                queue(chat::buildPacket(counts));
                break;
            }
            case chat::CommandId::Heartbeat:
                ++heartbeatsAnswered_;
                break;
            default:
                break;  // leaving, chat and the rest need no answer here
        }
        return true;
    }

    chat::ChatterRecord ownRecord(std::span<const uint8_t> packet) const {
        auto request = chat::readPacket<cmd::EnterRoom>(packet);
        chat::ChatterRecord record = request ? request->record : chat::ChatterRecord{};
        record.chatterId = scene_.ownChatterId;
        record.account = scene_.ownAccount;
        return record;
    }

    void logIn() {
        queue(chat::buildPacket(cmd::LoginAccepted{scene_.ownChatterId, 0}));
        queue(mix_.packetOf(hostile::MixKind::RoomList));
        queue(chat::buildPacket(cmd::KeywordList{{u"外挂", u"代练"}}));
        queue(chat::buildPacket(cmd::InvalidNicknameList{{u"管理员"}}));
        tekna::OutputByteStream rights;
        chat::RightsList().write(rights);
        queue(chat::buildPacket(cmd::SelfRights{rights.take()}));
        say("logged in");
    }

    int socket_;
    const hostile::Scene& scene_;
    hostile::HostileMix& mix_;
    PacketFramer framer_;
    std::vector<uint8_t> out_;
    size_t written_ = 0;
    uint64_t bytesWritten_ = 0;
    uint64_t heartbeatsSent_ = 0;
    uint64_t heartbeatsAnswered_ = 0;
    bool open_ = true;
    bool entered_ = false;
};

int listenOn(const in_addr& address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr = address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first connection within a minute, non-blocking; -1 when none came.
int acceptOne(int listener) {
    pollfd fd{listener, POLLIN, 0};
    if (::poll(&fd, 1, 60'000) <= 0) {
        return -1;
    }
    const int socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    if (socket != -1) {
        const int yes = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    return socket;
}

struct Tally {
    std::map<std::string, uint64_t> kinds;
    std::vector<uint64_t> perSecond;
    uint64_t packets = 0;
};

// The slowest whole second; the last one may be cut short and counts only when it is the only one.
uint64_t slowestSecond(const std::vector<uint64_t>& perSecond) {
    if (perSecond.empty()) {
        return 0;
    }
    const size_t whole = perSecond.size() > 1 ? perSecond.size() - 1 : 1;
    return *std::min_element(perSecond.begin(), perSecond.begin() + static_cast<ptrdiff_t>(whole));
}

std::string summary(const Tally& tally, double seconds) {
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "sent %llu packets in %.1f s: %.0f per second (slowest second %llu); kinds:",
                  static_cast<unsigned long long>(tally.packets), seconds,
                  seconds > 0 ? static_cast<double>(tally.packets) / seconds : 0.0,
                  static_cast<unsigned long long>(slowestSecond(tally.perSecond)));
    std::string line = figures;
    for (const auto& [kind, count] : tally.kinds) {
        line += " " + kind + "=" + std::to_string(count);
    }
    return line;
}

// Sends the mix for `options.seconds`. False when the client left during it.
bool runMix(Connection& connection, hostile::HostileMix& mix, const Options& options,
            Tally& tally) {
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    uint64_t errorsSent = 0;
    uint32_t nicknames = 0;
    size_t second = 0;
    uint64_t bytesAtSecond = connection.bytesWritten();
    tally.perSecond.assign(1, 0);
    while (connection.open() && Clock::now() < end) {
        const double elapsed = secondsSince(start);
        const auto due = static_cast<uint64_t>(elapsed * options.rate) + 1;
        while (tally.packets < due && connection.unsent() < kMostUnsent) {
            Packet packet;
            std::string kind;
            if (options.mix == Mix::Records) {
                const bool nickname = tally.packets % 10 == 9;
                packet = nickname ? mix.ownNicknameChange(++nicknames) : mix.chat();
                kind = nickname ? "own-nickname" : "chat";
            } else if (options.mix == Mix::Errors &&
                       elapsed * 1000 >=
                           static_cast<double>(errorsSent + 1) * options.errorEveryMs) {
                packet = mix.nextError().packet;
                kind = "error";
                ++errorsSent;
            } else {
                hostile::HostileMix::Drawn drawn = mix.next();
                packet = std::move(drawn.bytes);
                kind = hostile::mixKindName(drawn.kind);
            }
            connection.queue(packet);
            ++tally.kinds[kind];
            ++tally.packets;
            ++tally.perSecond.back();
        }
        connection.pump(std::chrono::milliseconds(1));
        if (secondsSince(start) >= static_cast<double>(second + 1)) {
            ++second;
            say("second " + std::to_string(second) + ": " + std::to_string(tally.perSecond.back()) +
                " packets, " + std::to_string(connection.bytesWritten() - bytesAtSecond) +
                " bytes");
            bytesAtSecond = connection.bytesWritten();
            tally.perSecond.push_back(0);
        }
    }
    if (tally.perSecond.back() == 0 && tally.perSecond.size() > 1) {
        tally.perSecond.pop_back();
    }
    say(summary(tally, secondsSince(start)));
    return connection.open();
}

// Sends a heartbeat and waits until the client has answered every heartbeat sent.
void waitUntilCaughtUp(Connection& connection, std::chrono::seconds longest) {
    const auto start = Clock::now();
    connection.queue(chat::buildPacket(cmd::Heartbeat{}));
    while (connection.open() && connection.heartbeatsAnswered() < connection.heartbeatsSent() &&
           Clock::now() - start < longest) {
        connection.pump(std::chrono::milliseconds(5));
    }
    if (connection.heartbeatsAnswered() >= connection.heartbeatsSent()) {
        say("caught up after " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count()) +
            " ms");
    } else {
        say("not caught up");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: hostile-server [--address 127.0.0.1] [--port 7088] "
                     "[--mix survive|errors|records] [--rate N] [--seconds S] [--end NAME] "
                     "[--room R] [--seed N] [--error-every MS] [--linger S]\n");
        return 2;
    }
    const std::optional<in_addr> address = loopbackAddress(options.address);
    if (!address) {
        std::fprintf(stderr,
                     "hostile-server speaks only to a loopback address (127.x.x.x), not %s\n",
                     options.address.c_str());
        return 2;
    }
    hostile::Scene scene;
    scene.room = options.room;
    hostile::HostileMix mix(scene, options.seed);
    if (options.mix != Mix::Records) {
        mix.makeLargeBodies();
    }

    const int listener = listenOn(*address, options.port);
    if (listener == -1) {
        std::fprintf(stderr, "cannot listen on %s:%u: %s\n", options.address.c_str(), options.port,
                     std::strerror(errno));
        return 1;
    }
    say("listening on " + options.address + ":" + std::to_string(options.port));
    const int socket = acceptOne(listener);
    ::close(listener);
    if (socket == -1) {
        say("nobody connected");
        return 1;
    }
    Connection connection(socket, scene, mix);
    const auto entryStart = Clock::now();
    while (connection.open() && !connection.entered() &&
           Clock::now() - entryStart < std::chrono::seconds(60)) {
        connection.pump(std::chrono::milliseconds(10));
    }
    if (!connection.entered()) {
        say("the client did not enter the room");
        return 1;
    }

    Tally tally;
    const bool stayed = runMix(connection, mix, options, tally);
    if (!stayed) {
        say("client left during the mix");
        return 1;
    }
    waitUntilCaughtUp(connection, std::chrono::seconds(options.lingerSeconds));
    if (options.ending == hostile::Ending::Close) {
        connection.closeNow();
    } else if (options.ending != hostile::Ending::None) {
        connection.queue(hostile::endingPacket(options.ending));
    }
    if (options.ending != hostile::Ending::None) {
        say("ending " + std::string(hostile::endingName(options.ending)) + " sent");
        for (const std::string& message : hostile::endingMessages(options.ending)) {
            say("expect box: " + escapedLineBreaks(message));
        }
    }
    const auto lingerStart = Clock::now();
    auto lastHeartbeat = lingerStart;
    while (connection.open() &&
           Clock::now() - lingerStart < std::chrono::seconds(options.lingerSeconds)) {
        if (Clock::now() - lastHeartbeat > std::chrono::seconds(20)) {
            connection.queue(chat::buildPacket(cmd::Heartbeat{}));
            lastHeartbeat = Clock::now();
        }
        connection.pump(std::chrono::milliseconds(10));
    }
    if (!connection.open()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", secondsSince(lingerStart));
        say(std::string("client left after ") + text + " s");
    }
    const bool planned = options.ending == hostile::Ending::None || !connection.open();
    return planned ? 0 : 1;
}
