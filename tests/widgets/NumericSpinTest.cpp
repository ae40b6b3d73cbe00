/*
 * Drives a NumericSpin through clicks on its arrow widgets, key presses and program writes, and
 * checks the order of its two notifications by logging each one. The fixture's onChange and
 * onValueChanged handlers both append a line carrying the value and the shown text, so a test
 * compares the whole log against an expected sequence. Repeat tests shorten the start delay and
 * interval and then wait on time. Several tests read the shared list that handler failures are
 * reported to, and SetUp clears it so each test starts with none.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QRegularExpression>
#include <QTest>

#include "NumericSpin.h"
#include "QtPrinters.h"
#include "TestSupport.h"

using widgets::EditOption;
using widgets::NumericSpin;

namespace {

class NumericSpinTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::reportedErrors().clear();
        // With "#0.0#" a whole number keeps one decimal and up to two are shown: 1 shows as "1.0"
        // and 1.25 as "1.25", which is the text the expected logs carry.
        spin.setFormatStr("#0.0#");
        spin.resize(120, 24);
        spin.onChange = [this](QObject* sender) {
            EXPECT_EQ(sender, &spin);
            // The value is logged at 15 significant digits beside the text, so a log line shows
            // both what is stored and what is shown, and these can differ (23.99999 is shown as
            // "24.00").
            log << QStringLiteral("change %1 '%2'").arg(QString::number(spin.value(), 'g', 15), spin.text());
        };
        spin.onValueChanged = [this](QObject* sender) {
            EXPECT_EQ(sender, &spin);
            log << QStringLiteral("valueChanged %1 '%2'").arg(QString::number(spin.value(), 'g', 15), spin.text());
        };
    }
    void showSpin() {
        spin.show();
        // Mouse tests need the arrows on screen, and this fails the test if the window is never
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&spin));
    }
    // Counts only the onChange lines. In these tests each arrow step adds one such line, so the
    // count equals the steps taken.
    int changes() const { return static_cast<int>(log.filter(QRegularExpression("^change ")).size()); }

    NumericSpin spin;
    QStringList log;
};

} // namespace

TEST_F(NumericSpinTest, Defaults) {
    EXPECT_EQ(spin.increment(), 1.0);
    EXPECT_EQ(spin.startDelay(), 500);
    EXPECT_EQ(spin.interval(), 100);
    EXPECT_EQ(spin.value(), 0.0);
}

TEST_F(NumericSpinTest, ArrowClickStepsThenFiresOnChangeWithTheSteppedValue) {
    showSpin();
    spin.setIncrement(0.25);
    spin.setValue(1.0);
    log.clear();

    // Up from 1.0 by 0.25 gives 1.25, and within one step onValueChanged is logged before
    // onChange.
    QTest::mouseClick(spin.upArrow(), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"valueChanged 1.25 '1.25'", "change 1.25 '1.25'"}));
    log.clear();
    QTest::mouseClick(spin.downArrow(), Qt::LeftButton);
    QTest::mouseClick(spin.downArrow(), Qt::LeftButton);
    // Two steps down: 1.25 goes to 1.0, which the format shows as "1.0", and then to 0.75.
    EXPECT_EQ(log, (QStringList{"valueChanged 1 '1.0'", "change 1 '1.0'", "valueChanged 0.75 '0.75'",
                                "change 0.75 '0.75'"}));
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());
}

TEST_F(NumericSpinTest, ArrowKeysStepAndOtherKeysFireOnChangeFirst) {
    spin.setValue(5.0);
    log.clear();
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(log, (QStringList{"valueChanged 6 '6.0'", "change 6 '6.0'", "valueChanged 5 '5.0'",
                                "change 5 '5.0'", "valueChanged 4 '4.0'", "change 4 '4.0'"}));

    log.clear();
    // The cursor is put at the end so that the typed '1' appends, giving "4.01".
    spin.setCursorPosition(spin.text().size());
    QTest::keyClick(&spin, '1');
    EXPECT_EQ(log, QStringList{"change 4 '4.0'"}) << "an ordinary key: before it acts";
    EXPECT_EQ(spin.text(), "4.01");
}

TEST_F(NumericSpinTest, StepIsClampedAndTheTextDecidesValueChanged) {
    // 0.1 as a single, as a layout stores it.
    spin.setFormatStr("00.00");
    // The float 0.1 widened to a double is slightly above 0.1, so 23.9 plus one step is about
    // 24.0000000015, which is over the clamp maximum of 23.99999.
    spin.setIncrement(0.1f);
    EXPECT_EQ(spin.increment(), 0.100000001490116119384765625);
    spin.setClampMax(23.99999);
    spin.setOptions(EditOption::ClampMax);
    spin.setValue(23.9);
    log.clear();

    QTest::keyClick(&spin, Qt::Key_Up);
    // The step is clamped to 23.99999, which the "00.00" format rounds to "24.00".
    EXPECT_EQ(spin.value(), 23.99999);
    EXPECT_EQ(spin.text(), "24.00");
    // A second step clamps to the same value and text, so only onChange is logged for it, as the
    // third expected line shows.
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 23.99999);
    EXPECT_EQ(log, (QStringList{"valueChanged 23.99999 '24.00'", "change 23.99999 '24.00'",
                                "change 23.99999 '24.00'"}));
}

TEST_F(NumericSpinTest, HeldArrowRepeatsUntilReleased) {
    showSpin();
    spin.setStartDelay(60);
    spin.setInterval(20);
    QWidget* down = spin.downArrow();
    const QPoint centre = down->rect().center();

    // The value starts at 0 with an increment of 1, so each step subtracts 1.
    QTest::mousePress(down, Qt::LeftButton, {}, centre);
    EXPECT_EQ(changes(), 1) << "the press itself is one step";
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes() >= 4; }, 10000)) << "repeats while held";
    QTest::mouseRelease(down, Qt::LeftButton, {}, centre);
    const int afterRelease = changes();
    // Starting from 0, n steps down leave -n, which ties the value to the number of onChange
    // lines.
    EXPECT_EQ(spin.value(), -afterRelease);
    // Lets 200 ms of timer ticks run, so a repeat that was still scheduled would show up in the
    // count.
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(200));
    EXPECT_EQ(changes(), afterRelease) << "no step after the release";
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());
}

TEST_F(NumericSpinTest, StepCommitsPendingTypedTextFirst) {
    spin.setValue(1.0);
    spin.selectAll();
    // Typing over the selection leaves "50" uncommitted. The Up key must first commit it, which
    // logs a valueChanged without an onChange, and then step from 50 rather than from 1.
    QTest::keyClicks(&spin, "50");
    log.clear();
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 51.0);
    EXPECT_EQ(spin.text(), "51.0");
    EXPECT_EQ(log, (QStringList{"valueChanged 50 '50.0'", "valueChanged 51 '51.0'", "change 51 '51.0'"}));
}

TEST_F(NumericSpinTest, ReadOnlySpinDoesNotStep) {
    showSpin();
    spin.setValue(3.0);
    // Read-only must block both the arrow widget and the arrow keys, and nothing is logged for
    // either.
    spin.setReadOnly(true);
    log.clear();
    QTest::mouseClick(spin.upArrow(), Qt::LeftButton);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.value(), 3.0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NumericSpinTest, HandlerFailureDuringAStepIsReportedAndEndsTheRepeat) {
    showSpin();
    spin.setStartDelay(20);
    spin.setInterval(20);
    int calls = 0;
    // This replaces the logging onValueChanged, so any log line here could only come from
    // onChange.
    spin.onValueChanged = [&](QObject*) {
        ++calls;
        throw std::runtime_error("Range check error");
    };
    QWidget* up = spin.upArrow();
    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(150)); // past several repeats
    QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
    // There is one call over a press held for several repeat intervals, so the failure stopped the
    // repeat.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spin.value(), 1.0) << "the step itself happened";
    EXPECT_TRUE(log.isEmpty()) << "onChange does not follow a failed step";
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Range check error"});

    testing_support::reportedErrors().clear();
    // A key step still reaches the handler, so the failure did not disable stepping.
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Range check error"});
}

// A typed value or an arrow step outside the accepted range is refused: the box keeps its
// value and text, fires no value change, and one report names the value. Both ends are
// accepted; a held arrow stops at the refusal; program writes are not checked.
TEST_F(NumericSpinTest, ValuesOutsideTheAcceptedRangeAreRefused) {
    showSpin();
    spin.setStartDelay(20);
    spin.setInterval(20);
    spin.setAcceptedRange(-10, 10);
    // Builds the single report expected for a refused value. The value appears as typed but
    // without its surrounding spaces.
    const auto refused = [](const char* value) {
        return QStringList{QStringLiteral("'%1' is out of range: enter a value from -10 to 10").arg(value)};
    };
    struct Case { const char* typed; double kept; };
    // Each entry is typed over the whole text and committed with Return, and "kept" is the value
    // afterwards. 10 and -10 are the ends and are accepted. 10.5 and -1e308 are refused, so the
    // value stays at -10 from the case before.
    for (const Case& c : {Case{"10", 10}, Case{"-10", -10}, Case{"10.5", -10}, Case{" -1e308 ", -10}}) {
        SCOPED_TRACE(c.typed);
        spin.selectAll();
        QTest::keyClicks(&spin, c.typed);
        QTest::keyClick(&spin, Qt::Key_Return);
        EXPECT_EQ(spin.value(), c.kept);
        // Whether the input is accepted or refused, the text returns to the box's own format
        // rather than the typed string.
        EXPECT_EQ(spin.text(), spin.formattedText());
    }
    EXPECT_EQ(testing_support::reportedErrors(), refused("10.5") + refused("-1e308"));

    // From the lower end, one step further down; from the upper end, a held arrow.
    testing_support::reportedErrors().clear();
    log.clear();
    // From -10, Down would give -11, which is refused and reported.
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.value(), -10.0);
    spin.setValue(10);
    log.clear();
    QWidget* up = spin.upArrow();
    // Held from 10, the first step to 11 is refused. The empty log and the single report for 11
    // show that no repeat followed.
    QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(150)); // past several repeats
    QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
    EXPECT_EQ(spin.value(), 10.0);
    EXPECT_TRUE(log.isEmpty()) << log.join(" | ").toStdString();
    EXPECT_EQ(testing_support::reportedErrors(), refused("-11") + refused("11"));

    // setValue skips the range check, so 1e6 is stored.
    spin.setValue(1e6);
    EXPECT_EQ(spin.value(), 1e6);
}

TEST_F(NumericSpinTest, ArrowsSitAtTheRightEdgeOneAboveTheOther) {
    showSpin();
    const QRect up = spin.upArrow()->geometry();
    const QRect down = spin.downArrow()->geometry();
    // The arrows lie inside the spin, right of its middle, with the up arrow stacked above the
    // down arrow, and the right text margin is at least an arrow's width.
    EXPECT_TRUE(spin.rect().contains(up));
    EXPECT_TRUE(spin.rect().contains(down));
    EXPECT_GT(up.left(), spin.width() / 2);
    EXPECT_EQ(up.left(), down.left());
    EXPECT_LE(up.bottom(), down.top());
    EXPECT_GT(up.height(), 0);
    EXPECT_GT(down.height(), 0);
    EXPECT_GE(spin.textMargins().right(), up.width()) << "text does not run under the arrows";
}
