#pragma once
// The messages of a failed atomic file replacement, shared by the system backends.

namespace chat {

inline constexpr const char* kOpenFailedText = "无效的文件句柄（文件打开失败）";
inline constexpr const char* kWriteFailedText = "写文件失败";

}  // namespace chat
