#pragma once
// One client connection: cuts its received bytes into packets and hands each to the service; its
// packets go to a PacketSink. After login it carries the user: account, level, chatter id and the
// rooms it is in.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "admin/account_level.h"
#include "packets.h"
#include "protocol/packet_framer.h"

namespace chatserver {

class Session {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Stage { AwaitingHello, AwaitingLogin, Ready };
    // Handles one complete packet; false ends the connection (after fail() said why).
    using PacketHandler = std::function<bool(Session& session, std::span<const uint8_t> packet)>;

    // The logged-in user.
    struct User {
        uint32_t chatterId = 0;
        std::string account;  // GBK
        uint32_t level = 0;   // AccountLevel bits
        std::array<uint8_t, 6> mac{};
        std::set<uint32_t> rooms;                          // entered, private ones included
        std::map<uint32_t, Clock::time_point> lastSpeech;  // by room

        bool isStaff() const { return (level & chat::AccountLevel::kStaff) != 0; }
        bool isSystemAdmin() const { return (level & chat::AccountLevel::kSystemAdmin) != 0; }
    };

    Session(PacketHandler handler, PacketSink& sink, uint32_t peerIp);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the connection must end: a malformed or out-of-order packet, a refused login.
    bool receive(std::span<const uint8_t> bytes);
    // Why receive() last returned false.
    const std::string& closeReason() const { return closeReason_; }
    // Ends the connection once the packet in hand is handled, for `reason`; gives false.
    bool fail(std::string reason);

    void send(SharedPacket packet) { sink_.send(std::move(packet)); }
    // The refusal of a request (command 54), about `roomId` or none (0).
    void refuse(int32_t roomId, const std::string& utf8Text);

    Stage stage() const { return stage_; }
    void setStage(Stage stage) { stage_ = stage; }
    uint32_t peerIp() const { return peerIp_; }  // network byte order
    User& user() { return user_; }
    const User& user() const { return user_; }

  private:
    PacketHandler handler_;
    PacketSink& sink_;
    PacketFramer framer_;
    Stage stage_ = Stage::AwaitingHello;
    uint32_t peerIp_;
    User user_;
    std::string closeReason_;
};

}  // namespace chatserver
