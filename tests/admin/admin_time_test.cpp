// Times of the administration windows: the proposed end of a restriction, automation dates and
// their text, the pickers read together, seconds since 1970 and the draw interval in minutes.
#include "admin/admin_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "admin/admin_samples.h"

namespace {

using namespace chat;
using chat::test::at;

TEST(AdminTimeTest, ProposedEndIsOneHourLaterOnTheFullMinute) {
    struct Case {
        SystemTime now;
        SystemTime end;  // with its day of week
    };
    const std::vector<Case> cases = {
        // 2009-03-07 was a Saturday.
        {at(2009, 3, 7, 10, 15, 42), at(2009, 3, 7, 11, 15, 0, 6)},
        {at(2009, 3, 7, 23, 30, 0), at(2009, 3, 8, 0, 30, 0, 0)},
        {at(2009, 12, 31, 23, 59, 59), at(2010, 1, 1, 0, 59, 0, 5)},
        {at(2009, 2, 28, 23, 0, 0), at(2009, 3, 1, 0, 0, 0, 0)},
        {at(2024, 2, 28, 23, 5, 0), at(2024, 2, 29, 0, 5, 0, 4)},
    };
    for (const Case& c : cases) {
        SystemTime now = c.now;
        now.milliseconds = 789;
        SCOPED_TRACE(limitTimeText(now));
        EXPECT_EQ(proposedLimitEnd(now), c.end);
    }
}

TEST(AdminTimeTest, PickersJoinDateAndTime) {
    SystemTime date = at(2009, 3, 7, 1, 2, 3, 6);
    SystemTime time = at(2000, 1, 1, 18, 5, 42, 6);
    time.milliseconds = 250;
    SystemTime joined = at(2009, 3, 7, 18, 5, 42, 6);
    joined.milliseconds = 250;
    EXPECT_EQ(joinDateAndTime(date, time), joined);
    EXPECT_EQ(limitEndOf(date, time), at(2009, 3, 7, 18, 5, 0, 6));
}

TEST(AdminTimeTest, AutomationDatesBothWays) {
    struct Case {
        double date;
        SystemTime time;
    };
    const std::vector<Case> cases = {
        {0.0, at(1899, 12, 30, 0, 0, 0, 6)},
        {39879.0 + 65100.0 / 86400, at(2009, 3, 7, 18, 5, 0, 6)},
        {45351.5, at(2024, 2, 29, 12, 0, 0, 4)},
        // Before the epoch the days count back and the fraction forward.
        {-1.25, at(1899, 12, 29, 6, 0, 0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_NEAR(automationDate(c.time), c.date, 1e-9);
        EXPECT_EQ(calendarOf(c.date), c.time);
    }
    // Rounded to the nearest second, carrying into the next day.
    EXPECT_EQ(calendarOf(39879.0 + 65100.4 / 86400), at(2009, 3, 7, 18, 5, 0, 6));
    EXPECT_EQ(calendarOf(39880.0 - 0.2 / 86400), at(2009, 3, 8, 0, 0, 0, 0));
    // Not a date the calendar can show.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300,
                             2958466.0, -657435.0}) {
        EXPECT_FALSE(calendarOf(bad).has_value()) << bad;
    }
    EXPECT_EQ(calendarOf(2958465.0), at(9999, 12, 31, 0, 0, 0, 5));
}

TEST(AdminTimeTest, LimitTimeTextBothWays) {
    EXPECT_EQ(limitTimeText(at(2009, 3, 7, 18, 5, 0)), "2009-03-07 18:05:00");
    EXPECT_EQ(limitTimeText(at(987, 1, 2, 3, 4, 5)), "0987-01-02 03:04:05");
    EXPECT_EQ(parseLimitTimeText("2009-03-07 18:05:09"), at(2009, 3, 7, 18, 5, 9, 6));
    for (const char* bad : {"", "2009-03-07", "2009-3-07 18:05:00", "2009-03-07 18:05:00 ",
                            "2009-02-29 00:00:00", "2009-03-07 24:00:00", "2009-03-07T18:05:00",
                            "2009-13-01 00:00:00", "+009-03-07 18:05:00"}) {
        EXPECT_FALSE(parseLimitTimeText(bad).has_value()) << bad;
    }
}

// The time zone is set through TZ, which only the POSIX C library reads at run time.
#ifndef _WIN32
TEST(AdminTimeTest, EndTimesCountInTheLocalCalendar) {
    const char* const saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(at(1970, 1, 1).toEpochSeconds(), 0);
    EXPECT_EQ(at(2009, 3, 7, 18, 5, 0).toEpochSeconds(), 1236449100);
    setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
    tzset();
    EXPECT_EQ(at(2009, 3, 7, 18, 5, 0).toEpochSeconds(), 1236449100 - 8 * 3600);
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
#endif

TEST(AdminTimeTest, DrawIntervalInWholeMinutes) {
    EXPECT_EQ(minutesOfInterval(90000), 1u);
    EXPECT_EQ(minutesOfInterval(59999), 0u);
    EXPECT_EQ(intervalOfMinutes(minutesOfInterval(90000)), 60000u);
    EXPECT_EQ(intervalOfMinutes(71582), 4294920000u);
    // More minutes than the field can hold in milliseconds stay at its largest value.
    EXPECT_EQ(intervalOfMinutes(71583), std::numeric_limits<uint32_t>::max());
}

}  // namespace
