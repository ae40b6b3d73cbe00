#include <gtest/gtest.h>

#include <limits>

#include "FormatFloat.h"
#include "QtPrinters.h"
#include "ScopedCLocale.h"

using widgets::formatFloat;

namespace {

struct FormatCase {
    const char* pattern;
    double value;
    const char* text;
};

const FormatCase patternsInUse[] = {
    {"#0.0#", 117.14901, "117.15"},
    {"#0.0#", 1.5, "1.5"},
    {"#0.0#", 0.0, "0.0"},
    {"#0.0#", -117.1490097, "-117.15"},
    {"#0.0#", 32.569866, "32.57"},
    {"00.00", 89.999, "90.00"},
    {"00.00", -89.999, "-90.00"},
    {"00.00", 23.99999, "24.00"},
    {"00.00", 5.0, "05.00"},
    {"#00.0#", 0.0001, "00.0"},
    {"#00.0#", 359.999, "360.0"},
    {"#00.0#", 90.0, "90.0"},
    {"#00.0#", 123.456, "123.46"},
    {"#0.#", 1420.0, "1420"},
    {"#0.#", 3.2, "3.2"},
    {"#0.#", 0.1, "0.1"},
    {"#0", 42.0, "42"},
    {"0", 7.0, "7"},
};

} // namespace

// The texts do not follow the C library's numeric locale, which the application sets
// from the environment at start.
TEST(FormatFloat, PatternsInUse) {
    for (const char* locale : testing_support::numericLocales) {
        testing_support::ScopedCLocale numeric(LC_NUMERIC, locale);
        ASSERT_TRUE(numeric.available()) << locale << " is not generated (./make.sh generates it)";
        for (const auto& c : patternsInUse)
            EXPECT_EQ(formatFloat(c.pattern, c.value, u'.'), c.text) << c.pattern << " " << c.value << " under " << locale;
        EXPECT_EQ(formatFloat("", -117.14901, u'.'), "-117.14901") << locale;
    }
}

TEST(FormatFloat, RoundingSignAndDigitPlaces) {
    const FormatCase cases[] = {
        // Halves go away from zero, at the pattern's last decimal place.
        {"#0", 2.5, "3"},
        {"#0", -2.5, "-3"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        // Rounded as the decimal number it was written as, not its binary neighbour.
        {"0.00", 1.005, "1.01"},
        // A carry runs through every place and may add an integer digit.
        {"0.00", 9.999, "10.00"},
        {"#0.0#", 99.995, "100.0"},
        {"#0.0#", 0.996, "1.0"},
        // No "-0" when the rounded value is zero.
        {"0", -0.4, "0"},
        {"0.00", -0.004, "0.00"},
        {"#00.0#", -0.0001, "00.0"},
        {"0.0", -0.0, "0.0"},
        // A negative value that rounds away from zero keeps its sign.
        {"0.00", -0.005, "-0.01"},
        // '#' places: no digit unless significant; a trailing point disappears.
        {"#0.#", 3.0, "3"},
        {"#.##", 0.5, ".5"},
        {"#.##", 12.0, "12"},
        {"0.##", 0.0, "0"},
        {"000", -7.0, "-007"},
        // Long integer parts are written in full, without thousands separators.
        {"#0.0#", 1234567.891, "1234567.89"},
        {"#0.0#", 1e39, "1000000000000000000000000000000000000000.0"},
        {"0.000000", 1e-7, "0.000000"},
        {"0.000000", 5e-7, "0.000001"},
        // Literal characters around the number.
        {"0.0 km", 1.25, "1.3 km"},
        {"~0", 3.0, "~3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.pattern, c.value, u'.'), c.text) << c.pattern << " " << c.value;
}

TEST(FormatFloat, DecimalSeparatorSpecialValuesAndEmptyPattern) {
    EXPECT_EQ(formatFloat("#0.0#", 1.5, u','), "1,5");
    EXPECT_EQ(formatFloat("00.00", -89.999, u','), "-90,00");
    EXPECT_EQ(formatFloat("#0.#", 1420.0, u','), "1420");

    EXPECT_EQ(formatFloat("#0.0#", std::numeric_limits<double>::quiet_NaN(), u'.'), "NAN");
    EXPECT_EQ(formatFloat("#0.0#", std::numeric_limits<double>::infinity(), u'.'), "INF");
    EXPECT_EQ(formatFloat("#0.0#", -std::numeric_limits<double>::infinity(), u'.'), "-INF");

    EXPECT_EQ(formatFloat("", 0.0, u'.'), "0");
    EXPECT_EQ(formatFloat("", 1.5, u','), "1,5");
    EXPECT_EQ(formatFloat("", -117.14901, u'.'), "-117.14901");
}
