#include <gtest/gtest.h>

#include <limits>

#include "FloatMath.h"

using namespace toolkit;

TEST(FloatMath, RoundingBeyondTheTargetRangeIsAnOverflow) {
    try {
        toSingle(1e39L);
        FAIL() << "no exception";
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_THROW(toSingle(-1e39L), EOverflow);
    EXPECT_THROW(toDouble(1e309L), EOverflow);
}

TEST(FloatMath, InRangeValuesNonFiniteValuesAndUnderflowPass) {
    EXPECT_EQ(toSingle(3.0e38L), 3.0e38f);
    EXPECT_EQ(toDouble(1e308L), 1e308);
    EXPECT_TRUE(std::isinf(toSingle(std::numeric_limits<long double>::infinity())));
    EXPECT_TRUE(std::isnan(toSingle(std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(toSingle(1e-50L), 0.0f); // underflow is not reported
}

TEST(FloatMath, RoundingIsToNearestAtTheNamedPoint) {
    // 0.7 in extended is not 0.7f widened: the rounding point is what makes them equal.
    EXPECT_NE(0.7L, static_cast<long double>(0.7f));
    EXPECT_EQ(toSingle(0.7L), 0.7f);
    // The fractional part keeps the sign of its argument.
    EXPECT_EQ(frac(-2.75L), -0.75L);
}
