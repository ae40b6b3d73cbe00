#pragma once
// The calendar record of the system clock and the date-time value of the windows.
//
// TDateTime counts days since 1899-12-30 00:00 with the time of day as the fraction.
// Before that date the value is negative and the fraction still counts forward from
// the (earlier) midnight: -0.25 is 1899-12-29 18:00. Conversions are exact to the
// millisecond for every date from year 1 to 9999.

#include <cstdint>

namespace toolkit {

using TDateTime = double;

// The operating system's calendar record; wDayOfWeek counts from 0 = Sunday.
struct TSystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    bool operator==(const TSystemTime&) const = default;
};

inline constexpr std::int64_t msecsPerDay = 86'400'000;

// Days from 1899-12-30 to the given Gregorian date (negative before it).
std::int64_t daysSinceEpoch(int year, int month, int day);

// A date-time value as a whole count of milliseconds since 1899-12-30 00:00,
// rounded to the nearest millisecond, and back.
std::int64_t toMilliseconds(TDateTime value);
TDateTime fromMilliseconds(std::int64_t msecs);

// Calendar record -> date-time value. Throws toolkit::Exception for a field out of range
// (day of the week is ignored).
TDateTime toDateTime(const TSystemTime& st);

// Date-time value -> calendar record, every field recomputed, the day of the week included.
TSystemTime toSystemTime(TDateTime value);

// Date-time arithmetic in whole milliseconds.
TDateTime addMilliseconds(TDateTime value, std::int64_t msecs);

bool isLeapYear(int year);

} // namespace toolkit
