/*
 * Converts between calendar records, whole millisecond counts and TDateTime day values. toDateTime
 * checks each field, turns the date into a day count with daysSinceEpoch, adds the time of day and
 * builds the value through fromMilliseconds. toSystemTime goes the other way: it rounds to
 * milliseconds, splits into day and time of day with floorDiv, and civilFromDays rebuilds the
 * date. Adding or subtracting unixEpochDay moves the 1970 origin of the civil-date helpers to
 * 1899-12-30.
 */
#include "DateTime.h"

#include <cmath>
#include <string>

#include "Exceptions.h"

namespace toolkit {
namespace {

// 1970-01-01 is day 25569 after 1899-12-30.
constexpr std::int64_t unixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // is the last day of its year.
    y -= m <= 2;
    // Subtracting 399 turns truncation into floor division for negative years: y = -1 gives era
    // -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: May 1 gives (153 * 2 + 2) / 5 = 61, the 31 + 30 days
    // of March and April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The correction terms remove leap days, so the era's last day (doe 146096) still falls in
    // year 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Rounds the quotient down rather than toward zero: floorDiv(-1, msecsPerDay) is -1, leaving
    // 86,399,999 ms of that day.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t daysSinceEpoch(int year, int month, int day) {
    // Moves the origin to 1899-12-30: that date gives -25569 + 25569 = 0.
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + unixEpochDay;
}

std::int64_t toMilliseconds(TDateTime value) {
    return std::llround(static_cast<long double>(value) * msecsPerDay);
}

TDateTime fromMilliseconds(std::int64_t msecs) {
    // A negative count keeps a forward fraction: -21,600,000 ms gives day -1 and 64,800,000 ms, so
    // -1 + 0.75 = -0.25.
    const std::int64_t day = floorDiv(msecs, msecsPerDay);
    const std::int64_t ms = msecs - day * msecsPerDay;
    return static_cast<double>(static_cast<long double>(day) + static_cast<long double>(ms) / msecsPerDay);
}

TDateTime toDateTime(const TSystemTime& st) {
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February's limit gains one in leap years, because the bool adds as 0 or 1.
    const bool valid = st.wYear >= 1 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 &&
                       st.wDay >= 1 &&
                       st.wDay <= monthDays[st.wMonth - 1] + (st.wMonth == 2 && isLeapYear(st.wYear)) &&
                       st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
    if (!valid)
        throw Exception("Invalid date/time: " + std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" +
                        std::to_string(st.wDay) + " " + std::to_string(st.wHour) + ":" +
                        std::to_string(st.wMinute) + ":" + std::to_string(st.wSecond) + "." +
                        std::to_string(st.wMilliseconds));
    const std::int64_t ms = ((st.wHour * 60LL + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    return fromMilliseconds(daysSinceEpoch(st.wYear, st.wMonth, st.wDay) * msecsPerDay + ms);
}

TSystemTime toSystemTime(TDateTime value) {
    const std::int64_t msecs = toMilliseconds(value);
    const std::int64_t day = floorDiv(msecs, msecsPerDay);
    std::int64_t ms = msecs - day * msecsPerDay;
    const CivilDate date = civilFromDays(day - unixEpochDay);

    TSystemTime st;
    st.wYear = static_cast<std::uint16_t>(date.year);
    st.wMonth = static_cast<std::uint16_t>(date.month);
    st.wDay = static_cast<std::uint16_t>(date.day);
    // 1899-12-30 was a Saturday (6).
    st.wDayOfWeek = static_cast<std::uint16_t>(((day + 6) % 7 + 7) % 7);
    st.wHour = static_cast<std::uint16_t>(ms / 3'600'000);
    ms %= 3'600'000;
    st.wMinute = static_cast<std::uint16_t>(ms / 60'000);
    ms %= 60'000;
    st.wSecond = static_cast<std::uint16_t>(ms / 1000);
    st.wMilliseconds = static_cast<std::uint16_t>(ms % 1000);
    return st;
}

TDateTime addMilliseconds(TDateTime value, std::int64_t msecs) {
    // Both operands are whole milliseconds, so the sum is exact before it is turned back into
    // days.
    return fromMilliseconds(toMilliseconds(value) + msecs);
}

} // namespace toolkit
