#include <gtest/gtest.h>

#include <chrono>

#include "PinnedClock.h"
#include "ScopedTimeZone.h"
#include "SystemClock.h"

using namespace toolkit;
using testing_support::PinnedClock;
using testing_support::ScopedTimeZone;

namespace {
// Central Europe: UTC+1, daylight time UTC+2 from the last Sunday of March to that of October.
constexpr const char* cet = "CET-1CEST,M3.5.0,M10.5.0/3";
} // namespace

// Each reading lies between readings of the same clock taken just before and after it,
// however long the machine took in between.
TEST(SystemClock, RealClockIsReadAtEveryCall) {
    const auto clockMs = [] {
        using namespace std::chrono;
        return std::int64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    const std::int64_t before = clockMs();
    const std::int64_t now = currentUnixMilliseconds();
    const TSystemTime st = readUtcClock();
    const std::int64_t after = clockMs();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_GE(st.wYear, 2024);
    EXPECT_GE(unixMilliseconds(st), now);
    EXPECT_LE(unixMilliseconds(st), after);
}

TEST(SystemClock, PinnedInstantDrivesUtcLocalAndDaylight) {
    struct Case {
        const char* tz;
        int month;
        bool daylight;
        int localHour;
    };
    const Case cases[] = {
        {cet, 7, true, 14},    // summer: UTC+2
        {cet, 1, false, 13},   // winter: UTC+1
        {"UTC0", 7, false, 12}, // zone without daylight-saving rules
        {"EST5EDT,M3.2.0,M11.1.0", 7, true, 8},
        // The zone database: Irish winter time is marked as the zone's "daylight" period
        // (a negative saving), yet only the summer clock is ahead of the standard time.
        {"Europe/Dublin", 1, false, 12},
        {"Europe/Dublin", 7, true, 13},
        {"Europe/Berlin", 1, false, 13},
        {"Europe/Berlin", 7, true, 14},
        {"America/New_York", 1, false, 7},
        {"America/New_York", 7, true, 8},
        {"Australia/Sydney", 1, true, 23}, // southern summer
        {"Australia/Sydney", 7, false, 22},
        {"Etc/UTC", 7, false, 12},
        {"No/Such_Zone", 7, false, 12}, // unreadable: the C library falls back to UTC
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        PinnedClock clock(2021, c.month, 15, 12, 30, 45, 678);
        const TSystemTime utc = readUtcClock();
        EXPECT_EQ(utc.wMonth, c.month);
        EXPECT_EQ(utc.wHour, 12);
        EXPECT_EQ(utc.wMilliseconds, 678);
        EXPECT_EQ(localDaylightSavingInEffect(), c.daylight) << c.tz << " " << c.month;
        const TSystemTime local = toSystemTime(readLocalDateTime());
        EXPECT_EQ(local.wHour, c.localHour) << c.tz;
        EXPECT_EQ(local.wMinute, 30);
        EXPECT_EQ(local.wMilliseconds, 678);
    }
}

TEST(SystemClock, LocalDateFollowsTheZoneAcrossMidnight) {
    ScopedTimeZone zone("JST-9");
    PinnedClock clock(2020, 12, 31, 20, 0, 0, 5);
    const TSystemTime local = toSystemTime(readLocalDateTime());
    EXPECT_EQ(local.wYear, 2021);
    EXPECT_EQ(local.wMonth, 1);
    EXPECT_EQ(local.wDay, 1);
    EXPECT_EQ(local.wHour, 5);
    EXPECT_EQ(local.wMilliseconds, 5);
}

TEST(SystemClock, PinningBeforeTheUnixEpochWorks) {
    PinnedClock clock(1969, 12, 31, 23, 59, 59, 999);
    const TSystemTime st = readUtcClock();
    EXPECT_EQ(st.wYear, 1969);
    EXPECT_EQ(st.wSecond, 59);
    EXPECT_EQ(st.wMilliseconds, 999);
}
