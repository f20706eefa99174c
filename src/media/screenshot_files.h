#pragma once
// Screenshots in the input box: the picture cut out of the screen is written as a JPEG into a new
// file of the system's temporary folder, named by the system with the prefix "xy", and that file
// is embedded. The input bar keeps its screenshot files and deletes them when it goes.
#include <filesystem>
#include <string_view>
#include <vector>

namespace chat {

inline constexpr std::string_view kScreenshotFilePrefix = "xy";

inline constexpr std::string_view kNoJpegEncoderText = "无法对图像进行编码";
inline constexpr std::string_view kTemporaryFileFailedText = "无法创建临时文件！";
inline constexpr std::string_view kScreenshotSaveFailedText = "保存截图文件失败！";

// The files one input bar made; each is deleted (as far as it still exists) when the set goes.
class ScreenshotFiles {
  public:
    ScreenshotFiles() = default;
    ~ScreenshotFiles();
    ScreenshotFiles(const ScreenshotFiles&) = delete;
    ScreenshotFiles& operator=(const ScreenshotFiles&) = delete;

    void keep(std::filesystem::path file) { files_.push_back(std::move(file)); }
    const std::vector<std::filesystem::path>& files() const { return files_; }

  private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace chat
