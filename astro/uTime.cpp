/*
 * Turns the station clock into Julian date, Greenwich and local mean sidereal time, and uses them
 * to convert between equatorial and horizontal coordinates; it also formats angles as sexagesimal
 * text and finds the Sun's equatorial position for a date. The clock path runs getStationTime into
 * getCurrentJulian, then ThetaG_JD, GetGSidereal and GetLSiderealTime, whose result RAToHa and
 * HaToRA subtract; the two coordinate conversions call those. getSunPosition works from the date
 * alone and hands an ecliptic longitude to EclipticToRaDEC.
 */
#include "uTime.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "FloatMath.h"
#include "SystemClock.h"

using toolkit::extended;
using toolkit::frac;
using toolkit::toDouble;
using toolkit::toSingle;

namespace {

// secday * omega_E, the sidereal seconds per solar day: 86636.555366976.
constexpr extended siderealSecondsPerDay = secday * omega_E;

// The Sun's mean daily motion, 360 / 365.242191 degrees per day.
constexpr extended sunDailyMotion = 0.98564735638660102115L;
// Amplitude of the equation of centre, (360/pi) * e degrees.
constexpr extended sunCentreAmplitude = 1.9151687260042896576L;
// The obliquity Ee in radians.
constexpr extended obliquity = 0.409138058670578426L;

// Only ArcSin uses it, for arguments at or beyond plus or minus 1.
constexpr extended halfPi = 1.5707963267948966192L;

// 1970-01-01 00:00 as milliseconds of the date-time value.
constexpr std::int64_t unixEpochMs = 25569LL * toolkit::msecsPerDay;

// Holds one sincosl result, so each conversion takes both values of an angle in one call.
struct SinCos {
    extended sin, cos;
};

// sinl and cosl of one argument in one call (the same values as the two calls).
SinCos sinCos(extended x) {
    SinCos r;
    sincosl(x, &r.sin, &r.cos);
    return r;
}

// Gregorian rule: 2000 is leap, 1900 is not.
bool gregorianLeap(int yr) { return yr % 4 == 0 && (yr % 100 != 0 || yr % 400 == 0); }

} // namespace

// ---- Time base and sidereal time ----------------------------------------------------

double Julian_Date_of_Year(double year) {
    // Worked for 2020: y = 2019, A = 20, B = 2 - 20 + 5 = -13, days365 = trunc(737439.75) =
    // 737439, then 737439 + 428 + 1720994.5 - 13 = 2458848.5.
    const double y = toDouble(extended(year) - 1);
    const std::int32_t A = static_cast<std::int32_t>(truncl(extended(y) / 100));
    const std::int32_t B = 2 - A + static_cast<std::int32_t>(truncl(extended(A) / 4));
    const std::int64_t days365 = static_cast<std::int64_t>(truncl(365.25L * y));
    return toDouble(extended(days365 + 428) + 1720994.5L + B);
}

// Adds the lengths of the months before mo to dy; 1 March 2020 gives 1 + 31 + 28 + 1 = 61.
std::uint16_t DOY(std::uint16_t yr, std::uint16_t mo, std::uint16_t dy) {
    std::uint16_t n = dy;
    for (std::uint16_t m = 1; m < mo; ++m) n = static_cast<std::uint16_t>(n + days[m]);
    if (mo > 2 && gregorianLeap(yr)) n = static_cast<std::uint16_t>(n + 1);
    return n;
}

// Horner-style nesting; 12:00:00.00 gives 0.5.
double Fraction_of_Day(std::uint16_t HR, std::uint16_t mi, std::uint16_t se, std::uint16_t hu) {
    return toDouble((((extended(hu) / 100 + se) / 60 + mi) / 60 + HR) / 24);
}

double ThetaG_JD(double jd) {
    // Julian days begin at noon, so half a day is added; jd 2458849.25 gives UT 0.75 (18h) and jd0
    // 2458848.5.
    const double UT = toDouble(frac(extended(jd) + 0.5L));        // fraction of the UT day
    const double jd0 = toDouble(extended(jd) - UT);               // preceding 0h UT
    const double TU = toDouble((extended(jd0) - 2451545.0L) / 36525); // centuries from J2000.0
    // Sidereal seconds at 0h UT as a polynomial in TU.
    double GMST = toDouble(24110.54841L + TU * (8640184.812866L + TU * (0.093104L - TU * 6.2E-6L)));
    // Adds the sidereal seconds elapsed since 0h and wraps them into one day.
    GMST = Modulus(toDouble(siderealSecondsPerDay * UT + GMST), 86400);
    return toDouble(twopi * GMST / 86400);
}

double Modulus(double dividend, double divisor) {
    // The quotient truncates toward zero, so a negative dividend leaves a negative remainder that
    // one added divisor lifts: -10 mod 86400 gives 86390.
    const std::int64_t q = static_cast<std::int64_t>(truncl(extended(dividend) / divisor));
    const double modu = toDouble(extended(dividend) - extended(q) * divisor);
    return modu < 0 ? toDouble(extended(modu) + divisor) : modu;
}

float DegToHrs(float Deg) { return toSingle(extended(Deg) / 15); }

TDateTime GetLocalDateTime() { return toolkit::readLocalDateTime(); }

bool DayLightSavingsInEffect() { return toolkit::localDaylightSavingInEffect(); }

void getStationTime(TSystemTime& StationTime) {
    // The clock reading shifted by the bias in whole milliseconds, every field of the
    // record recomputed (the day of the week included).
    const std::int64_t utcMs = toolkit::currentUnixMilliseconds();
    // The bias is in minutes, so it is scaled to milliseconds before the shift.
    const std::int64_t stationMs = utcMs + std::int64_t(KOVANetBias) * 60 * 1000;
    // Adding unixEpochMs moves the Unix count onto the date-time value's own origin before it is
    // split into fields.
    StationTime = toolkit::toSystemTime(toolkit::fromMilliseconds(stationMs + unixEpochMs));
}

TDateTime GetCurrentUTC() { return toolkit::toDateTime(toolkit::readUtcClock()); }

double getCurrentJulian() {
    TSystemTime st;
    getStationTime(st);
    // January 0 plus the day of the year is 0h of the date; 1 January 2020 gives 2458849.5.
    const extended J = extended(DOY(st.wYear, st.wMonth, st.wDay)) + Julian_Date_of_Year(st.wYear);
    // Dividing by 10 truncates, so 999 ms enters as 99 hundredths.
    return toDouble(J + Fraction_of_Day(st.wHour, st.wMinute, st.wSecond,
                                        static_cast<std::uint16_t>(st.wMilliseconds / 10)));
}

double GetGSidereal() {
    const double theta = ThetaG_JD(getCurrentJulian());
    // Radians to degrees, rounded to single precision before the division by 15.
    const float degrees = toSingle(toDouble(theta * RadToDeg));
    return DegToHrs(degrees);
}

float GetLSiderealTime(float Lon) {
    const float GST = toSingle(GetGSidereal());
    // East-positive longitude adds 1 hour per 15 degrees.
    const float Offset = toSingle(extended(Lon) / 15);
    const float LST = toSingle(extended(GST) + Offset);
    // Floor division wraps LST into [0, 24): -3.5 gives turns -1 and 20.5; 25 gives 1.
    const extended turnsExact = floorl(extended(LST) / 24);
    // The whole turns are a 32-bit integer; beyond that (or NaN) there is none to take.
    if (!(turnsExact >= INT32_MIN && turnsExact <= INT32_MAX)) throw toolkit::EInvalidOp();
    const std::int32_t turns = static_cast<std::int32_t>(turnsExact);
    return toSingle(extended(LST) - 24 * extended(turns));
}

// ---- Coordinate conversions and sexagesimal text -----------------------------------

std::int8_t Sign(double arg) {
    if (arg < 0) return -1;
    if (arg == 0) return 0;
    return 1; // positive or NaN
}

double ArcSin(double arg) {
    // atan(x / sqrt(1 - x*x)) equals asin(x) while |x| < 1; exactly plus or minus 1, and NaN, fall
    // to Sign.
    if (std::fabs(arg) < 1) return toDouble(atanl(extended(arg) / sqrtl(1 - extended(arg) * arg)));
    return toDouble(Sign(arg) * halfPi);
}

float RAToHa(float RA, float longitude) {
    const float hrsLST = GetLSiderealTime(longitude);
    float ha = toSingle(extended(hrsLST) - RA);
    // With RA in [0, 24), one addition of 24 is enough: LST 2, RA 22 gives -20, then 4.
    if (ha < 0) ha = toSingle(extended(ha) + 24);
    return ha;
}

float HaToRA(float HourAngle, float longitude) {
    const float hrsLST = GetLSiderealTime(longitude);
    double RATemp = toDouble(extended(hrsLST) - HourAngle);
    // The same single wrap as in RAToHa, with the difference held in double.
    if (RATemp < 0) RATemp = toDouble(extended(RATemp) + 24);
    return toSingle(RATemp);
}

void RaDecToAzEl(float RA, float DEC, float Lat, float Lon, float& Az, float& El) {
    const float decRad = toSingle(DEC * DegToRad);
    const float latRad = toSingle(Lat * DegToRad);
    const SinCos dec = sinCos(decRad), lat = sinCos(latRad);
    const float SinDec = toSingle(dec.sin);
    const float CosDec = toSingle(dec.cos);
    const float SinLat = toSingle(lat.sin);
    const float CosLat = toSingle(lat.cos);

    // The hour angle turns from hours to degrees, then to radians.
    const double HrAngledeg = toDouble(extended(RAToHa(RA, Lon)) * 15);
    const double h = toDouble(HrAngledeg * DegToRad);

    const SinCos ha = sinCos(h);
    const double sinAltitude = toDouble(ha.cos * (extended(CosDec) * CosLat) + extended(SinDec) * SinLat);
    El = toSingle(toDouble(ArcSin(sinAltitude) * RadToDeg));

    const float SinHa = toSingle(ha.sin);
    // Both y and x carry the factor cos(El)·cos(Lat), so atan2 yields the azimuth measured from
    // north through east.
    const float y = toSingle(-extended(CosDec) * CosLat * SinHa);
    const float x = toSingle(extended(SinDec) - extended(SinLat) * sinAltitude);

    const float A = toSingle(atan2l(y, x));
    const float B = toSingle(A * RadToDeg);
    // Floor division wraps the angle into [0, 360): -90 gives turns -1 and 270.
    const std::int32_t turns = static_cast<std::int32_t>(floorl(extended(B) / 360));
    Az = toSingle(extended(B) - 360 * extended(turns));
}

void AzElToRaDec(float Az, float El, float Lat, float Lon, float& RA, float& DEC) {
    const SinCos el = sinCos(toSingle(El * DegToRad));
    const SinCos lat = sinCos(toSingle(Lat * DegToRad));
    const SinCos az = sinCos(toSingle(Az * DegToRad));

    const double SinDec = toDouble(el.cos * lat.cos * az.cos + el.sin * lat.sin);
    DEC = toSingle(toDouble(ArcSin(SinDec) * RadToDeg));

    // The same atan2 form run backwards gives the hour angle in degrees, wrapped below like the
    // azimuth.
    const double y = toDouble(-el.cos * lat.cos * az.sin);
    const double x = toDouble(el.sin - lat.sin * SinDec);
    const double A = toDouble(atan2l(y, x));
    const double B = toDouble(A * RadToDeg);
    const std::int32_t turns = static_cast<std::int32_t>(floorl(extended(B) / 360));
    const float Ha = toSingle(extended(B) - 360 * extended(turns)); // hour angle, degrees

    // The hour angle is taken to hours, and HaToRA subtracts it from local sidereal time.
    RA = HaToRA(DegToHrs(Ha), Lon);
}

std::string HrsToSex(float DecHours) {
    // A NaN compares as "below zero" and has no fields.
    const bool negative = DecHours < 0 || std::isnan(DecHours);
    extended u = 0, m = 0, c = 0, k = 0;
    if (std::isfinite(DecHours)) {
        const double s = std::fabs(double(DecHours)) * 3600; // exact: 24 + 12 bits
        // Whole hours, minutes and seconds are peeled off the total seconds; -2.25 gives
        // "-02:15:00.00". Infinite input leaves every field 0, so +inf gives "00:00:00.00" and
        // -inf "-00:00:00.00".
        u = truncl(extended(s) / 3600);
        m = truncl((extended(s) - 3600 * u) / 60);
        c = truncl(extended(s) - 3600 * u - 60 * m);
        k = truncl(100 * frac(s));
    }
    auto field = [](extended v, std::string& out) {
        char buf[64];
        // to_chars handles values below 1e18 and pads a single digit with a zero; anything larger
        // can only be the hours field of a huge input and is printed through %.0Lf.
        if (v < 1e18L) {
            const auto n = static_cast<std::uint64_t>(v);
            if (n < 10) out += '0';
            out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
        } else {
            out.append(buf, std::snprintf(buf, sizeof buf, "%.0Lf", v));
        }
    };
    std::string text;
    text.reserve(16);
    if (negative) text += '-';
    field(u, text);
    text += ':';
    field(m, text);
    text += ':';
    field(c, text);
    text += '.';
    field(k, text);
    return text;
}

// Degrees fill the first field: 45.5 gives "45:30:00.00".
std::string DegsToSex(float Deg) { return HrsToSex(Deg); }

// ---- Sun position and ecliptic conversion ------------------------------------------

TEquatorialStarLoc getSunPosition(const TTimeSet& date) {
    const double DayNumb = DOY(date.yr, date.mo, date.dy);

    // Days from January 0.0 of the epoch year to January 0.0 of date.yr.
    std::int32_t CurrentCount = 0;
    // Whole years between the epoch and date.yr are added, or subtracted for earlier years: 1991
    // gives +365, 1989 gives -365.
    for (int y = sun::M; y < date.yr; ++y) CurrentCount += gregorianLeap(y) ? 366 : 365;
    for (int y = date.yr; y < sun::M; ++y) CurrentCount -= gregorianLeap(y) ? 366 : 365;

    const double D = toDouble(extended(CurrentCount) + DayNumb);
    // Mean motion over D days, brought back to (-1, 361) by the two loops, not to exactly [0,
    // 360).
    float N = toSingle(sunDailyMotion * D);
    if (N > 359) {
        N = toSingle(extended(N) - 360);
        while (N >= 361) N = toSingle(extended(N) - 360);
    } else if (N < 0) {
        N = toSingle(extended(N) + 360);
        while (N <= -1) N = toSingle(extended(N) + 360);
    }

    // Mean anomaly; one addition of 360 covers the negative case.
    float Mdot = toSingle(sun::Eg + N - sun::Ep); // mean anomaly, degrees
    if (Mdot < 0) Mdot = toSingle(extended(Mdot) + 360);

    // Equation of centre in degrees, from the sine of the mean anomaly.
    const double Ec = toDouble(sunCentreAmplitude * sinl(toSingle(Mdot * DegToRad)));
    double lamda = toDouble(extended(N) + Ec + sun::Eg);
    if (lamda > 360) lamda = toDouble(extended(lamda) - 360);

    // The Sun lies on the ecliptic, so its latitude is 0.
    return EclipticToRaDEC(toSingle(lamda), 0);
}

TEquatorialStarLoc EclipticToRaDEC(float EclipticLongitude, float EclipticLatitude) {
    const float lambda = toSingle(EclipticLongitude * DegToRad);
    const float beta = toSingle(EclipticLatitude * DegToRad);

    const float sinDec = toSingle(sinl(beta) * cosl(obliquity) + cosl(beta) * sinl(obliquity) * sinl(lambda));
    TEquatorialStarLoc result;
    result.DEC = toSingle(toDouble(ArcSin(sinDec) * RadToDeg));

    const float tanBeta = toSingle(tanl(beta));
    // RA comes from atan of y/x; y and x are kept apart so that their signs can fix the quadrant.
    const double y = toDouble(sinl(lambda) * cosl(obliquity) - tanBeta * sinl(obliquity));
    const double x = toDouble(cosl(lambda));

    float degRA;
    // Axis cases avoid dividing by zero in the atan below.
    if (y == 0) {
        degRA = x > 0 ? 0.0f : 180.0f;
    } else if (x == 0) {
        degRA = y > 0 ? 90.0f : 270.0f;
    } else {
        float RAprime = toSingle(atanl(extended(y) / x) * RadToDeg); // in [-90, 90]
        // Mapping to [0, 360) first lets each quadrant take one shift: x < 0 with y > 0 turns -30
        // into 330, then 150.
        if (RAprime < 0) RAprime = toSingle(extended(RAprime) + 360);
        if (x > 0)
            degRA = RAprime;                                      // quadrants I and IV
        else if (y > 0)
            degRA = toSingle(extended(RAprime) - 180);            // quadrant II
        else
            degRA = toSingle(extended(RAprime) + 180);            // quadrant III
    }
    // A tiny negative RAprime plus 360 can round to 360 in single precision, so it is folded back
    // to 0.
    if (degRA == 360) degRA = 0;

    result.RA = toSingle(extended(degRA) / 15);
    return result;
}
