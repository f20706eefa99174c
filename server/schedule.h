#pragma once
// The service's timed work: the heartbeat to every connection, the random VIP draws and the demo
// bots' lines. The front end keeps the timers (and closes silent connections itself); it asks
// next() when to call run(), and again whenever the work changes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "demo_bots.h"
#include "server_model.h"

namespace chatserver {

class Schedule {
  public:
    using Clock = std::chrono::steady_clock;

    Schedule(ServerModel& model, DemoBots& bots);

    void heartbeat();
    // When the next timed work is due; nothing when there is none.
    std::optional<Clock::time_point> next() const;
    // Runs what is due at `now`.
    void run(Clock::time_point now);
    void onChanged(std::function<void()> handler) { changed_ = std::move(handler); }

    // The random VIP draw of the room: the one set, else the default settings.
    const chat::RandomVipDraw& randomVip(uint32_t roomId);
    // Sets the room's draw; it runs from now on when it has an interval and winners.
    void setRandomVip(const chat::RandomVipDraw& draw);

  private:
    void changed();
    void drawRandomVip(const chat::RandomVipDraw& draw);

    ServerModel& model_;
    DemoBots& bots_;
    SharedPacket heartbeat_;
    std::map<uint32_t, chat::RandomVipDraw> randomVip_;
    std::map<uint32_t, Clock::time_point> nextDraw_;  // by room, for the draws that run
    std::mt19937 random_{std::random_device{}()};
    std::function<void()> changed_;
};

}  // namespace chatserver
