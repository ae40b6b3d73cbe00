/*
 * Checks a label that formats a number as fixed point or as degrees, minutes and seconds, with
 * optional text on each side, and that shows an overflow text instead of the value when all three
 * do not fit its width. formattedValue gives the formatting alone, while valueText gives what the
 * current width allows, so the tests resize the label to move between the two. A last test counts
 * paint events through an event filter to show that writing an unchanged value schedules no
 * repaint.
 */
#include <gtest/gtest.h>

#include "PaintCounter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QTest>

#include "NumLab.h"
#include "QtPrinters.h"
#include "TestSupport.h"

using widgets::DisplayType;
using widgets::NumLab;

namespace {

// One row of a formatting table: the value written, the number of decimals, and the exact text
// expected.
struct LabCase {
    double value;
    int precision;
    const char* text;
};

using testing_support::PaintCounter;

} // namespace

TEST(NumLab, FixedPointHasExactlyThePrecisionsDecimals) {
    // Halves go away from zero (0.125 gives 0.13, 89.5 gives 90), and a negative value that rounds
    // to zero shows no sign, unlike the degree cases further down.
    const LabCase cases[] = {
        {2451545.0, 5, "2451545.00000"},
        {1234567.891, 2, "1234567.89"},
        {-117.14901, 3, "-117.149"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {-0.004, 2, "0.00"},
        {89.5, 0, "90"},
        {0.0, 1, "0.0"},
    };
    NumLab lab;
    // A width of 400 is enough for every case, so valueText must equal formattedValue rather than
    // the overflow text.
    lab.resize(400, 20);
    for (const auto& c : cases) {
        lab.setPrecision(c.precision);
        lab.setLabValue(c.value);
        EXPECT_EQ(lab.formattedValue(), c.text) << c.value << " / " << c.precision;
        EXPECT_EQ(lab.valueText(), c.text) << "a wide field shows the value";
    }
}

TEST(NumLab, DecimalSeparatorIsAPointUnlessCommaIsOn) {
    NumLab lab;
    // A German locale would use a comma; the label still uses a point until setComma is on, in
    // both display types.
    lab.setLocale(QLocale(QLocale::German, QLocale::Germany));
    lab.setPrecision(5);
    lab.setLabValue(2451545.0);
    EXPECT_EQ(lab.formattedValue(), "2451545.00000");
    lab.setComma(true);
    EXPECT_EQ(lab.formattedValue(), "2451545,00000");

    lab.setDisplayType(DisplayType::DegMinSec);
    lab.setPrecision(1);
    lab.setLabValue(89.999);
    EXPECT_EQ(lab.formattedValue(), QString::fromUtf8("89° 59' 56,4\""));
    lab.setComma(false);
    EXPECT_EQ(lab.formattedValue(), QString::fromUtf8("89° 59' 56.4\""));
}

TEST(NumLab, DegreesMinutesSecondsRoundAndCarry) {
    // Worked: 89.999 degrees leaves 0.999 degree, which is 59.94 minutes, so 59 minutes and 0.94 *
    // 60 = 56.4 seconds. For 23.99999, the seconds come to 59' 59.964", which rounds to 60.0 and
    // carries to 24° 00' 00.0".
    const LabCase cases[] = {
        {89.999, 1, "89° 59' 56.4\""},
        {12.0, 1, "12° 00' 00.0\""},
        {-0.5, 1, "-0° 30' 00.0\""},
        {-12.25, 1, "-12° 15' 00.0\""},
        {1.0 + 5.0 / 3600.0, 1, "1° 00' 05.0\""},
        {5.5, 2, "5° 30' 00.00\""},
        // Seconds that round up to a full minute carry into the minutes and units.
        {23.99999, 1, "24° 00' 00.0\""},
        {-23.99999, 1, "-24° 00' 00.0\""},
        {10.0 + 59.99 / 3600.0, 1, "10° 01' 00.0\""},
        {359.9999999, 2, "360° 00' 00.00\""},
        {0.9999999, 0, "1° 00' 000\""},
        // Halves of the last place go away from zero (1/64 degree = 56.25 seconds exactly).
        {1.0 / 64.0, 1, "0° 00' 56.3\""},
        {-1.0 / 64.0, 1, "-0° 00' 56.3\""},
        {1.0 / 32.0, 0, "0° 01' 053\""},
        // Every negative value has its sign, even when it rounds to nothing.
        {-0.0000001, 1, "-0° 00' 00.0\""},
        {0.0, 1, "0° 00' 00.0\""},
        {12.0 + 34.0 / 60.0 + 56.789 / 3600.0, 3, "12° 34' 56.789\""},
    };
    NumLab lab;
    lab.setDisplayType(DisplayType::DegMinSec);
    for (const auto& c : cases) {
        lab.setPrecision(c.precision);
        lab.setLabValue(c.value);
        EXPECT_EQ(lab.formattedValue(), QString::fromUtf8(c.text)) << c.value << " / " << c.precision;
    }
}

TEST(NumLab, ValueWiderThanItsFieldShowsTheOverflowText) {
    NumLab lab;
    lab.setLeftText("JD ");
    lab.setRightText(" d");
    lab.setPrecision(5);
    lab.setLabValue(2451545.0);
    EXPECT_EQ(lab.overflowText(), "*********");

    // The room needed is the sum of the left text, value and right text widths in the label's
    // font; at exactly that width the value shows, and one pixel less brings the overflow text.
    const QFontMetrics metrics(lab.font());
    const int needed = metrics.horizontalAdvance("JD ") + metrics.horizontalAdvance("2451545.00000") +
                       metrics.horizontalAdvance(" d");
    lab.resize(needed, 20);
    EXPECT_EQ(lab.valueText(), "2451545.00000") << "exactly enough room";
    lab.resize(needed - 1, 20);
    EXPECT_EQ(lab.valueText(), "*********");
    lab.setOverflowText("--");
    EXPECT_EQ(lab.valueText(), "--");

    // The side texts take their room from the value field.
    lab.resize(needed, 20);
    // "JD: " is wider than "JD ", so at the same width the value no longer fits.
    lab.setLeftText("JD: ");
    EXPECT_EQ(lab.valueText(), "--");
    lab.setLeftText("");
    EXPECT_EQ(lab.valueText(), "2451545.00000");
    // The size hint must at least cover the value and the right text.
    EXPECT_GE(lab.sizeHint().width(), metrics.horizontalAdvance("2451545.00000 d"));
}

TEST(NumLab, WritingTheSameValueDoesNotRepaint) {
    NumLab lab;
    lab.resize(200, 20);
    lab.setLabValue(1.5);
    lab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lab));
    PaintCounter counter;
    lab.installEventFilter(&counter);
    // Forcing one paint and waiting for it drains any paint the show left queued, so the counter
    // starts from zero.
    lab.update(); // one paint takes whatever the show left pending
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 10000));
    counter.paints = 0;

    lab.setLabValue(1.5);
    // A repaint would be a posted event, which the loop delivers at its first pass.
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(50));
    // No paint after the wait shows that writing an equal value posted no update.
    EXPECT_EQ(counter.paints, 0);

    // A different value must repaint, and labValue must keep it exactly.
    lab.setLabValue(2.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 10000));
    EXPECT_EQ(lab.labValue(), 2.5);
}
