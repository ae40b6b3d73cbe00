#include <gtest/gtest.h>

#include "Exceptions.h"
#include "Fonts.h"
#include "Screenshot.h"
#include "StatusBar.h"

using widgets::StatusBar;

TEST(StatusBar, PanelsAndTexts) {
    StatusBar bar;
    EXPECT_EQ(bar.panelCount(), 0);
    EXPECT_EQ(bar.addPanel(QStringLiteral("UTC"), 80), 0);
    EXPECT_EQ(bar.addPanel(QString(), 120), 1);
    EXPECT_EQ(bar.panelCount(), 2);
    bar.setPanelText(1, QStringLiteral("Tracking"));
    EXPECT_EQ(bar.panelText(0), "UTC");
    EXPECT_EQ(bar.panelText(1), "Tracking");
    for (int bad : {-1, 2}) {
        EXPECT_THROW(bar.panelText(bad), toolkit::Exception) << bad;
        EXPECT_THROW(bar.setPanelText(bad, QStringLiteral("x")), toolkit::Exception) << bad;
        EXPECT_THROW(bar.panelWidth(bad), toolkit::Exception) << bad;
    }
}

TEST(StatusBar, LastPanelTakesTheRestOfTheBar) {
    for (int lastStored : {10, 1000}) {
        StatusBar bar;
        bar.addPanel(QStringLiteral("a"), 100);
        bar.addPanel(QStringLiteral("b"), 50);
        bar.addPanel(QStringLiteral("c"), lastStored);

        bar.resize(400, 22);
        EXPECT_EQ(bar.panelWidth(0), 100);
        EXPECT_EQ(bar.panelWidth(1), 50);
        const int at400 = bar.panelWidth(2);
        const QRect last = bar.panelRect(2);
        EXPECT_GT(last.left(), bar.panelRect(1).right());
        EXPECT_GE(bar.width() - 1 - last.right(), 0) << lastStored;
        EXPECT_LE(bar.width() - 1 - last.right(), 4) << lastStored;

        bar.resize(600, 22);
        EXPECT_EQ(bar.panelWidth(2) - at400, 200) << lastStored;
        EXPECT_EQ(bar.panelWidth(1), 50);

        bar.resize(120, 22); // the fixed panels alone overflow the bar
        EXPECT_EQ(bar.panelWidth(2), 0);
    }
}

TEST(StatusBar, LongTextStaysInItsPanel) {
    StatusBar bar;
    bar.addPanel(QStringLiteral("Local sidereal time 12:34:56, hour angle of the star -01:02:03"), 140);
    bar.addPanel(QString(), 200);
    bar.resize(360, 24);
    const QImage before = bar.grab().toImage();

    // The second panel is empty: every pixel inside its frame is the background.
    const QRect inside = bar.panelRect(1).adjusted(2, 2, -2, -2);
    const QRgb background = before.pixel(inside.topLeft());
    bool clean = true;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y) clean = clean && before.pixel(x, y) == background;
    EXPECT_TRUE(clean);

    bar.setPanelText(1, QStringLiteral("Tracking"));
    EXPECT_TRUE(testing_support::saveScreenshot(bar, QStringLiteral("statusbar")));
    const QImage after = bar.grab().toImage();
    EXPECT_NE(after.copy(inside), before.copy(inside));
    EXPECT_EQ(after.copy(bar.panelRect(0)), before.copy(bar.panelRect(0)));
}

// A text too wide for its panel: a number in scientific notation is shown rounded to the
// digits that fit, with its exponent, or not at all; any other text is cut at its right.
TEST(StatusBar, ElidedTextsKeepTheirOrderOfMagnitude) {
    StatusBar bar;
    bar.setFont(toolkit::standardFont()); // the windows' font
    for (int i = 0; i < 4; ++i) bar.addPanel(QString(), 70);
    bar.addPanel(QString(), 30);
    bar.resize(4 * 72 + 34, 20);
    auto fits = [&](int panel, const QString& text) {
        return bar.fontMetrics().horizontalAdvance(text) <= bar.panelWidth(panel) - 8;
    };
    struct Case { const char* text; const char* shown; };
    const Case cases[] = {
        {"DEC:  9.76000E-06", "DEC: 9.8E-6"},  // rounded, not cut
        {"Hr:  -1.56450E+12", "Hr: -2E+12"},
        {"RA: 1.5", "RA: 1.5"},                // fits: shown whole
        {"Local sidereal time", "Local side\u2026"},
        {"DEC:  9.76000E-06", "D\u2026"},       // no room for a number with its exponent
    };
    for (int i = 0; i < 5; ++i) bar.setPanelText(i, QString::fromLatin1(cases[i].text));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(bar.shownText(i), QString::fromUtf8(cases[i].shown));
        EXPECT_TRUE(fits(i, bar.shownText(i)));
    }
}
