#pragma once
// Times of the administration windows: the proposed end of a restriction, the automation dates in
// which the server keeps the end of each restriction, their text in the limits window, the date
// and time pickers read together, and the random VIP draw's interval in minutes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/commands/system_time.h"

namespace chat {

// The end a new restriction starts with: `now` plus one hour, seconds and milliseconds 0. 23:30
// proposes 00:30 of the next day (and of the next month or year where the day was the last).
SystemTime proposedLimitEnd(const SystemTime& now);

// The date of one picker with the time of another: year, month, day of week and day from `date`;
// hour, minute, second and milliseconds from `time`.
SystemTime joinDateAndTime(const SystemTime& date, const SystemTime& time);
// The end of a restriction from its two pickers: as joinDateAndTime, with seconds and
// milliseconds 0.
SystemTime limitEndOf(const SystemTime& date, const SystemTime& time);

// Automation dates: days since 30 December 1899, the fraction giving the time of day (local
// time). Before that day the whole days count backwards and the fraction still counts forwards:
// -1.25 is 29 December 1899, 06:00.
double automationDate(const SystemTime& time);
// The calendar time of an automation date, to the nearest second; none for a value outside the
// years 100 to 9999 (or not a number).
std::optional<SystemTime> calendarOf(double automationDate);

// "2009-03-07 18:05:00": four-digit year, every other field two digits.
std::string limitTimeText(const SystemTime& time);
// That text read back; none unless it has exactly that form with a valid date and time.
std::optional<SystemTime> parseLimitTimeText(std::string_view text);

// The random VIP draw keeps its interval in milliseconds and shows it in whole minutes: 90,000 ms
// shows 1 minute. Minutes back to milliseconds stop at the largest value the field holds.
uint32_t minutesOfInterval(uint32_t milliseconds);
uint32_t intervalOfMinutes(uint32_t minutes);

}  // namespace chat
