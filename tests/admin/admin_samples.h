#pragma once
// Values the administration tests build on: a calendar time and a chatter with every identifier.
#include <cstdint>

#include "admin/address_text.h"
#include "protocol/commands/chatter_record.h"
#include "protocol/commands/system_time.h"

namespace chat::test {

inline SystemTime at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0,
                     uint16_t minute = 0, uint16_t second = 0, uint16_t dayOfWeek = 0) {
    SystemTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.dayOfWeek = dayOfWeek;
    return time;
}

// A chatter with account, MAC and IP address.
inline ChatterRecord someone() {
    ChatterRecord record;
    record.chatterId = 42;
    record.account = "player_one";
    record.mac = {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB};
    record.ip = wireIpOf({192, 168, 7, 33});
    return record;
}

}  // namespace chat::test
