#pragma once
// The chat service: the server's side of the chat protocol without sockets. Each connection is a
// Session fed with received bytes; its packets go to a PacketSink. The service joins the parts:
//   ServerModel     accounts, rooms and sessions, shared by the parts below
//   Login           hello and login, up to the lists a user gets
//   ChatRooms       entering and leaving rooms, chat, whispers, private rooms
//   Administration  every administration request, by a table of rules and handlers
//   Schedule        heartbeats, random VIP draws, the bots' lines
//   DemoBots        the demo chatters without a connection
//   ConfigReload    reading the configuration file again
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "administration.h"
#include "chat_rooms.h"
#include "config_reload.h"
#include "demo_bots.h"
#include "login.h"
#include "packets.h"
#include "schedule.h"
#include "server_config.h"
#include "server_model.h"
#include "session.h"

namespace chatserver {

class ChatService {
  public:
    using Clock = std::chrono::steady_clock;
    using LogFunction = chatserver::LogFunction;

    // `configPath` is read again by the three reload notices; empty: they reload nothing.
    ChatService(ServerConfig config, std::string configPath, LogFunction log);

    // A new connection from `peerIp` (network byte order). The session lives until close().
    Session& open(PacketSink& sink, uint32_t peerIp);
    // The connection ended (`reason` goes to the log): the chatter leaves every room.
    void close(Session& session, const std::string& reason);

    // Sends a heartbeat to every connection.
    void heartbeat() { schedule_.heartbeat(); }

    // Timed work (the random VIP draws, the bots' lines): when the next is due, and running what is
    // due at `now`.
    std::optional<Clock::time_point> nextScheduled() const { return schedule_.next(); }
    void runScheduled(Clock::time_point now) { schedule_.run(now); }
    // Called whenever requests change the timed work, so that the front end asks nextScheduled()
    // again.
    void onScheduleChanged(std::function<void()> handler) {
        schedule_.onChanged(std::move(handler));
    }

    size_t sessionCount() const { return model_.sessions.size(); }
    size_t chattersIn(uint32_t roomId) const;

  private:
    // One packet of a session; false ends the connection.
    bool handle(Session& session, std::span<const uint8_t> packet);

    ServerModel model_;
    DemoBots bots_;
    Schedule schedule_;
    ChatRooms rooms_;
    ConfigReload reload_;
    Login login_;
    Administration administration_;
};

}  // namespace chatserver
