#pragma once
// Time base, sidereal time, coordinate conversions, sexagesimal text and the Sun.
//
// Angles are single-precision: degrees for azimuth, elevation, declination, latitude and
// longitude (east positive, azimuth from north through east); hours for right ascension,
// hour angle and sidereal time. Arithmetic runs in 80-bit extended precision and is
// rounded to double or single only at the points each routine names; those points set
// the last digits of the results. No routine keeps state: every one that needs the
// present instant reads the clock (toolkit/SystemClock.h) when it is called.

#include <cstdint>
#include <string>

#include "DateTime.h"
#include "uKOVACommon.h"

using toolkit::TDateTime;
using toolkit::TSystemTime;

// Minutes from UTC to station time. Station time is UTC.
inline constexpr int KOVANetBias = 0;

// Month lengths; February has 28 days here, DOY adds the leap day.
inline constexpr std::uint16_t days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}; // [1..12]

inline constexpr long double twopi = 6.283185307179586477L;
inline constexpr long double secday = 86400.0L;          // seconds per day
inline constexpr long double omega_E = 1.00273790934L;   // sidereal days per solar day
inline constexpr long double DegToRad = 0.017453292519943295769L; // pi/180
inline constexpr long double RadToDeg = 57.295779513082320877L;   // 180/pi

// The Sun's mean elements for the epoch 1990 January 0.0.
namespace sun {
inline constexpr int M = 1990;                   // epoch year
inline constexpr long double Eg = 279.403303L;   // ecliptic longitude at epoch, degrees
inline constexpr long double Ep = 282.768422L;   // ecliptic longitude of perigee, degrees
inline constexpr long double e = 0.016713L;      // eccentricity of the Earth's orbit
inline constexpr long double Ee = 23.441884L;    // obliquity of the ecliptic, degrees
} // namespace sun

// ---- Time base and sidereal time ----------------------------------------------------

// Julian date of 0h UT on January 0 (31 December of the year before) of `year`,
// Gregorian correction applied for every year. 2020 -> 2458848.5.
double Julian_Date_of_Year(double year);

// Day of the year, 1 for 1 January (16-bit unsigned arithmetic). mo must be 1..12.
std::uint16_t DOY(std::uint16_t yr, std::uint16_t mo, std::uint16_t dy);

// Elapsed fraction of the day; hu in hundredths of a second.
double Fraction_of_Day(std::uint16_t HR, std::uint16_t mi, std::uint16_t se, std::uint16_t hu);

// Greenwich mean sidereal angle (IAU 1982) for a Julian date, radians in [0, 2pi).
double ThetaG_JD(double jd);

// Remainder of dividend by a positive divisor, in [0, divisor); a negative dividend wraps up.
double Modulus(double dividend, double divisor);

// Degrees to hours: Deg / 15.
float DegToHrs(float Deg);

// Local date and time now.
TDateTime GetLocalDateTime();

// True only while the local clock is ahead of the zone's standard time.
bool DayLightSavingsInEffect();

// Station time now (UTC shifted by KOVANetBias minutes), every field recomputed.
void getStationTime(TSystemTime& StationTime);

// UTC now as a date-time value (the bias does not apply).
TDateTime GetCurrentUTC();

// Julian date of station time now; milliseconds enter truncated to hundredths.
double getCurrentJulian();

// Greenwich mean sidereal time now, hours: a single-precision value returned as double.
double GetGSidereal();

// Local mean sidereal time now for east-positive longitude Lon (degrees), hours in [0, 24).
// Raises EInvalidOp when the whole sidereal turns of Lon leave the 32-bit range.
float GetLSiderealTime(float Lon);

// The largest longitude, east or west, whose local sidereal time GetLSiderealTime gives
// at every instant (its whole turns stay well within 32 bits).
inline constexpr double MaxSiderealLongitude = 7.7e11;

// ---- Coordinate conversions and sexagesimal text -----------------------------------

// 1 for positive or NaN, -1 for negative, 0 for zero.
std::int8_t Sign(double arg);

// Arcsine in radians; arguments beyond +-1 (and NaN) give Sign(arg) * pi/2.
double ArcSin(double arg);

// Hour angle now (hours) of right ascension RA (hours) at east-positive longitude (degrees).
float RAToHa(float RA, float longitude);

// Right ascension now (hours) of hour angle HourAngle (hours) at longitude (degrees).
float HaToRA(float HourAngle, float longitude);

// Equatorial (RA hours, DEC degrees) -> horizontal (Az, El degrees) now, observer at Lat/Lon.
void RaDecToAzEl(float RA, float DEC, float Lat, float Lon, float& Az, float& El);

// Horizontal (Az, El degrees) -> equatorial (RA hours, DEC degrees) now, observer at Lat/Lon.
void AzElToRaDec(float Az, float El, float Lat, float Lon, float& RA, float& DEC);

// Sexagesimal text "[-]uu:mm:ss.hh", every field truncated, each at least two digits.
std::string HrsToSex(float DecHours);

// The same text for degrees, whole degrees first.
std::string DegsToSex(float Deg);

// ---- Sun position and ecliptic conversion ------------------------------------------

// The Sun's DEC (degrees) and RA (hours) at 0h of date.yr/mo/dy (time fields unused).
TEquatorialStarLoc getSunPosition(const TTimeSet& date);

// Ecliptic longitude/latitude (degrees) -> DEC (degrees), RA (hours, [0, 24)).
TEquatorialStarLoc EclipticToRaDEC(float EclipticLongitude, float EclipticLatitude);
