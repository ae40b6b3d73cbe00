#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FloatMath.h"
#include "PinnedClock.h"
#include "uTime.h"

using testing_support::PinnedClock;

namespace {

constexpr double halfPi = 1.5707963267948966;

// The right ascension whose hour angle is `ha` hours now at longitude `lon`.
float raAtHourAngle(float ha, float lon) {
    float ra = toolkit::toSingle(static_cast<long double>(GetLSiderealTime(lon)) - ha);
    if (ra < 0) ra = toolkit::toSingle(ra + 24.0L);
    return ra;
}

} // namespace

TEST(Coordinates, SignAndArcSin) {
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(-0.0), 0);
    EXPECT_EQ(Sign(2.5), 1);
    EXPECT_EQ(Sign(-1e-300), -1);
    EXPECT_EQ(Sign(std::numeric_limits<double>::quiet_NaN()), 1);

    EXPECT_EQ(ArcSin(1.0000001), halfPi);
    EXPECT_EQ(ArcSin(1.0), halfPi);
    EXPECT_EQ(ArcSin(-2), -halfPi);
    EXPECT_EQ(ArcSin(std::numeric_limits<double>::quiet_NaN()), halfPi);
    EXPECT_EQ(ArcSin(0), 0.0);
    EXPECT_NEAR(ArcSin(0.5), std::asin(0.5), 1e-16);
    EXPECT_NEAR(ArcSin(-0.99999), std::asin(-0.99999), 1e-15);
}

TEST(Coordinates, SexagesimalText) {
    struct Case { float value; const char* text; };
    const Case cases[] = {
        {5.5f, "05:30:00.00"},       {-0.25f, "-00:15:00.00"},    {24.0f, "24:00:00.00"},
        {100.0f, "100:00:00.00"},    {0.7f, "00:41:59.99"},       {12.999999f, "12:59:59.99"},
        {123.456f, "123:27:21.60"},  {-117.14901f, "-117:08:56.43"}, {359.99f, "359:59:23.96"},
        {-0.000001f, "-00:00:00.00"}, {-0.0f, "00:00:00.00"},      {0.0f, "00:00:00.00"},
        {std::numeric_limits<float>::quiet_NaN(), "-00:00:00.00"}, {70000.5f, "70000:30:00.00"},
        // Every field 9: 32949.0967 s.
        {9.1525264f, "09:09:09.09"},  {-9.1525264f, "-09:09:09.09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HrsToSex(c.value), c.text) << c.value;
        EXPECT_EQ(DegsToSex(c.value), c.text) << c.value;
    }
}

TEST(Coordinates, HourAngleAndRightAscension) {
    PinnedClock clock(2020, 5, 26, 12);
    const float lon = -117.14901f;
    const float lst = GetLSiderealTime(lon);
    EXPECT_EQ(RAToHa(lst, lon), 0.0f);
    EXPECT_EQ(HaToRA(0, lon), lst);
    // RA one hour past the LST: the hour angle wraps to 23 h.
    EXPECT_NEAR(RAToHa(lst + 1, lon), 23.0f, 2e-6f);
    EXPECT_NEAR(HaToRA(RAToHa(3.25f, lon), lon), 3.25f, 2e-6f);
    // A difference negative by less than half the spacing at 24 lands on 24 exactly
    // (at longitude 0 the LST is 4.3 h, where one step is a quarter of the spacing at 24).
    const float gst = GetLSiderealTime(0);
    ASSERT_LT(gst, 8.0f);
    EXPECT_EQ(RAToHa(std::nextafter(gst, 100.0f), 0), 24.0f);
    EXPECT_EQ(HaToRA(std::nextafter(gst, 100.0f), 0), 24.0f);
    // Right ascension outside [0, 24) is used as it is.
    EXPECT_NEAR(RAToHa(lst - 30, lon), 30.0f, 1e-5f);
}

TEST(Coordinates, AzElAtKnownHourAngles) {
    PinnedClock clock(2021, 9, 1, 3, 17, 41);
    const float lat = 33.0f, lon = -117.14901f;
    struct Case { float ha, dec, az, el; };
    const Case cases[] = {
        {0, 20, 180, 90 - 33 + 20},  // on the meridian south of the zenith
        {0, 50, 0, 90 - 50 + 33},    // on the meridian north of the zenith
        {6, 0, 270, 0},              // setting in the west
        {18, 0, 90, 0},              // rising in the east
    };
    for (const auto& c : cases) {
        float az, el;
        RaDecToAzEl(raAtHourAngle(c.ha, lon), c.dec, lat, lon, az, el);
        const float dAz = std::fmod(std::fabs(az - c.az) + 180.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(dAz, 0.0f, 2e-3f) << c.ha << " " << c.dec << " az " << az;
        EXPECT_NEAR(el, c.el, 2e-3f) << c.ha << " " << c.dec;
    }
}

TEST(Coordinates, AzimuthReductionCanGiveExactly360) {
    // At hour angle 12 h with DEC 0 the azimuth is a hair below 0 (north, west side);
    // lifted by 360 in single precision it is 360 itself, never negative.
    const float lat = 33.0f, lon = -117.14901f;
    for (int hour : {0, 9, 21}) {
        PinnedClock at(2021, 9, 1, hour, 17, 41);
        const float ra = raAtHourAngle(12, lon);
        ASSERT_EQ(RAToHa(ra, lon), 12.0f);
        float az, el;
        RaDecToAzEl(ra, 0, lat, lon, az, el);
        EXPECT_EQ(az, 360.0f) << hour;
        EXPECT_NEAR(el, -(90 - 33), 2e-3f);
    }
}

TEST(Coordinates, RoundTripAtOnePinnedInstant) {
    PinnedClock clock(2020, 5, 26, 12);
    const float lon = -117.14901f;
    float ra, dec, az, el;
    RaDecToAzEl(6, 20, 33, lon, az, el);
    AzElToRaDec(az, el, 33, lon, ra, dec);
    EXPECT_NEAR(ra, 6.0f, 1e-4f);
    EXPECT_NEAR(dec, 20.0f, 1e-3f);

    // Single precision carries about 7 digits: 1e-4 h is 0.36 s of RA, 1e-3 deg 3.6 arcsec;
    // near the poles the hour angle is ill-defined, so RA is checked only where cos(DEC)
    // leaves it determined.
    int checked = 0;
    for (float lat : {-60.0f, -33.5f, 0.0f, 19.8f, 52.2f, 78.0f}) {
        for (float ra0 = 0.25f; ra0 < 24; ra0 += 1.75f) {
            for (float dec0 = -80; dec0 <= 80; dec0 += 16) {
                RaDecToAzEl(ra0, dec0, lat, lon, az, el);
                EXPECT_GE(az, 0.0f);
                EXPECT_LE(az, 360.0f);
                if (std::fabs(el) > 89.9f) continue; // zenith or nadir: azimuth undefined
                AzElToRaDec(az, el, lat, lon, ra, dec);
                EXPECT_NEAR(dec, dec0, 2e-3f) << lat << " " << ra0 << " " << dec0;
                float dRa = std::fmod(std::fabs(ra - ra0), 24.0f);
                dRa = std::min(dRa, 24 - dRa);
                EXPECT_LT(dRa * std::cos(dec0 * 0.0174533f), 2e-4f) << lat << " " << ra0 << " " << dec0;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 400);
}
