/*
 * Holds the running service's state around the parsed configuration. That state is the rooms,
 * built from the configured rooms at construction, and the sessions, plus the lookups and
 * broadcasts that other parts share. A level change is written to the configured account and, when
 * that account is online, to its session as well. Word checks, list packets and per-account rights
 * streams read the configuration. Logging goes through an optional function and does nothing when
 * none was given.
 */
#include "server_model.h"

#include <algorithm>

#include "util/byte_stream.h"
#include "util/text_codec.h"

namespace chatserver {

namespace cmd = chat::cmd;

namespace {

// A plain substring test, so the word bad also catches badge. An empty set never catches.
bool catches(const std::set<std::u16string>& words, const std::u16string& text) {
    return std::any_of(words.begin(), words.end(), [&](const std::u16string& word) {
        return text.find(word) != std::u16string::npos;
    });
}

}  // namespace

ServerModel::ServerModel(ServerConfig serverConfig, LogFunction log)
    : config(std::move(serverConfig)), log_(std::move(log)) {
    for (const RoomConfig& room : config.rooms) {
        // Each configured room gets its entry under its id, with the configuration copied in.
        rooms[room.id].config = room;
    }
}

Room* ServerModel::findRoom(uint32_t roomId) {
    auto it = rooms.find(roomId);
    return it == rooms.end() ? nullptr : &it->second;
}

Session* ServerModel::findOnline(const std::string& account) {
    for (auto& [session, owned] : sessions) {
        // Only Ready sessions count, so an account still logging in is treated as offline. The
        // first match wins.
        if (session->stage() == Session::Stage::Ready && session->user().account == account) {
            return session;
        }
    }
    return nullptr;
}

// Setting both copies lets the change apply without the user reconnecting.
void ServerModel::setLevel(AccountConfig& account, uint32_t level) {
    account.level = level;
    if (Session* online = findOnline(account.account))
        online->user().level = level;
}

void ServerModel::grantVip(Room& room, uint32_t hours, const std::vector<std::string>& accounts) {
    // Only accounts present in the configuration get the VIP bit. The notice still lists every
    // account passed in and goes to the whole room.
    for (AccountConfig& account : config.accounts) {
        if (std::find(accounts.begin(), accounts.end(), account.account) != accounts.end())
            setLevel(account, account.level | chat::AccountLevel::kVip);
    }
    cmd::VipGiven notice;
    notice.gift.hours = hours;
    notice.gift.roomId = room.config.id;
    notice.accounts = accounts;
    room.broadcast(packet(notice));
}

bool ServerModel::catchesWord(const std::u16string& text, bool nickname) const {
    // Keywords apply to all text. Invalid nicknames apply only when nickname is true.
    return catches(config.keywords, text) || (nickname && catches(config.invalidNicknames, text));
}

void ServerModel::broadcastAll(const SharedPacket& packet) const {
    for (const auto& [session, owned] : sessions) {
        if (session->stage() == Session::Stage::Ready)
            session->send(packet);
    }
}

SharedPacket ServerModel::roomListPacket() const {
    cmd::RoomList list;
    for (const auto& [id, room] : rooms) {
        // Private rooms are left out of the public list.
        if (room.isPrivate)
            continue;
        chat::RoomRecord record;
        record.entryLength = chat::RoomRecord::kSize;
        record.roomId = id;
        record.attributes = room.config.attributes;
        record.name = room.config.name;
        record.rollingMessage = room.config.rollingMessage;
        record.rollingIntervalSeconds = room.config.rollingIntervalSeconds;
        list.rooms[id] = record;
    }
    return compressedWhenLarge(chat::buildPacket(list));
}

std::vector<SharedPacket> ServerModel::listPackets() const {
    // The packets come in this order: rooms, keywords, invalid nicknames.
    return {
        roomListPacket(), compressedWhenLarge(chat::buildPacket(cmd::KeywordList{config.keywords})),
        compressedWhenLarge(chat::buildPacket(cmd::InvalidNicknameList{config.invalidNicknames}))};
}

// Copies the account's rights, optionally limited to one room. An unknown account still yields a
// written, empty list.
std::vector<uint8_t> ServerModel::rightsStream(const std::string& account,
                                               std::optional<int32_t> onlyRoom) const {
    chat::RightsList rights;
    auto it = config.rights.find(account);
    if (it != config.rights.end()) {
        for (const auto& [roomId, codes] : it->second.rooms()) {
            if (onlyRoom && *onlyRoom != roomId)
                continue;
            for (int32_t code : codes)
                rights.grant(code, roomId);
        }
    }
    tekna::OutputByteStream out;
    rights.write(out);
    return out.take();
}

void ServerModel::log(const std::string& line) const {
    if (log_)
        log_(line);
}

void ServerModel::logAccount(const Session& session, const std::string& what) const {
    if (log_)
        log_("\"" + chat::gbkToUtf8(session.user().account) + "\" " + what);
}

std::time_t toTime(const chat::SystemTime& t) {
    return t.toEpochSeconds();
}

}  // namespace chatserver
