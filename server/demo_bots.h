#pragma once
// The demo bots at work in their rooms: each configured bot joins its room at start, greets a
// newcomer, answers what is said to it or near it, and says its lines when they fall due.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "demo_bot.h"
#include "server_model.h"

namespace chatserver {

class DemoBots {
  public:
    using Clock = std::chrono::steady_clock;

    // Puts every bot of the configuration into its room.
    explicit DemoBots(ServerModel& model);
    ~DemoBots();

    // Called when a newcomer makes the bots of a room start their lines again.
    void onLinesRestarted(std::function<void()> handler) { linesRestarted_ = std::move(handler); }

    // Every bot of the room greets the newcomer and starts its lines again.
    void welcome(Room& room, const std::u16string& newcomer);
    // The bots of the room answer a human chatter's message (`said` is its packet as sent).
    void answer(Room& room, const chat::cmd::ChatMessage& message, std::span<const uint8_t> said);

    // When the next line is due, and saying the lines due at `now`.
    std::optional<Clock::time_point> nextLineDue() const;
    void sayDueLines(Clock::time_point now);

  private:
    // The bots that are in the room now, in the order of their chatter ids.
    std::vector<DemoBot*> presentIn(const Room& room) const;
    void say(const DemoBot& bot, Room& room, const std::u16string& text, int32_t targetId);

    ServerModel& model_;
    std::vector<std::unique_ptr<DemoBot>> bots_;  // in the order of their chatter ids
    int32_t sequence_ = 0;
    std::function<void()> linesRestarted_;
};

}  // namespace chatserver
