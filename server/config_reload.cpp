/*
 * Reloads the configuration file on request, refusing when no path was given or the file fails to
 * load. It then replaces the keyword and invalid-nickname lists, adds new rooms, updates the shown
 * fields of known rooms and broadcasts the fresh lists to every connection.
 */
#include "config_reload.h"

namespace chatserver {

ConfigReload::ConfigReload(ServerModel& model, std::string configPath)
    : model_(model), configPath_(std::move(configPath)) {}

void ConfigReload::reload(Session& s) {
    if (configPath_.empty())
        return s.refuse(0, "服务器没有配置文件可重新读取");
    ServerConfig fresh;
    try {
        // The file is loaded into a separate value first, so a bad file leaves the running
        // configuration untouched.
        fresh = loadServerConfig(configPath_);
    } catch (const ConfigError& e) {
        model_.log(std::string("reload failed: ") + e.what());
        return s.refuse(0, std::string("配置文件有误：") + e.what());
    }
    model_.config.keywords = std::move(fresh.keywords);
    model_.config.invalidNicknames = std::move(fresh.invalidNicknames);
    // Rooms that are missing from the new file are left as they are; only rooms named in it are
    // added or updated.
    for (const RoomConfig& roomConfig : fresh.rooms) {
        // A new room is taken whole; a known one keeps what was changed at run time, except
        // for what the room list shows.
        auto [it, added] = model_.rooms.try_emplace(roomConfig.id);
        Room& room = it->second;
        if (added) {
            room.config = roomConfig;
            continue;
        }
        room.config.name = roomConfig.name;
        room.config.attributes = roomConfig.attributes;
        room.config.rollingMessage = roomConfig.rollingMessage;
        room.config.rollingIntervalSeconds = roomConfig.rollingIntervalSeconds;
    }
    model_.log("lists reloaded from " + configPath_);
    for (const SharedPacket& list : model_.listPackets())
        model_.broadcastAll(list);
}

}  // namespace chatserver
