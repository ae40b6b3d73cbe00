/*
 * Checks a widget that shows the local time of day as text and, once painted, puts the local date
 * into its hint and its tooltip. Each test pins the time zone and the clock through scoped
 * helpers, so the widget reads a fixed UTC instant and converts it under that zone. The expected
 * date is built with the system locale's short format, so the checks hold whatever locale runs the
 * tests.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTest>

#include "Colors.h"
#include "Hints.h"
#include "LocalTimeClock.h"
#include "PinnedClock.h"
#include "ScopedTimeZone.h"
#include "Screenshot.h"

using testing_support::PinnedClock;
using testing_support::ScopedTimeZone;
using widgets::LocalTimeClock;

namespace {
// The expected hint is built with the same locale and format for every case, so no test depends on
// which short format the system uses.
QString shortDate(int y, int m, int d) {
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}
} // namespace

TEST(LocalTimeClock, ShowsLocalTimeAndHintsTheLocalDate) {
    struct Case {
        const char* tz;
        int utc[6];
        const char* time;
        QDate localDate;
    };
    // The first two cases share a zone and differ by season: 12:30:45 UTC shows as 14:30:45 in
    // July and 13:30:45 in January. The last two cross local midnight in opposite directions, so
    // the local date differs from the UTC date.
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2021, 7, 15, 12, 30, 45}, "14:30:45", {2021, 7, 15}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2021, 1, 15, 12, 30, 45}, "13:30:45", {2021, 1, 15}},
        {"JST-9", {2020, 12, 31, 20, 0, 5}, "05:00:05", {2021, 1, 1}},      // past local midnight
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 3, 1, 3, 7, 9}, "22:07:09", {2024, 2, 29}}, // before it
    };
    for (const auto& c : cases) {
        // Zone and clock last for one iteration only, so each case starts from its own zone and
        // instant.
        ScopedTimeZone zone(c.tz);
        PinnedClock clock(c.utc[0], c.utc[1], c.utc[2], c.utc[3], c.utc[4], c.utc[5], 250);
        LocalTimeClock display;
        display.resize(120, 32);
        EXPECT_EQ(display.timeText(), c.time) << c.tz;
        // Hint and tooltip are only checked after a paint, so a grab is needed before reading
        // them.
        display.grab(); // paints
        const QString date = shortDate(c.localDate.year(), c.localDate.month(), c.localDate.day());
        EXPECT_EQ(toolkit::hintOf(&display), date) << c.tz;
        EXPECT_EQ(display.toolTip(), date) << c.tz;
    }
}

TEST(LocalTimeClock, RepaintsByItself) {
    ScopedTimeZone zone("UTC0");
    PinnedClock clock(2022, 6, 30, 23, 59, 59);
    LocalTimeClock display;
    display.resize(120, 32);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolkit::hintOf(&display) == shortDate(2022, 6, 30); }, 10000));

    // The pinned clock moves past midnight; the text follows at once, but the date hint changes
    // only when the shown widget repaints by itself.
    clock.set({.wYear = 2022, .wMonth = 7, .wDay = 1}); // the next day: only a repaint shows it
    EXPECT_EQ(display.timeText(), "00:00:00");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolkit::hintOf(&display) == shortDate(2022, 7, 1); }, 10000));
}

TEST(LocalTimeClock, HintOnlyWithAutoHint) {
    ScopedTimeZone zone("UTC0");
    PinnedClock clock(2022, 6, 30, 12, 0, 0);
    LocalTimeClock display;
    EXPECT_TRUE(display.autoHint());
    display.setAutoHint(false);
    display.resize(120, 32);
    display.grab();
    EXPECT_TRUE(toolkit::hintOf(&display).isEmpty());
}

TEST(LocalTimeClock, DigitsInTheirColourOnDark) {
    ScopedTimeZone zone("UTC0");
    PinnedClock clock(2022, 6, 30, 14, 5, 9);
    LocalTimeClock display;
    EXPECT_EQ(display.digitColor(), toolkit::clLime);
    display.resize(140, 36);
    EXPECT_TRUE(testing_support::saveScreenshot(display, QStringLiteral("localtimeclock")));

    // Exact colour matches count only pixels drawn in precisely that colour, so after the colour
    // change no pixel of the old colour may remain.
    const auto countPixels = [&](const QColor& color) {
        const QImage image = display.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == color;
        return n;
    };
    EXPECT_GT(countPixels(toolkit::clLime), 50);
    display.setDigitColor(toolkit::clYellow);
    EXPECT_GT(countPixels(toolkit::clYellow), 50);
    EXPECT_EQ(countPixels(toolkit::clLime), 0);
    // A point near the left edge at mid-height, where no digit is drawn, must be dark.
    EXPECT_LT(qGray(display.grab().toImage().pixel(3, 18)), 40); // dark background
}
