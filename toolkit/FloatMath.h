#pragma once
// Rounding points of the extended-precision arithmetic.
//
// Expressions are evaluated in long double (the x87 80-bit format on x86-64) and rounded
// to double or single exactly where a value is stored into a variable of that type.
// Rounding a finite value beyond the target's range is an overflow, as it is on a
// floating-point unit with the overflow exception unmasked; infinities and NaNs pass.

#include <cmath>
#include <cstdint>

#include "Exceptions.h"

namespace toolkit {

using extended = long double;
static_assert(sizeof(extended) >= 10 && __LDBL_MANT_DIG__ == 64,
              "long double must be the 80-bit extended format");

// Extended -> double at a named rounding point.
inline double toDouble(extended x) {
    const double d = static_cast<double>(x);
    if (std::isinf(d) && !std::isinf(x)) throw EOverflow();
    return d;
}

// Extended -> single at a named rounding point.
inline float toSingle(extended x) {
    const float f = static_cast<float>(x);
    if (std::isinf(f) && !std::isinf(x)) throw EOverflow();
    return f;
}

// A round figure just inside the single range (3.40282347e38): the largest magnitude a
// box accepts for a value that is used in single precision.
inline constexpr double singleRangeBound = 3.4e38;

// A value read from outside must be a number: NaN or an infinity is an invalid operation.
inline double requireFinite(double x) {
    if (!std::isfinite(x)) throw EInvalidOp();
    return x;
}

// A whole number as a 32-bit integer the way a conversion without a range check gives
// it: the low 32 bits of the 64-bit integer. Beyond 64 bits, or for NaN, there is no
// integer at all: an invalid operation.
inline std::int32_t wholeToInt32(double whole) {
    constexpr double limit64 = 9223372036854775808.0; // 2^63
    if (!(whole >= -limit64 && whole < limit64)) throw EInvalidOp();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(whole)));
}

// x truncated toward zero, as a 32-bit integer (see wholeToInt32).
inline std::int32_t truncToInt32(double x) { return wholeToInt32(std::trunc(x)); }

// frac(x) = x - trunc(x), in extended precision.
inline extended frac(extended x) { return x - truncl(x); }

} // namespace toolkit
