/*
 * Asks the shell for the roaming or local application-data folder, with CSIDL_FLAG_CREATE so that
 * the shell creates it when it is missing; a failed call gives nothing.
 */
#include <windows.h>
// (needs <windows.h> first)
#include <shlobj.h>

#include "platform/app_data_folders.h"

namespace chat {
namespace {

std::optional<std::filesystem::path> shellFolder(int folder) {
    // SHGetFolderPathW expects a buffer of MAX_PATH wide characters.
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                  path))) {
        return std::nullopt;
    }
    return std::filesystem::path(path);
}

}  // namespace

std::optional<std::filesystem::path> roamingAppDataFolder() {
    return shellFolder(CSIDL_APPDATA);
}

std::optional<std::filesystem::path> localAppDataFolder() {
    return shellFolder(CSIDL_LOCAL_APPDATA);
}

}  // namespace chat
