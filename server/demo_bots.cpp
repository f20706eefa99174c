/*
 * Runs the configured demo bots. The constructor gives each bot a chatter id and seats it, without
 * a session, in its configured room with that room's owner and administrator flags. welcome and
 * answer react to humans in a room; welcome restarts lines and calls linesRestarted_, while
 * nextLineDue and sayDueLines drive the timed lines. Every bot message takes the next value of one
 * shared sequence_ counter.
 */
#include "demo_bots.h"

#include <algorithm>

#include "message_text.h"

namespace chatserver {

DemoBots::DemoBots(ServerModel& model) : model_(model) {
    for (const BotConfig& botConfig : model_.config.bots) {
        auto bot = std::make_unique<DemoBot>(botConfig, model_.newChatterId(), Clock::now());
        // rooms.at throws std::out_of_range when a bot names a room that is not in the model.
        Room& room = model_.rooms.at(botConfig.roomId);
        // A null session marks the member as a bot, so broadcast skips it and newestHuman ignores
        // it.
        Member member{bot->record(), nullptr};
        member.record.roleFlags |= room.roleFlagsOf(botConfig.account);
        room.members[bot->record().chatterId] = member;
        bots_.push_back(std::move(bot));
    }
}

DemoBots::~DemoBots() = default;

std::vector<DemoBot*> DemoBots::presentIn(const Room& room) const {
    std::vector<DemoBot*> present;
    for (const auto& bot : bots_) {
        // A bot counts only when its configured room is this one and it is still among the room's
        // members.
        if (bot->config().roomId == room.config.id &&
            room.members.contains(bot->record().chatterId))
            present.push_back(bot.get());
    }
    return present;
}

void DemoBots::welcome(Room& room, const std::u16string& newcomer) {
    const std::vector<DemoBot*> present = presentIn(room);
    // All greetings are sent before any bot's lines restart. greet may return nothing, in which
    // case that bot stays silent.
    for (DemoBot* bot : present) {
        if (auto greeting = bot->greet(newcomer))
            say(*bot, room, *greeting, 0);
    }
    const auto now = Clock::now();
    for (DemoBot* bot : present)
        bot->restartLines(now);
    // The handler is optional; when it is set, it is called once per welcome, after every present
    // bot has restarted.
    if (linesRestarted_)
        linesRestarted_();
}

void DemoBots::answer(Room& room, const chat::cmd::ChatMessage& message,
                      std::span<const uint8_t> said) {
    // A message spoken by any bot is ignored, so bots never answer one another or themselves.
    const bool fromBot = std::any_of(bots_.begin(), bots_.end(), [&](const auto& bot) {
        return static_cast<int32_t>(bot->record().chatterId) == message.speakerId;
    });
    if (fromBot)
        return;
    const std::vector<DemoBot*> present = presentIn(room);
    if (present.empty())
        return;
    const std::u16string text = messagePlainText(said);
    for (DemoBot* bot : present) {
        const bool whisperedToMe =
            message.targetId == static_cast<int32_t>(bot->record().chatterId);
        // A whisper to someone else goes unheard. For example, targetId 0 reaches every present
        // bot, while a targetId equal to one bot's id reaches only that bot, which whispers its
        // reply back to the speaker.
        if (message.targetId != 0 && !whisperedToMe)
            continue;
        if (auto reply = bot->answer(text, whisperedToMe))
            say(*bot, room, *reply, whisperedToMe ? message.speakerId : 0);
    }
}

void DemoBots::say(const DemoBot& bot, Room& room, const std::u16string& text, int32_t targetId) {
    // sequence_ is incremented before use, so the first bot message carries 1.
    room.sendTo(targetId, std::make_shared<const std::vector<uint8_t>>(composeTextMessage(
                              {static_cast<int32_t>(room.config.id), ++sequence_,
                               static_cast<int32_t>(bot.record().chatterId), targetId, kBotColour,
                               bot.record().nickname, text})));
}

std::optional<DemoBots::Clock::time_point> DemoBots::nextLineDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& bot : bots_) {
        if (const auto due = bot->nextLineDue(); due && (!next || *due < *next))
            next = due;
    }
    return next;
}

void DemoBots::sayDueLines(Clock::time_point now) {
    for (const auto& bot : bots_) {
        const BotLine* line = bot->takeDueLine(now);
        // line is null when nothing is due for this bot; the bot is then skipped without looking
        // up its room.
        Room* room = line ? model_.findRoom(bot->config().roomId) : nullptr;
        // Nobody to hear it: the line passes unsaid.
        Member* listener = room ? room->newestHuman() : nullptr;
        if (!listener)
            continue;
        // A whisper line goes only to the newest connected chatter in the room, and any other line
        // goes to everyone there.
        const int32_t targetId =
            line->whisper ? static_cast<int32_t>(listener->record.chatterId) : 0;
        room->sendTo(targetId, std::make_shared<const std::vector<uint8_t>>(composeLineMessage(
                                   {static_cast<int32_t>(room->config.id), ++sequence_,
                                    static_cast<int32_t>(bot->record().chatterId), targetId,
                                    bot->record().nickname},
                                   *line)));
    }
}

}  // namespace chatserver
