// ThetaG_JD against the IAU's own routine for the same model, ERFA's eraGmst82.
//
// Both evaluate the IAU 1982 GMST polynomial, but not identically: ThetaG_JD evaluates it
// at the preceding 0h UT and adds the elapsed part of the day times the constant rate
// 1.00273790934, while eraGmst82 evaluates the polynomial at the instant itself. The rate
// of the polynomial differs from that constant by at most 2e-11 (rounding of the constant
// plus the T^2 term's slope over 1900..2100), which over at most one day is 2e-6 s of
// time. Each side also carries double rounding of a Julian date near 2.4e6 days
// (5e-10 days, 4e-5 s). So the two angles must agree to 1e-4 s of time, 7.3e-9 rad;
// an error in a coefficient, the epoch, the 0h split or the modulus is far larger.

#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "uTime.h"

namespace {

constexpr double tolerance = 1e-4 * 2 * M_PI / 86400; // 1e-4 s of sidereal time, in radians

double angleDifference(double a, double b) {
    double d = std::fmod(a - b, 2 * M_PI);
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    return d;
}

} // namespace

TEST(ErfaOracle, ThetaGMatchesGmst82From1900To2100) {
    const double jd1900 = 2415020.5, jd2100 = 2488069.5;
    int checked = 0;
    double worst = 0;
    // A step that is not a whole number of days moves the time of day around the clock.
    for (double jd = jd1900; jd <= jd2100; jd += 37.0123456789) {
        const double ours = ThetaG_JD(jd);
        ASSERT_GE(ours, 0.0);
        ASSERT_LT(ours, 2 * M_PI);
        const double d = angleDifference(ours, eraGmst82(jd, 0.0));
        worst = std::max(worst, std::fabs(d));
        EXPECT_LT(std::fabs(d), tolerance) << "JD " << jd;
        ++checked;
    }
    EXPECT_GT(checked, 1900);
    RecordProperty("worst_difference_rad", std::to_string(worst));
    std::printf("worst |ThetaG_JD - eraGmst82| = %.3g rad (%.3g s)\n", worst, worst * 86400 / (2 * M_PI));
}

TEST(ErfaOracle, ExactlyAtMidnightAndJustBefore) {
    // At 0h UT the 0h split takes the whole day; a hair before it the split takes almost none.
    for (double jd : {2451544.5, 2458849.5, std::nextafter(2458849.5, 0.0), 2415020.5, 2488069.5}) {
        EXPECT_LT(std::fabs(angleDifference(ThetaG_JD(jd), eraGmst82(jd, 0.0))), tolerance) << jd;
    }
}
