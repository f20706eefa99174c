#pragma once
// What the random VIP dialog shows of the server's draw (command 62) and what its "确定" sends
// back (command 63): the interval in whole minutes, winners and hours, and the start and end each
// in a date picker and a time picker.
#include <cstdint>

#include "protocol/commands/admin_blocks.h"

namespace chat {

struct RandomVipFields {
    uint32_t minutes = 0;  // between two draws
    uint32_t winners = 0;  // per draw
    uint32_t hours = 0;    // of VIP per winner
    // Each date picker takes year, month, day of week and day; each time picker hour, minute,
    // second and milliseconds.
    SystemTime startDate;
    SystemTime startTime;
    SystemTime endDate;
    SystemTime endTime;
};

// The fields as the dialog opens: an interval of 90,000 ms shows 1 minute.
RandomVipFields randomVipFieldsOf(const RandomVipDraw& reply);
// The draw to set: the reply's room id, the minutes back in milliseconds (so 1 minute is 60,000),
// each time joined from its two pickers.
RandomVipDraw randomVipDrawOf(const RandomVipDraw& reply, const RandomVipFields& fields);

}  // namespace chat
