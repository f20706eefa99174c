/*
 * Turns a message into a log line stamped with the local time of the call and hands it to a
 * logger.
 */
#include "util/logger.h"

#include <cstdio>

#include "util/local_time.h"

namespace tekna {

std::string formatLogLine(const std::tm& localTime, std::string_view message) {
    char stamp[96];  // wide enough for any int fields, so the format never truncates
    // tm_year counts years from 1900 and tm_mon months from zero, hence the offsets.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d\t", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::string line(stamp);
    line.append(message);
    line.append("\r\n");
    return line;
}

void logMessage(Logger* logger, std::string_view message) {
    // A null logger or an empty message writes nothing, not even a bare timestamp.
    if (logger == nullptr || message.empty()) {
        return;
    }
    logger->write(formatLogLine(localTime(std::time(nullptr)), message));
}

}  // namespace tekna
