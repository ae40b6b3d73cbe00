#include "SystemClock.h"

#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace toolkit {
namespace {

constexpr std::int64_t unixEpochDay = 25569; // 1970-01-01 as a date-time value

UtcSource& source() {
    static UtcSource s;
    return s;
}

std::int64_t realClock() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

void setUtcSource(UtcSource s) { source() = std::move(s); }

namespace {

// The instants of the open scopes, innermost last; empty until the scope's first reading.
std::vector<std::optional<std::int64_t>>& scopes() {
    static std::vector<std::optional<std::int64_t>> open;
    return open;
}

std::int64_t readClock() { return source() ? source()() : realClock(); }

} // namespace

InstantScope::InstantScope() { scopes().emplace_back(); }

InstantScope::~InstantScope() { scopes().pop_back(); }

std::int64_t currentUnixMilliseconds() {
    if (scopes().empty()) return readClock();
    std::optional<std::int64_t>& held = scopes().back();
    if (!held) held = readClock();
    return *held;
}

std::int64_t unixMilliseconds(const TSystemTime& utc) {
    return toMilliseconds(toDateTime(utc)) - unixEpochDay * msecsPerDay;
}

TSystemTime readUtcClock() {
    return toSystemTime(fromMilliseconds(currentUnixMilliseconds() + unixEpochDay * msecsPerDay));
}

TDateTime readLocalDateTime() {
    const std::int64_t ms = currentUnixMilliseconds();
    const std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm local{};
    tzset(); // localtime_r alone does not pick up a changed TZ
    if (!localtime_r(&secs, &local))
        return fromMilliseconds(ms + unixEpochDay * msecsPerDay); // no zone: UTC
    const std::int64_t days = daysSinceEpoch(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::int64_t msOfDay =
        ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + (ms - floorDiv(ms, 1000) * 1000);
    return fromMilliseconds(days * msecsPerDay + msOfDay);
}

bool localDaylightSavingInEffect() {
    const std::time_t secs = static_cast<std::time_t>(floorDiv(currentUnixMilliseconds(), 1000));
    std::tm local{};
    tzset();
    if (!localtime_r(&secs, &local)) return false;
    // The zone database may mark a winter as the "daylight" period (Irish time, with a
    // negative saving), so compare offsets instead: daylight time is a clock ahead of the
    // zone's standard time, the smaller of its offsets in mid-January and mid-July of this
    // year (no zone changes its clocks on those days).
    constexpr std::time_t day = 86400;
    const std::time_t january = secs - (local.tm_yday - 14) * day;
    const std::time_t july = january + 181 * day;
    std::tm winter{};
    std::tm summer{};
    if (!localtime_r(&january, &winter) || !localtime_r(&july, &summer)) return false;
    const long standard = winter.tm_gmtoff < summer.tm_gmtoff ? winter.tm_gmtoff : summer.tm_gmtoff;
    return local.tm_gmtoff > standard;
}

} // namespace toolkit
