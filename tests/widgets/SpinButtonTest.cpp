/*
 * Checks that a SpinButton fires its top or bottom handler on the press itself, repeats it on a
 * timer while the press is held, and stops on release. It also checks that a handler failure ends
 * the repeat and goes to the reported-errors list. A local waitFor polls the event loop while a
 * repeat count grows.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QTest>

#include "Screenshot.h"
#include "SpinButton.h"
#include "TestSupport.h"

using widgets::SpinButton;

namespace {

// Lets the event loop run until `done` holds or a generous limit passes.
template <class Pred>
bool waitFor(Pred done, int limitMs = 5000) {
    // Polls in 20 ms slices up to limitMs and then calls done() once more, so a condition met
    // during the last slice still counts.
    for (int waited = 0; !done() && waited < limitMs; waited += 20) QTest::qWait(20);
    return done();
}

} // namespace

TEST(SpinButton, PressFiresAtOnceAndRepeatsWhileHeldOnlyForItsHalf) {
    struct Case {
        const char* half;
        int y;
        bool top;
    };
    // On a button 24 pixels high, y = 3 lies in the top half and y = 20 in the bottom half.
    const Case cases[] = {{"top", 3, true}, {"bottom", 20, false}};
    for (const Case& c : cases) {
        SpinButton button;
        button.resize(16, 24);
        button.show();
        int top = 0, bottom = 0;
        QObject* sender = nullptr;
        button.onTopClick = [&](QObject* s) { ++top, sender = s; };
        button.onBottomClick = [&](QObject* s) { ++bottom, sender = s; };
        // fired counts the pressed half and other counts the half that must stay at 0.
        int& fired = c.top ? top : bottom;
        const int& other = c.top ? bottom : top;

        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, c.y));
        EXPECT_EQ(fired, 1) << c.half; // on the press, before any timer
        EXPECT_EQ(sender, &button);
        // Three firings means at least two repeats after the press.
        EXPECT_TRUE(waitFor([&] { return fired >= 3; })) << c.half;
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, c.y));
        const int atRelease = fired;
        // Waits past the first repeat delay plus two intervals, so a repeat still running would
        // raise the count.
        ASSERT_TRUE(testing_support::waitPastTicksDueWithin(SpinButton::firstRepeatMs + 2 * SpinButton::repeatMs));
        EXPECT_EQ(fired, atRelease) << c.half; // release stops the repeat
        EXPECT_EQ(other, 0) << c.half;
    }
}

TEST(SpinButton, FailingHandlerIsReportedAndStopsTheRepeat) {
    testing_support::reportedErrors().clear();
    SpinButton button;
    button.resize(16, 24);
    button.show();
    int fired = 0;
    button.onTopClick = [&](QObject*) {
        ++fired;
        throw std::runtime_error("Value out of range");
    };
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 3));
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(SpinButton::firstRepeatMs + 4 * SpinButton::repeatMs));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 3));
    // Only the press fired, so the failure ended the repeat before any repeat ran.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Value out of range"});
}

TEST(SpinButton, Screenshot) {
    SpinButton button;
    button.resize(17, 25);
    button.show();
    EXPECT_TRUE(testing_support::saveScreenshot(button, QStringLiteral("spin-button")));
    // This picture is taken while the bottom half is held down.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 20));
    EXPECT_TRUE(testing_support::saveScreenshot(button, QStringLiteral("spin-button-bottom-held")));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 20));
}
