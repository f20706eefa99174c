/*
 * Asks Windows for the running module's file name and returns that name's folder.
 */
#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/program_folder.h"

namespace chat {

std::filesystem::path programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            throw std::runtime_error(
                std::system_category().message(static_cast<int>(::GetLastError())));
        }
        // A length equal to the buffer size means the name was cut off, so the buffer is doubled
        // and the call repeated; for example, 260 characters, then 520.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace chat
