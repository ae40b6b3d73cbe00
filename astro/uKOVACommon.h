#pragma once
// Declarations shared by the station's programs.

#include <cstdint>

// A calendar instant; hu is hundredths of a second.
struct TTimeSet {
    std::uint16_t yr = 0;
    std::uint16_t mo = 0;
    std::uint16_t dy = 0;
    std::uint16_t hr = 0;
    std::uint16_t mi = 0;
    std::uint16_t se = 0;
    std::uint16_t hu = 0;
};

// An equatorial position: declination in degrees first, then right ascension in hours.
struct TEquatorialStarLoc {
    float DEC = 0;
    float RA = 0;
};

// Mount type, stored in the settings as 0, 1, 2.
enum TMount : std::uint8_t { mtDrift = 0, mtBirdBath = 1, mtAzEl = 2 };
