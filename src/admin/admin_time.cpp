/*
 * Converts between calendar times, a day count from 1 January 1970 and automation dates counted
 * from 30 December 1899, and writes and reads the limits window's time text. Every conversion
 * passes through a day count plus a second of the day: daysFromCivil and civilFromDays map that
 * count to and from the proleptic Gregorian calendar, and timeOf rebuilds a SystemTime, day of
 * week included, from the pair. A second count reaching 86400 is carried into the next day before
 * timeOf, so month and year ends come out right.
 */
#include "admin/admin_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace chat {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kAutomationEpochTo1970 = 25569;
// The automation dates of 1 January 100 and of 31 December 9999.
constexpr double kFirstAutomationDate = -657434.0;
constexpr double kLastAutomationDate = 2958466.0;

struct CivilDate {
    int64_t year;
    unsigned month;  // 1-12
    unsigned day;    // 1-31
};

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // The year is taken to start in March, so the leap day falls at its end; January and February
    // count in the previous year.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years; an era is 400 years, or 146097 days.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Days before month m counted from March: m = 1 (April) gives (153 + 2) / 5 = 31, m = 11
    // (February) gives 337.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 shifts the count from 1 March of year 0 so that 1 January 1970 is day 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

CivilDate civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Removes the leap days every 4, 100 and 400 years before dividing; the era's last day,
    // 146096, still gives year 399.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Indices 10 and 11 are January and February, which also moves the year up by one below.
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 0 = Sunday; 1 January 1970 was a Thursday.
uint16_t dayOfWeek(int64_t daysSince1970) {
    // The +7 keeps the remainder non-negative before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3,
    // Wednesday.
    return static_cast<uint16_t>(((daysSince1970 % 7) + 7 + 4) % 7);
}

int64_t daysOf(const SystemTime& time) {
    return daysFromCivil(time.year, time.month, time.day);
}

SystemTime timeOf(int64_t daysSince1970, int64_t secondOfDay) {
    const CivilDate date = civilFromDays(daysSince1970);
    SystemTime time;
    time.year = static_cast<uint16_t>(date.year);
    time.month = static_cast<uint16_t>(date.month);
    time.day = static_cast<uint16_t>(date.day);
    time.dayOfWeek = dayOfWeek(daysSince1970);
    time.hour = static_cast<uint16_t>(secondOfDay / 3600);
    time.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    time.second = static_cast<uint16_t>(secondOfDay % 60);
    return time;
}

bool validDate(unsigned year, unsigned month, unsigned day) {
    // Zero fields and month 13 are refused before any day count is taken.
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    const int64_t first = daysFromCivil(year, month, 1);
    const int64_t next =
        month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
    // Month length is the distance to the next month's first day: February 2024 has 29, so day 30
    // fails.
    return day <= next - first;
}

}  // namespace

SystemTime proposedLimitEnd(const SystemTime& now) {
    int64_t days = daysOf(now);
    // Seconds are dropped and one hour added: 23:30 gives 82800 + 1800 + 3600 = 88200, carried to
    // 1800, 00:30 the next day.
    int64_t secondOfDay = now.hour * 3600 + now.minute * 60 + 3600;
    if (secondOfDay >= kSecondsPerDay) {
        secondOfDay -= kSecondsPerDay;
        ++days;
    }
    return timeOf(days, secondOfDay);
}

SystemTime joinDateAndTime(const SystemTime& date, const SystemTime& time) {
    SystemTime joined = date;
    joined.hour = time.hour;
    joined.minute = time.minute;
    joined.second = time.second;
    joined.milliseconds = time.milliseconds;
    return joined;
}

SystemTime limitEndOf(const SystemTime& date, const SystemTime& time) {
    SystemTime end = joinDateAndTime(date, time);
    // A restriction ends on a whole minute whatever the picker's seconds.
    end.second = 0;
    end.milliseconds = 0;
    return end;
}

double automationDate(const SystemTime& time) {
    const auto days = static_cast<double>(daysOf(time) + kAutomationEpochTo1970);
    const double fraction =
        (time.hour * 3600.0 + time.minute * 60.0 + time.second + time.milliseconds / 1000.0) /
        kSecondsPerDay;
    // Before the epoch the fraction is subtracted, so the time of day still counts forward: day -1
    // at 06:00 gives -1 - 0.25 = -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

std::optional<SystemTime> calendarOf(double date) {
    // The negated form also refuses NaN, which fails every comparison; values down to just above
    // the first date minus one truncate onto the first day.
    if (!(date > kFirstAutomationDate - 1 && date < kLastAutomationDate)) {
        return std::nullopt;
    }
    const double wholeDays = std::trunc(date);
    // trunc goes toward zero and fabs takes the fraction's size, undoing the backward count: -1.25
    // gives day -1 and 0.25, 06:00.
    const double fraction = std::fabs(date - wholeDays);
    auto days = static_cast<int64_t>(wholeDays) - kAutomationEpochTo1970;
    auto secondOfDay = static_cast<int64_t>(std::llround(fraction * kSecondsPerDay));
    // Rounding can reach 86400: a fraction of 0.999999 gives 86399.91, rounded to 86400, which
    // becomes 00:00:00 of the next day.
    if (secondOfDay >= kSecondsPerDay) {
        secondOfDay -= kSecondsPerDay;
        ++days;
    }
    const SystemTime time = timeOf(days, secondOfDay);
    // The carry can step past 31 December 9999, so the year is checked again after conversion.
    if (time.year < 100 || time.year > 9999) {
        return std::nullopt;
    }
    return time;
}

std::string limitTimeText(const SystemTime& time) {
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{time.year},
                  unsigned{time.month}, unsigned{time.day}, unsigned{time.hour},
                  unsigned{time.minute}, unsigned{time.second});
    return text;
}

std::optional<SystemTime> parseLimitTimeText(std::string_view text) {
    // Widths of the six numbers and the character after each.
    constexpr struct {
        size_t width;
        char after;
    } kFields[] = {{4, '-'}, {2, '-'}, {2, ' '}, {2, ':'}, {2, ':'}, {2, '\0'}};
    unsigned values[6] = {};
    size_t at = 0;
    for (size_t i = 0; i < 6; ++i) {
        const size_t end = at + kFields[i].width;
        if (end > text.size()) {
            return std::nullopt;
        }
        // The number must fill the field's width exactly, so a short number or a non-digit inside
        // the field fails.
        const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, values[i]);
        if (error != std::errc() || stop != text.data() + end) {
            return std::nullopt;
        }
        at = end;
        // The seconds, the last field, have no separator after them.
        if (kFields[i].after != '\0') {
            if (at >= text.size() || text[at] != kFields[i].after) {
                return std::nullopt;
            }
            ++at;
        }
    }
    // Text after the seconds fails, as do 2023-02-29, hour 24 and minute 60.
    if (at != text.size() || !validDate(values[0], values[1], values[2]) || values[3] > 23 ||
        values[4] > 59 || values[5] > 59) {
        return std::nullopt;
    }
    return timeOf(daysFromCivil(values[0], values[1], values[2]),
                  values[3] * 3600 + values[4] * 60 + values[5]);
}

uint32_t minutesOfInterval(uint32_t milliseconds) {
    // Integer division drops the remainder: 119,999 ms still shows 1 minute.
    return milliseconds / 60000;
}

uint32_t intervalOfMinutes(uint32_t minutes) {
    constexpr uint32_t kMost = std::numeric_limits<uint32_t>::max();
    // Testing against max / 60000 first avoids wrapping: 71582 minutes fit, 71583 give the largest
    // value.
    return minutes > kMost / 60000 ? kMost : minutes * 60000;
}

}  // namespace chat
