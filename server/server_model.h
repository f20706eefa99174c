#pragma once
// What the parts of the service share: the accounts, word lists and rights (the configuration as
// changed at run time), the rooms with their chatters, and the connections.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room.h"
#include "server_config.h"
#include "session.h"

namespace chatserver {

using LogFunction = std::function<void(const std::string& line)>;

class ServerModel {
  public:
    ServerModel(ServerConfig config, LogFunction log);

    ServerConfig config;
    std::map<uint32_t, Room> rooms;  // configured and private rooms, by id
    std::map<Session*, std::unique_ptr<Session>> sessions;

    Room* findRoom(uint32_t roomId);
    // The logged-in session of the account; null when it is not online.
    Session* findOnline(const std::string& account);
    uint32_t newChatterId() { return nextChatterId_++; }

    // Sets the account's level, and its session's when it is online.
    void setLevel(AccountConfig& account, uint32_t level);
    // Makes the accounts VIP and announces it in the room.
    void grantVip(Room& room, uint32_t hours, const std::vector<std::string>& accounts);
    // Whether the text holds a keyword or, for a nickname, an invalid nickname word.
    bool catchesWord(const std::u16string& text, bool nickname) const;

    // To every logged-in session.
    void broadcastAll(const SharedPacket& packet) const;
    SharedPacket roomListPacket() const;
    // The room list and both word lists, as a user gets them at login and after a reload.
    std::vector<SharedPacket> listPackets() const;
    // The account's rights, in every room or in one.
    std::vector<uint8_t> rightsStream(const std::string& account,
                                      std::optional<int32_t> onlyRoom) const;

    void log(const std::string& line) const;
    // The line with the session's account first, in double quotes.
    void logAccount(const Session& session, const std::string& what) const;

  private:
    LogFunction log_;
    uint32_t nextChatterId_ = 1;
};

// A local time of the wire as a calendar time.
std::time_t toTime(const chat::SystemTime& time);

}  // namespace chatserver
