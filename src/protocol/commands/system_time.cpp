/*
 * Converts between the wire's local-time record and the C library clock. now() samples the system
 * clock once and splits it into local calendar fields. read() and write() copy the eight u16
 * fields in layout order as little-endian pairs. toEpochSeconds() rebuilds a time_t from the
 * fields through mktime.
 */
#include "protocol/commands/system_time.h"

#include <chrono>
#include <ctime>

#include "util/little_endian.h"
#include "util/local_time.h"

namespace chat {

SystemTime SystemTime::now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    const std::tm local = tekna::localTime(seconds);
    // The milliseconds come from the same clock sample as the seconds, so 12:00:05.250 yields
    // second 5 and milliseconds 250, never a mix of two ticks.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() %
        1000;
    SystemTime time;
    time.year = static_cast<uint16_t>(local.tm_year + 1900);
    time.month = static_cast<uint16_t>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    time.day = static_cast<uint16_t>(local.tm_mday);
    time.hour = static_cast<uint16_t>(local.tm_hour);
    time.minute = static_cast<uint16_t>(local.tm_min);
    time.second = static_cast<uint16_t>(local.tm_sec);
    time.milliseconds = static_cast<uint16_t>(millis);
    return time;
}

SystemTime SystemTime::read(const uint8_t* bytes) {
    SystemTime time;
    uint16_t* fields[] = {&time.year, &time.month,  &time.dayOfWeek, &time.day,
                          &time.hour, &time.minute, &time.second,    &time.milliseconds};
    // Field i sits at byte 2*i, the order layout() gives: year at 0, milliseconds at 14.
    for (size_t i = 0; i < 8; ++i) {
        *fields[i] = loadLE<uint16_t>(bytes + 2 * i);
    }
    return time;
}

void SystemTime::write(uint8_t* bytes) const {
    const uint16_t fields[] = {year, month, dayOfWeek, day, hour, minute, second, milliseconds};
    for (size_t i = 0; i < 8; ++i) {
        storeLE(bytes + 2 * i, fields[i]);
    }
}

std::time_t SystemTime::toEpochSeconds() const {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1, mktime decides whether daylight saving applies; dayOfWeek and milliseconds play no
    // part in the result.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace chat
