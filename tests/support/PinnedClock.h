#pragma once
// Pins the program's present instant for the lifetime of the object.

#include <cstdint>

#include "SystemClock.h"

namespace testing_support {

// A calendar record from its fields (day of the week as given, 0 = Sunday).
inline toolkit::TSystemTime systemTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0) {
    toolkit::TSystemTime st;
    st.wYear = static_cast<std::uint16_t>(y);
    st.wMonth = static_cast<std::uint16_t>(mo);
    st.wDay = static_cast<std::uint16_t>(d);
    st.wHour = static_cast<std::uint16_t>(h);
    st.wMinute = static_cast<std::uint16_t>(mi);
    st.wSecond = static_cast<std::uint16_t>(s);
    st.wMilliseconds = static_cast<std::uint16_t>(ms);
    st.wDayOfWeek = static_cast<std::uint16_t>(dow);
    return st;
}

class PinnedClock {
public:
    explicit PinnedClock(const toolkit::TSystemTime& utc) { set(utc); }
    PinnedClock(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        set(systemTime(y, mo, d, h, mi, s, ms));
    }
    ~PinnedClock() { toolkit::setUtcSource({}); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    void set(const toolkit::TSystemTime& utc) {
        const std::int64_t ms = toolkit::unixMilliseconds(utc);
        toolkit::setUtcSource([ms] { return ms; });
    }
};

} // namespace testing_support
