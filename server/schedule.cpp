/*
 * Drives the service's timed work from one steady clock. run() first says the bots' due lines,
 * then walks the running random VIP draws: it drops those whose calendar period has ended, draws
 * those whose tick has come and whose period has begun, and moves each tick one interval on.
 * next() gives the earliest of the bots' next line and every draw's tick, so the front end can
 * keep one timer. changed() tells it to ask again after a draw is set or the bots restart their
 * lines. Draw settings live in randomVip_ by room, and nextDraw_ holds a tick only for the draws
 * that run.
 */
#include "schedule.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "admin/admin_time.h"
#include "util/text_codec.h"

namespace chatserver {

// The heartbeat packet is built once here, and the same shared packet goes to every session.
Schedule::Schedule(ServerModel& model, DemoBots& bots)
    : model_(model), bots_(bots), heartbeat_(packet(chat::cmd::Heartbeat{})) {
    // Restarted lines move bots_.nextLineDue(), so the front end must call next() again.
    bots_.onLinesRestarted([this] { changed(); });
}

void Schedule::heartbeat() {
    // Every session gets the heartbeat whatever its stage, unlike broadcastAll(), which sends only
    // to Ready sessions.
    for (auto& [session, owned] : model_.sessions)
        session->send(heartbeat_);
}

void Schedule::changed() {
    if (changed_)
        changed_();
}

std::optional<Schedule::Clock::time_point> Schedule::next() const {
    // Empty when the bots have nothing due and no draw runs; the front end then keeps no timer.
    std::optional<Clock::time_point> next = bots_.nextLineDue();
    for (const auto& [roomId, due] : nextDraw_) {
        if (!next || due < *next)
            next = due;
    }
    return next;
}

void Schedule::run(Clock::time_point now) {
    bots_.sayDueLines(now);
    // Ticks use the steady clock, and the draw period's calendar bounds use the wall clock, so
    // changing the system time moves only the bounds.
    const std::time_t wallNow = std::time(nullptr);
    for (auto it = nextDraw_.begin(); it != nextDraw_.end();) {
        // at() finds the draw because setRandomVip() writes randomVip_ before it adds a tick to
        // nextDraw_.
        const chat::RandomVipDraw& draw = randomVip_.at(it->first);
        // A year of 0 marks an unset end, and such a draw runs with no end.
        if (draw.end.year != 0 && toTime(draw.end) < wallNow) {
            it = nextDraw_.erase(it);  // the draw period is over
            continue;
        }
        // A tick that comes before the period starts draws nothing, but the tick still advances,
        // so the draw waits in steps of its interval.
        if (it->second <= now) {
            if (draw.start.year == 0 || toTime(draw.start) <= wallNow)
                drawRandomVip(draw);
            // A late tick starts the next interval now rather than catching up with a burst.
            const auto interval = std::chrono::milliseconds(draw.drawIntervalMs);
            it->second += interval;
            // With an interval of one hour, due at 10:00 and run at 12:30, the tick becomes 11:00.
            // That is still past, so it becomes 13:30.
            if (it->second <= now)
                it->second = now + interval;
        }
        ++it;
    }
}

const chat::RandomVipDraw& Schedule::randomVip(uint32_t roomId) {
    // try_emplace stores the defaults only on the first call for a room. The defaults get no tick
    // in nextDraw_, so they do not run until setRandomVip().
    auto [draw, added] = randomVip_.try_emplace(roomId);
    if (added) {
        // What a room without a draw offers: hourly, one winner, 24 hours, from now for a week.
        // The period has calendar dates, which the client's date pickers can show.
        constexpr double kWeek = 7;
        chat::SystemTime now = chat::SystemTime::now();
        // Zeroing the seconds leaves the start at whole minutes.
        now.second = now.milliseconds = 0;
        draw->second.roomId = roomId;
        draw->second.drawIntervalMs = 3600000;
        draw->second.winners = 1;
        draw->second.vipHours = 24;
        draw->second.start = now;
        // If calendarOf gives nothing, the end equals the start.
        draw->second.end = chat::calendarOf(chat::automationDate(now) + kWeek).value_or(now);
    }
    return draw->second;
}

void Schedule::setRandomVip(const chat::RandomVipDraw& settings) {
    // The reference points to the map's copy, which later lines read.
    const chat::RandomVipDraw& draw = randomVip_[settings.roomId] = settings;
    // A zero interval or zero winners stops the draw. Setting a running draw again restarts its
    // tick from now.
    if (draw.drawIntervalMs != 0 && draw.winners != 0) {
        nextDraw_[draw.roomId] = Clock::now() + std::chrono::milliseconds(draw.drawIntervalMs);
    } else {
        nextDraw_.erase(draw.roomId);
    }
    changed();
}

void Schedule::drawRandomVip(const chat::RandomVipDraw& draw) {
    Room* room = model_.findRoom(draw.roomId);
    // A room that no longer exists is skipped without a log, and run() still moves its tick.
    if (!room)
        return;
    // Ordinary chatters only, as for a gift by hand: no role in the room, no VIP yet.
    std::vector<std::string> candidates;
    for (const auto& [id, member] : room->members) {
        // The OR is zero only when the member has no room role and no account level. A member
        // without a session cannot win.
        if (member.session && (member.record.roleFlags | member.session->user().level) == 0)
            candidates.push_back(member.session->user().account);
    }
    std::vector<std::string> winners;
    // std::sample picks min(winners, candidates) distinct accounts and keeps their order in the
    // room's member map.
    std::sample(candidates.begin(), candidates.end(), std::back_inserter(winners), draw.winners,
                random_);
    if (winners.empty())
        return;
    std::string names;
    for (const std::string& account : winners)
        names += (names.empty() ? "\"" : ", \"") + chat::gbkToUtf8(account) + "\"";
    model_.log("random VIP draw in room " + std::to_string(draw.roomId) + ": " + names);
    model_.grantVip(*room, draw.vipHours, winners);
}

}  // namespace chatserver
