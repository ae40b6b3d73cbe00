#pragma once
// The system clock and the local zone, read through one seam.
//
// Outside an event, every call reads the clock afresh. During one event (every event the
// message loop delivers, a timer tick, a key, a click, a paint: see InstantScope) every
// reading gives the instant of the first, so conversions there and back within the event
// agree exactly; an event of a nested loop (under a modal box) reads its own. Tests replace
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

// While an object lives, every reading of the present instant gives the same instant,
// taken at the first reading. An event's entry point opens one. Scopes nest: an inner one
// (an event delivered by a message loop nested in another event) takes its own instant,
// and the outer one has its instant back when it ends.
class InstantScope {
public:
    InstantScope();
    ~InstantScope();
    InstantScope(const InstantScope&) = delete;
    InstantScope& operator=(const InstantScope&) = delete;
};

// Milliseconds since 1970-01-01 UTC of a UTC calendar record (for pinning the clock).
std::int64_t unixMilliseconds(const TSystemTime& utc);

} // namespace toolkit
