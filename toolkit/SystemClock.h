#pragma once
// The system clock and the local zone, read through one seam.
//
// Production code reads the real clock at every call; nothing is cached. Tests replace
// the source of the present instant (setUtcSource) so that every reading below, UTC,
// local time and the daylight-saving state, refers to the instant they pin. Local time
// and daylight saving follow the process's time zone (TZ), as the C library gives them.

#include <cstdint>
#include <functional>

#include "DateTime.h"

namespace toolkit {

// Milliseconds since 1970-01-01 00:00 UTC.
using UtcSource = std::function<std::int64_t()>;

// Replace the source of the present instant; an empty function restores the real clock.
void setUtcSource(UtcSource source);

// The present instant, milliseconds since 1970-01-01 00:00 UTC.
std::int64_t currentUnixMilliseconds();

// The UTC clock as the operating system's calendar record.
TSystemTime readUtcClock();

// Local date and time now.
TDateTime readLocalDateTime();

// True only while the local clock is ahead of the zone's standard time (the smaller of
// its January and July offsets); false for a zone without daylight-saving rules and
// whenever the zone cannot be read.
bool localDaylightSavingInEffect();

// Milliseconds since 1970-01-01 UTC of a UTC calendar record (for pinning the clock).
std::int64_t unixMilliseconds(const TSystemTime& utc);

} // namespace toolkit
