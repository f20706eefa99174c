#pragma once
// The local calendar time of a moment, with the thread-safe call of each system.
#include <ctime>

namespace tekna {

inline std::tm localTime(std::time_t moment) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    return local;
}

}  // namespace tekna
