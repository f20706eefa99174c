/*
 * Finds the XDG roaming or local folder from its variable, or else from $HOME plus the usual
 * relative path. It then makes sure the folder exists before returning it.
 */
#include "platform/app_data_folders.h"

#include <cstdlib>
#include <system_error>

namespace chat {
namespace {

std::optional<std::filesystem::path> xdgFolder(const char* variable,
                                               const std::filesystem::path& homeRelative) {
    std::filesystem::path folder;
    // Only an absolute value counts, so an empty or relative variable falls through to $HOME; for
    // example, XDG_CONFIG_HOME="cfg" gives $HOME/.config.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        folder = value;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folder = std::filesystem::path(home) / homeRelative;
    } else {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error from creating the folders is not checked; this test decides instead, so an
    // existing folder passes and a file of that name gives nothing.
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<std::filesystem::path> roamingAppDataFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> localAppDataFolder() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace chat
