#pragma once
// Every administration request in one place: the table in administration.cpp names, for each
// command, who may make it and the handler that carries it out.
#include <cstdint>
#include <span>

#include "admin_handlers.h"

namespace chatserver {

class Administration {
  public:
    Administration(ServerModel& model, ChatRooms& rooms, Schedule& schedule, ConfigReload& reload)
        : services_{model, rooms, schedule, reload} {}

    // Handles the request when it is an administration request (once its rule lets it through);
    // false when it is not one. Throws std::runtime_error for a packet that does not hold its
    // request.
    bool handle(Session& session, uint16_t command, std::span<const uint8_t> packet);

  private:
    AdminServices services_;
};

}  // namespace chatserver
