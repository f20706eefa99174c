/*
 * Removes every kept file on destruction, ignoring failures through the non-throwing error_code
 * overload.
 */
#include "media/screenshot_files.h"

#include <system_error>

namespace chat {

ScreenshotFiles::~ScreenshotFiles() {
    for (const std::filesystem::path& file : files_) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

}  // namespace chat
