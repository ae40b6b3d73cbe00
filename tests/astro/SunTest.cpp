/*
 * Checks the sun position routine against tabulated right ascension and declination for fixed
 * dates, for days around its epoch and for far years, and checks that it depends on the date
 * alone. Also checks the ecliptic-to-equatorial conversion at the quadrant points and over a 7.5
 * degree sweep of longitude.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "uTime.h"

namespace {
// Casts each field to std::uint16_t in argument order; the time fields default to zero, so a
// three-argument call gives 0h of that day.
TTimeSet date(int y, int m, int d, int hr = 0, int mi = 0, int se = 0, int hu = 0) {
    return TTimeSet{std::uint16_t(y), std::uint16_t(m), std::uint16_t(d), std::uint16_t(hr),
                    std::uint16_t(mi), std::uint16_t(se), std::uint16_t(hu)};
}
} // namespace

TEST(Sun, PositionsThroughTheYear) {
    struct Case { TTimeSet d; float ra, dec; };
    const Case cases[] = {
        {date(2020, 6, 21), 6.0067f, 23.4419f},   {date(2020, 12, 21), 17.9717f, -23.4413f},
        {date(2020, 3, 20), 23.9905f, -0.0617f},  {date(2020, 5, 26), 4.2200f, 21.1750f},
        {date(1970, 1, 1), 18.7361f, -23.0536f},
    };
    for (const auto& c : cases) {
        const TEquatorialStarLoc p = getSunPosition(c.d);
        // 5e-5 h of RA is 0.18 s of time; the same bound on DEC is 0.18 arcsec.
        EXPECT_NEAR(p.RA, c.ra, 5e-5f) << c.d.yr << "-" << c.d.mo << "-" << c.d.dy;
        EXPECT_NEAR(p.DEC, c.dec, 5e-5f) << c.d.yr << "-" << c.d.mo << "-" << c.d.dy;
    }
}

TEST(Sun, DatesAroundTheEpochTakeEveryReductionPath) {
    struct Case { TTimeSet d; float ra; };
    const Case cases[] = {
        {date(1989, 12, 30), 18.6003f}, // D = -1: N lifted to about 359.014
        {date(1989, 12, 31), 18.6740f}, // D = 0
        {date(1990, 1, 1), 18.7476f},   // D = 1
        {date(1990, 12, 30), 18.5825f}, // N about 358.78 stays
        {date(1990, 12, 31), 18.6562f}, // N about 359.76 becomes about -0.24
        {date(1991, 1, 1), 18.7298f},   // N about 360.75 becomes about 0.75
    };
    for (const auto& c : cases)
        EXPECT_NEAR(getSunPosition(c.d).RA, c.ra, 5e-5f) << c.d.yr << "-" << c.d.mo << "-" << c.d.dy;
}

TEST(Sun, TimeOfDayDoesNotChangeThePosition) {
    const TEquatorialStarLoc midnight = getSunPosition(date(2020, 5, 26));
    const TEquatorialStarLoc evening = getSunPosition(date(2020, 5, 26, 23, 59, 59, 99));
    // Exact equality, not a tolerance: the result must come from the date fields alone, so 0h and
    // the last time of the same day give identical bits.
    EXPECT_EQ(midnight.RA, evening.RA);
    EXPECT_EQ(midnight.DEC, evening.DEC);
}

TEST(Sun, FarDatesStillGiveAPosition) {
    for (int year : {1, 1600, 1900, 2100, 9999}) {
        const TEquatorialStarLoc p = getSunPosition(date(year, 7, 4));
        // Only ranges are checked here, not values: RA in [0, 24) and DEC within 23.45 deg of the
        // equator.
        EXPECT_GE(p.RA, 0.0f) << year;
        EXPECT_LT(p.RA, 24.0f) << year;
        EXPECT_LE(std::fabs(p.DEC), 23.45f) << year;
    }
}

TEST(Sun, EclipticToEquatorial) {
    struct Case { float lon, lat, ra, dec; };
    const Case cases[] = {
        {0, 0, 0, 0},
        {90, 0, 6, 23.441884f},
        {180, 0, 12, 0},
        {270, 0, 18, -23.441884f},
        {90, 10, 6, 33.441884f},
    };
    for (const auto& c : cases) {
        const TEquatorialStarLoc p = EclipticToRaDEC(c.lon, c.lat);
        EXPECT_NEAR(p.RA, c.ra, 2e-6f) << c.lon << " " << c.lat;
        EXPECT_NEAR(p.DEC, c.dec, 2e-5f) << c.lon << " " << c.lat;
    }
    EXPECT_EQ(EclipticToRaDEC(0, 0).RA, 0.0f);

    // One float step below 360 deg of longitude must give an RA just under 24, or 0 if rounding
    // wraps it, but never 24.
    const float justBelow = std::nextafter(360.0f, 0.0f);
    const float ra = EclipticToRaDEC(justBelow, 0).RA;
    EXPECT_LT(ra, 24.0f);
    EXPECT_TRUE(ra > 23.999f || ra == 0.0f) << ra;
    // Every quadrant, its boundaries included, lands in [0, 24).
    for (float lon = 0; lon < 360; lon += 7.5f) {
        const float r = EclipticToRaDEC(lon, 0).RA;
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 24.0f);
        // r * 15 turns hours into degrees; adding 540 keeps the fmod argument positive and
        // subtracting 180 centres the difference on zero, so 0 and 360 count as equal.
        EXPECT_NEAR(std::fmod(r * 15 - lon + 540.0f, 360.0f) - 180.0f, 0.0f, 2.6f) << lon;
    }
}
