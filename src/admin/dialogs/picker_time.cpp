/*
 * Converts between the Qt picker values and SystemTime, field by field. The date converter fills
 * only the date fields and the time converter only the time fields, so a request gets its date and
 * its time as two separate SystemTime values.
 */
#include "admin/dialogs/picker_time.h"

namespace chat {

QDate pickerDateOf(const SystemTime& time) {
    return {time.year, time.month, time.day};
}

QTime pickerTimeOf(const SystemTime& time) {
    return {time.hour, time.minute, time.second, time.milliseconds};
}

SystemTime systemDateOf(const QDate& date) {
    SystemTime time;
    time.year = static_cast<uint16_t>(date.year());
    time.month = static_cast<uint16_t>(date.month());
    time.day = static_cast<uint16_t>(date.day());
    // Qt numbers Monday 1 through Sunday 7; taking it modulo 7 turns Sunday into 0 and leaves
    // Monday to Saturday as 1 to 6.
    time.dayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);  // Qt: 7 is Sunday
    return time;
}

SystemTime systemTimeOf(const QTime& clock) {
    SystemTime time;
    time.hour = static_cast<uint16_t>(clock.hour());
    time.minute = static_cast<uint16_t>(clock.minute());
    time.second = static_cast<uint16_t>(clock.second());
    time.milliseconds = static_cast<uint16_t>(clock.msec());
    return time;
}

}  // namespace chat
