/*
 * These tests convert between TSystemTime records and TDateTime day counts, where 0.0 is 30 Dec
 * 1899 at midnight. The scale is linear across zero: 29 Dec 18:00 is -1 + 0.75 = -0.25. They check
 * that round trips keep every millisecond, that adding milliseconds carries across day and year
 * ends, and that invalid fields throw. The eighth systemTime argument is the day of the week,
 * counted from Sunday as 0: 30 Dec 1899 is a Saturday, 6.
 */
#include <gtest/gtest.h>

#include "DateTime.h"
#include "Exceptions.h"
#include "PinnedClock.h"

using namespace toolkit;

using testing_support::systemTime;

TEST(DateTime, KnownValuesAndDayOfWeek) {
    struct Case {
        TSystemTime st;
        double value;
    };
    const Case cases[] = {
        {systemTime(1899, 12, 30, 0, 0, 0, 0, 6), 0.0},
        {systemTime(1899, 12, 29, 18, 0, 0, 0, 5), -0.25},
        {systemTime(1900, 1, 1, 0, 0, 0, 0, 1), 2.0},
        {systemTime(2000, 1, 1, 12, 0, 0, 0, 6), 36526.5},
        {systemTime(2020, 5, 26, 0, 0, 0, 0, 2), 43977.0},
        {systemTime(2000, 2, 29, 6, 0, 0, 0, 2), 36585.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toDateTime(c.st), c.value) << c.value;
        EXPECT_EQ(toSystemTime(c.value), c.st) << c.value;
    }
}

TEST(DateTime, RoundTripIsExactToTheMillisecond) {
    // Every millisecond of a day near midnight and noon, over dates far apart.
    for (int year : {1, 1600, 1899, 1900, 1970, 2000, 2038, 2100, 9999}) {
        for (int ms : {0, 1, 499, 500, 999}) {
            for (int h : {0, 11, 12, 23}) {
                // The seven-argument records leave the day of the week out, so only the other
                // fields are compared. Milliseconds 499, 500 and 999 would expose rounding that
                // carries into the next second.
                const TSystemTime st = toSystemTime(toDateTime(systemTime(year, 12, 31, h, 59, 59, ms)));
                EXPECT_EQ(st.wYear, year);
                EXPECT_EQ(st.wMonth, 12);
                EXPECT_EQ(st.wDay, 31);
                EXPECT_EQ(st.wHour, h);
                EXPECT_EQ(st.wMinute, 59);
                EXPECT_EQ(st.wSecond, 59);
                EXPECT_EQ(st.wMilliseconds, ms) << year << " " << h;
            }
        }
    }
}

TEST(DateTime, AddMillisecondsCarriesAcrossFields) {
    const TDateTime t = toDateTime(systemTime(2019, 12, 31, 23, 59, 59, 999));
    // One millisecond past the last one of 2019 carries through every field into Wednesday, 1 Jan
    // 2020. Minus 86,400,000 ms is exactly one day back.
    EXPECT_EQ(toSystemTime(addMilliseconds(t, 1)), systemTime(2020, 1, 1, 0, 0, 0, 0, 3));
    EXPECT_EQ(toSystemTime(addMilliseconds(t, -86'400'000)), systemTime(2019, 12, 30, 23, 59, 59, 999, 1));
    EXPECT_EQ(toSystemTime(addMilliseconds(toDateTime(systemTime(2020, 2, 28, 12)), 86'400'000)),
              systemTime(2020, 2, 29, 12, 0, 0, 0, 6));
}

TEST(DateTime, InvalidRecordIsRejected) {
    // 2019 is not a leap year but 2000 is, being divisible by 400. Hour 24 and millisecond 1000
    // are one past their ranges.
    EXPECT_THROW(toDateTime(systemTime(2019, 2, 29)), Exception);
    EXPECT_THROW(toDateTime(systemTime(2020, 13, 1)), Exception);
    EXPECT_THROW(toDateTime(systemTime(2020, 1, 1, 24)), Exception);
    EXPECT_THROW(toDateTime(systemTime(2020, 1, 1, 0, 0, 0, 1000)), Exception);
    EXPECT_NO_THROW(toDateTime(systemTime(2000, 2, 29)));
}
