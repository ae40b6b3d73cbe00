/*
 * Tests the time conversion functions against fixed instants: Julian dates, day of year, fraction
 * of day, modulus, degree-to-hour conversion, and Greenwich and local sidereal times. Each
 * PinnedClock fixes the instant that the clock-reading functions see while it lives.
 * ScopedTimeZone sets the local zone for its scope, so the tests can show which results follow the
 * zone and which do not.
 */
#include <gtest/gtest.h>

#include "FloatMath.h"
#include "PinnedClock.h"
#include "ScopedTimeZone.h"
#include "uTime.h"

using testing_support::PinnedClock;
using testing_support::ScopedTimeZone;

// The dates fall on day zero at 0h: 2000 gives 2451543.5, one day before 2000-01-01 0h
// (2451544.5). The years 1600, 1900 and 2100 cover the century leap-year rules.
TEST(TimeBase, JulianDateOfYear) {
    struct Case { double year; double jd; };
    const Case cases[] = {{2020, 2458848.5}, {2000, 2451543.5}, {1900, 2415019.5}, {1990, 2447891.5},
                          {2100, 2488068.5}, {1600, 2305446.5}};
    for (const auto& c : cases) EXPECT_EQ(Julian_Date_of_Year(c.year), c.jd) << c.year;
}

// Both century rules appear: 2000 is a leap year (divisible by 400), so 1 March is day 61, while
// 2100 is not, so 1 March is day 60.
TEST(TimeBase, DayOfYear) {
    struct Case { std::uint16_t yr, mo, dy, doy; };
    const Case cases[] = {{2020, 5, 26, 147}, {2020, 12, 31, 366}, {2019, 12, 31, 365}, {2000, 3, 1, 61},
                          {2100, 3, 1, 60},   {2020, 2, 29, 60},   {2020, 1, 1, 1},     {1900, 12, 31, 365}};
    for (const auto& c : cases) EXPECT_EQ(DOY(c.yr, c.mo, c.dy), c.doy) << c.yr << "-" << c.mo << "-" << c.dy;
}

// The fourth argument is hundredths of a second: 23:59:59 and 99 hundredths is 86399.99 of the
// 86400 seconds.
TEST(TimeBase, FractionOfDay) {
    EXPECT_EQ(Fraction_of_Day(12, 0, 0, 0), 0.5);
    EXPECT_EQ(Fraction_of_Day(0, 0, 0, 0), 0.0);
    EXPECT_EQ(Fraction_of_Day(18, 0, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(Fraction_of_Day(23, 59, 59, 99), (86399.99) / 86400);
}

// The result is always in [0, divisor): -10 gives 86390, and -172800.5 gives 86399.5.
TEST(TimeBase, ModulusWrapsNegativeDividendsUpwards) {
    EXPECT_EQ(Modulus(-10, 86400), 86390);
    EXPECT_EQ(Modulus(86400.0 * 3 + 5, 86400), 5);
    EXPECT_EQ(Modulus(86400, 86400), 0);
    EXPECT_EQ(Modulus(0, 86400), 0);
    EXPECT_EQ(Modulus(-86400.0 * 2 - 0.5, 86400), 86399.5);
}

// The expected value is worked in long double, then rounded to float, so it must equal the
// function's single result exactly.
TEST(TimeBase, DegToHrs) {
    EXPECT_EQ(DegToHrs(15), 1.0f);
    EXPECT_EQ(DegToHrs(-117.14901f), float(-117.14901f / 15.0L));
    EXPECT_EQ(DegToHrs(360), 24.0f);
}

// The expected values are the pinned readings as UTC, such as 2000-01-01 12:00 giving 2451545.0,
// so the 9.5-hour zone must not shift them.
TEST(TimeBase, CurrentJulianAtPinnedInstants) {
    ScopedTimeZone zone("<-0930>9:30"); // the local clock 9.5 hours behind UTC
    struct Case { int y, mo, d, h, mi, s, ms; double jd; };
    const Case cases[] = {
        {2000, 1, 1, 12, 0, 0, 0, 2451545.0},
        {2020, 5, 26, 12, 0, 0, 0, 2458996.0},
        {2020, 1, 1, 0, 0, 0, 0, 2458849.5},
        {1999, 12, 31, 18, 0, 0, 0, 2451544.25},
    };
    for (const auto& c : cases) {
        PinnedClock clock(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(getCurrentJulian(), c.jd) << c.y << "-" << c.mo << "-" << c.d;
    }
}

// 999 ms enters as 99 hundredths, the same as 990 ms, giving 2458995.5 plus the fraction of
// 12:00:00.99.
TEST(TimeBase, MillisecondsEnterTruncatedToHundredths) {
    auto julianAt = [](int ms) {
        PinnedClock clock(2020, 5, 26, 12, 0, 0, ms);
        return getCurrentJulian();
    };
    EXPECT_EQ(julianAt(999), julianAt(990));
    EXPECT_NE(julianAt(999), julianAt(0));
    EXPECT_EQ(julianAt(999), toolkit::toDouble(2458995.5L + Fraction_of_Day(12, 0, 0, 99)));
}

// Local time in this zone is already the 27th, yet the station time reports the 26th, which is the
// pinned reading unshifted.
TEST(TimeBase, StationTimeAndUtcAreTheClockReading) {
    ScopedTimeZone zone("<+05>-5"); // where it is already the 27th
    PinnedClock clock(2020, 5, 26, 23, 59, 59, 999);
    TSystemTime st;
    getStationTime(st);
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 5);
    EXPECT_EQ(st.wDay, 26);
    EXPECT_EQ(st.wDayOfWeek, 2); // Tuesday
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wMilliseconds, 999);
    EXPECT_EQ(GetCurrentUTC(), toolkit::toDateTime(st));
}

// The value is kept in single precision, and the text formatting of that float must give
// 18:41:50.55.
TEST(TimeBase, GreenwichSiderealTimeAtJ2000) {
    PinnedClock clock(2000, 1, 1, 12);
    const double gst = GetGSidereal();
    EXPECT_NEAR(gst, 18.697376, 5e-7);
    EXPECT_EQ(gst, double(float(gst))); // a single-precision value
    EXPECT_EQ(HrsToSex(float(gst)), "18:41:50.55");
}

// LST is GST plus longitude/15, wrapped into [0, 24]. Here 4.301277 - 7.809934 is negative, and
// adding 24 gives about 20.4913.
TEST(TimeBase, LocalSiderealTime) {
    PinnedClock clock(2020, 5, 26, 12);
    const float gst = float(GetGSidereal());
    EXPECT_NEAR(gst, 4.301277f, 1e-6f);
    EXPECT_NEAR(GetLSiderealTime(-117.14901f), 20.491343f, 1e-6f);
    EXPECT_EQ(GetLSiderealTime(0), gst);
    EXPECT_EQ(GetLSiderealTime(-180), toolkit::toSingle(gst - 12.0L + 24)); // wraps below 0
}

// 18.697376 + 12 = 30.697376, minus 24 gives 6.697376.
TEST(TimeBase, LongitudeEastWrapsPast24) {
    PinnedClock clock(2000, 1, 1, 12); // GST 18.697 h
    const float gst = float(GetGSidereal());
    EXPECT_EQ(GetLSiderealTime(180), toolkit::toSingle(gst + 12.0L - 24));
    EXPECT_NEAR(GetLSiderealTime(180), 6.697376f, 1e-6f);
}

// The whole turns taken off the local sidereal time are a 32-bit integer: a longitude
// whose turns do not fit has no local sidereal time.
TEST(TimeBase, LocalSiderealTimeOfAnExtremeLongitude) {
    // Turns are longitude / 360: 7.7e11 degrees is still 2.14e9 turns, 7.8e11 is 2.17e9.
    // The largest longitude a box accepts has a sidereal time at every instant of the day.
    const float largest = toolkit::toSingle(MaxSiderealLongitude);
    // Every tenth minute of the day is tried, so each extreme longitude meets many GST values.
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        PinnedClock clock(2020, 5, 26, minute / 60, minute % 60);
        for (float lon : {1e10f, -1e10f, largest, -largest}) {
            const float lst = GetLSiderealTime(lon);
            EXPECT_TRUE(lst >= 0 && lst <= 24) << lon << " gives " << lst << " at minute " << minute;
        }
    }
    // Longitudes whose turns exceed 32 bits throw EInvalidOp, and so do the infinities and NaN.
    PinnedClock clock(2020, 5, 26, 12);
    for (float lon : {7.8e11f, -7.8e11f, 1e30f, HUGE_VALF, -HUGE_VALF, std::nanf("")})
        EXPECT_THROW(GetLSiderealTime(lon), toolkit::EInvalidOp) << lon;
}

// A seven-minute step samples the whole day, checking both sidereal times at each point.
TEST(TimeBase, SiderealTimesStayInRangeOverADay) {
    for (int minute = 0; minute < 24 * 60; minute += 7) {
        PinnedClock clock(2021, 3, 20, minute / 60, minute % 60);
        const double gst = GetGSidereal();
        EXPECT_GE(gst, 0.0);
        EXPECT_LE(gst, 24.0);
        for (float lon : {-179.9f, -117.14901f, 0.0f, 45.5f, 179.9f}) {
            const float lst = GetLSiderealTime(lon);
            EXPECT_GE(lst, 0.0f);
            EXPECT_LE(lst, 24.0f);
        }
    }
}

// Each case has its own scope, so its zone and clock are restored before the next case starts.
TEST(TimeBase, DaylightSavingFollowsTheLocalZone) {
    {
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        PinnedClock summer(2020, 5, 26, 12);
        EXPECT_TRUE(DayLightSavingsInEffect());
    }
    {
        ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        PinnedClock winter(2020, 12, 26, 12);
        EXPECT_FALSE(DayLightSavingsInEffect());
    }
    {
        ScopedTimeZone zone("UTC0");
        PinnedClock summer(2020, 5, 26, 12);
        EXPECT_FALSE(DayLightSavingsInEffect());
    }
}

// 10:00 UTC under CEST (UTC+2) must read 12:00 locally.
TEST(TimeBase, LocalDateTimeFollowsTheZone) {
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    PinnedClock clock(2020, 5, 26, 10, 0, 0);
    const TSystemTime local = toolkit::toSystemTime(GetLocalDateTime());
    EXPECT_EQ(local.wHour, 12);
    EXPECT_EQ(local.wDay, 26);
}
