#pragma once
// Reading the configuration file again at run time (the three reload notices): the word lists,
// new rooms and what the room list shows of the known ones; everybody gets the new lists.
#include <string>

#include "server_model.h"

namespace chatserver {

class ConfigReload {
  public:
    // `configPath` empty: there is nothing to reload.
    ConfigReload(ServerModel& model, std::string configPath);

    // Reloads for the user of `session`, who is told when there is no file or it is bad.
    void reload(Session& session);

  private:
    ServerModel& model_;
    std::string configPath_;
};

}  // namespace chatserver
