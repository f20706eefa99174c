#pragma once
// A connection up to its login: hello (protocol version), then the account and password digest;
// an accepted user gets its chatter id and the lists it needs. Also the log line of a connection's
// end, which names the account once there is one.
#include <span>
#include <string>

#include "server_model.h"

namespace chatserver {

class Login {
  public:
    explicit Login(ServerModel& model) : model_(model) {}

    // A packet of a connection that has not logged in yet; false ends the connection.
    bool handle(Session& session, std::span<const uint8_t> packet);
    void logEnd(const Session& session, const std::string& reason) const;

  private:
    bool hello(Session& session, std::span<const uint8_t> packet);
    bool logIn(Session& session, std::span<const uint8_t> packet);

    ServerModel& model_;
};

}  // namespace chatserver
