#pragma once
// Rounding points of the extended-precision arithmetic.
//
// Expressions are evaluated in long double (the x87 80-bit format on x86-64) and rounded
// to double or single exactly where a value is stored into a variable of that type.
// Rounding a finite value beyond the target's range is an overflow, as it is on a
// floating-point unit with the overflow exception unmasked; infinities and NaNs pass.

#include <cmath>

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

// A value read from outside must be a number: NaN or an infinity is an invalid operation.
inline double requireFinite(double x) {
    if (!std::isfinite(x)) throw EInvalidOp();
    return x;
}

// frac(x) = x - trunc(x), in extended precision.
inline extended frac(extended x) { return x - truncl(x); }

} // namespace toolkit
