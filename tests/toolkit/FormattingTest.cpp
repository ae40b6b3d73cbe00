/*
 * Tests of date and time formatting and of the short general number format, each checked against
 * fixed locales. `at()` builds a TDateTime from calendar fields through the test clock's
 * `systemTime`, so the inputs do not depend on the current time.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "DateTime.h"
#include "Formatting.h"
#include "PinnedClock.h"

using namespace toolkit;

namespace {
TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms) {
    return toDateTime(testing_support::systemTime(y, mo, d, h, mi, s, ms));
}
} // namespace

TEST(Formatting, DateAloneAtExactlyMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The US result is compared with QLocale's own short date, so the test does not depend on that
    // pattern's exact text.
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 0), us), us.toString(QDate(2020, 5, 26), QLocale::ShortFormat));
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 0), de), "26.05.20");
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 14, 5, 9, 0), de), "26.05.20 14:05:09");
    // One millisecond past midnight is not midnight.
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 1), de), "26.05.20 00:00:00");
}

TEST(Formatting, LongTimeCarriesNoZoneName) {
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                             QLocale(QLocale::French), QLocale(QLocale::Japanese), QLocale(QStringLiteral("ps_AF")),
                             QLocale(QStringLiteral("zh_CN"))}) {
        const QString f = longTimeFormat(l);
        // In a Qt time format 't' is the time-zone name; the bracket check makes sure removing it
        // left no empty "()" behind.
        EXPECT_FALSE(f.contains(u't')) << f.toStdString();
        EXPECT_FALSE(f.contains(u'(') || f.contains(u')')) << f.toStdString(); // no brackets left empty
        EXPECT_TRUE(f.contains(u's')) << f.toStdString();
    }
}

TEST(Formatting, GeneralFormatWithTwoDigits) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {3.7801149, "3.8"},  {-3.7801149, "-3.8"}, {12.0964, "12"},       {40.32, "40"},
        {0.4032, "0.4"},     {0.0171768, "0.017"}, {1717684.25, "1.7E06"}, {0.00001, "1E-05"},
        {99.6, "1E02"},      {0.0001, "0.0001"},   {0.00012, "0.00012"},  {0.000099, "9.9E-05"},
        {0, "0"},            {5, "5"},             {100, "1E02"},         {95, "95"},
    };
    // With two significant digits, 99.6 rounds to 100, which needs three digits, so it is expected
    // as "1E02", while 95 stays "95". Likewise 0.0001 stays plain, but 0.000099 becomes "9.9E-05".
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value, 2, u'.'), c.text) << c.value;
    // The third argument is the decimal separator that is written.
    EXPECT_EQ(formatGeneral(3.7801149, 2, u','), "3,8");
}
