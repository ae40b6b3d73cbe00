/*
 * Checks an edit box that holds a double value, shows it through a format pattern, fires
 * onValueChanged when a write changes the shown text and onChange on key presses, and commits
 * typed text on Enter or focus loss. Helpers log each handler call with the value and text it saw,
 * type whole texts as an operator would, and compare grabbed images column by column. Typed text
 * that is no number must restore the previous text and reach reportedErrors, which the fixture
 * clears before each test. The last tests compare the box's painting against plain line edits to
 * check how a number too wide for the box is drawn, both while typed and otherwise.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <stdexcept>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "Exceptions.h"
#include "Form.h"
#include "FormatFloat.h"
#include "NumericEdit.h"
#include "QtPrinters.h"
#include "TestSupport.h"

using widgets::EditOption;
using widgets::EditOptions;
using widgets::NumericEdit;

namespace {

// Records the events of an edit in the order they fire, each with the value and text
// the handler saw.
struct EventLog {
    // Each entry holds the event name, the value to 15 significant digits and the text in quotes,
    // so tests compare whole sequences as strings.
    QStringList entries;
    void attach(NumericEdit& edit) {
        // The handlers capture the log and the edit by reference, so both must outlive any event
        // the edit fires.
        edit.onChange = [this, &edit](QObject* sender) {
            EXPECT_EQ(sender, &edit);
            entries << QStringLiteral("change %1 '%2'").arg(QString::number(edit.value(), 'g', 15), edit.text());
        };
        edit.onValueChanged = [this, &edit](QObject* sender) {
            EXPECT_EQ(sender, &edit);
            entries << QStringLiteral("valueChanged %1 '%2'").arg(QString::number(edit.value(), 'g', 15), edit.text());
        };
    }
    int count(const QString& prefix) const {
        int n = 0;
        // Matching the prefix plus a space counts only entries of that exact event name.
        for (const auto& e : entries) n += e.startsWith(prefix + u' ');
        return n;
    }
};

// Replaces the whole text as an operator would: select all, delete, then type.
void typeText(NumericEdit& edit, const QString& text) {
    // Select all, then Delete, empties the box through key events, so typing starts from an empty
    // text and the edit sees the same key presses as from a keyboard.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

class NumericEditTest : public ::testing::Test {
protected:
    // reportedErrors is shared across tests, so each test starts from an empty list.
    void SetUp() override { testing_support::reportedErrors().clear(); }
};

// A form whose edit is created and written during loadLayout, so a test can check that writes made
// while the layout loads fire no handler.
class LoadingForm : public toolkit::Form {
public:
    explicit LoadingForm(QWidget* owner) : Form(owner) {}
    NumericEdit* edit = nullptr;
    EventLog log;

protected:
    // Three writes with different shown text; none may log, and the last, 32.569866, decides the
    // text.
    void loadLayout() override {
        edit = new NumericEdit(this);
        log.attach(*edit);
        edit->setFormatStr("#0.0#");
        edit->setValue(117.14901);
        edit->setValueAsInt(12);
        edit->setValue(32.569866);
    }
};

// The pixel columns in which two grabs of one size differ inside `area` (given in the
// widgets' own units).
QList<int> columnsDiffering(const QImage& a, const QImage& b, const QRect& area) {
    // The images are in device pixels and the area in widget units, so the area is scaled by the
    // device pixel ratio, rounded inward and cut to both images. With a ratio of 2, columns 3 to
    // 61 become pixel columns 6 to 123.
    const qreal ratio = a.devicePixelRatio();
    const QRect pixels = QRect(QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
                               QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1)) &
                         a.rect() & b.rect();
    QList<int> columns;
    // Each column is added once, at the first row where the images differ, so the list comes out
    // sorted.
    for (int x = pixels.left(); x <= pixels.right(); ++x)
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns << x;
                break;
            }
    return columns;
}

// A caret that does not blink while the object lives, so that every grab has it.
class SteadyCaret {
public:
    // A flash time of 0 keeps the caret steady; the destructor restores the time saved when the
    // object was made.
    SteadyCaret() { QApplication::setCursorFlashTime(0); }
    ~SteadyCaret() { QApplication::setCursorFlashTime(saved_); }

private:
    // The member initialiser runs before the constructor body, so it holds the flash time from
    // before the change.
    int saved_ = QApplication::cursorFlashTime();
};

} // namespace

TEST_F(NumericEditTest, StartsAtZeroShownThroughThePattern) {
    NumericEdit edit;
    EventLog log;
    log.attach(edit);
    EXPECT_EQ(edit.value(), 0.0);
    // With no pattern set, zero shows as "0".
    EXPECT_EQ(edit.text(), "0");
    edit.setFormatStr("#0.0#");
    EXPECT_EQ(edit.text(), "0.0");
    edit.setFormatStr("00.00");
    EXPECT_EQ(edit.text(), "00.00");
    EXPECT_EQ(edit.formatStr(), "00.00");
    EXPECT_TRUE(log.entries.isEmpty()) << "a new pattern is no new value";
}

TEST_F(NumericEditTest, LimitsAreEnforcedOnlyWithTheirOption) {
    struct Case {
        EditOptions options;
        double written;
        double stored;
    };
    // The limits are -90 and 90 in every case; only the options turned on apply, and a value on a
    // bound is kept as written.
    const Case cases[] = {
        {{}, -100.0, -100.0},
        {{}, 100.0, 100.0},
        {EditOption::ClampMin, -100.0, -90.0},
        {EditOption::ClampMin, 100.0, 100.0},
        {EditOption::ClampMax, -100.0, -100.0},
        {EditOption::ClampMax, 100.0, 90.0},
        {EditOption::ClampMin | EditOption::ClampMax, -100.0, -90.0},
        {EditOption::ClampMin | EditOption::ClampMax, 100.0, 90.0},
        {EditOption::ClampMin | EditOption::ClampMax, 45.5, 45.5},
        {EditOption::ClampMin | EditOption::ClampMax, -90.0, -90.0},
    };
    for (const auto& c : cases) {
        NumericEdit edit;
        edit.setFormatStr("#0.0#");
        edit.setClampMin(-90.0);
        edit.setClampMax(90.0);
        edit.setOptions(c.options);
        EXPECT_EQ(edit.options(), c.options);
        edit.setValue(c.written);
        EXPECT_EQ(edit.value(), c.stored) << "options " << c.options.toInt() << " wrote " << c.written;
        // The text is checked against formatFloat with the same pattern and a point, applied to
        // the stored value rather than the written one.
        EXPECT_EQ(edit.text(), widgets::formatFloat("#0.0#", c.stored, u'.'));
    }
}

TEST_F(NumericEditTest, ValueChangedFiresOnlyWhenTheShownTextChanges) {
    NumericEdit edit;
    edit.setFormatStr("00.00");
    EventLog log;
    log.attach(edit);

    edit.setValue(89.999);
    // With "00.00", 89.999 shows "90.00", and the handler already sees that text.
    EXPECT_EQ(log.entries, QStringList{"valueChanged 89.999 '90.00'"}) << "fires after the text is shown";
    // 89.9991 and 90.0 also show "90.00", so they fire nothing though the stored value follows.
    edit.setValue(89.9991);
    edit.setValue(90.0);
    EXPECT_EQ(log.count("valueChanged"), 1);
    EXPECT_EQ(edit.value(), 90.0) << "the value is stored even when the text stays";

    edit.setValue(-89.999);
    EXPECT_EQ(log.count("valueChanged"), 2);
    EXPECT_EQ(edit.text(), "-90.00");
    EXPECT_EQ(log.count("change"), 0) << "program writes never fire onChange";
}

TEST_F(NumericEditTest, NoEventsWhileTheWindowLoadsItsLayout) {
    LoadingForm form(nullptr);
    form.create();
    EXPECT_TRUE(form.log.entries.isEmpty());
    // With "#0.0#", 32.569866 shows "32.57".
    EXPECT_EQ(form.edit->text(), "32.57") << "the text follows silently while loading";
    EXPECT_EQ(form.edit->value(), 32.569866);

    // Once loading is over, writes fire again.
    form.edit->setValue(1.5);
    EXPECT_EQ(form.log.entries, QStringList{"valueChanged 1.5 '1.5'"});
}

TEST_F(NumericEditTest, HandlerExceptionDuringProgramWritePropagatesToTheCaller) {
    NumericEdit edit;
    edit.setFormatStr("#0.0#");
    edit.onValueChanged = [](QObject*) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(edit.setValue(5.0), std::runtime_error);
    // Value and text are set before the handler runs, so they stay after the throw.
    EXPECT_EQ(edit.value(), 5.0);
    EXPECT_EQ(edit.text(), "5.0");
    EXPECT_THROW(edit.setValueAsInt(7), std::runtime_error);
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty()) << "program code gets it, not the error box";
}

TEST_F(NumericEditTest, KeyFiresOnChangeBeforeItActs) {
    NumericEdit edit;
    edit.setFormatStr("#0.0#");
    edit.setValue(1.5);
    EventLog log;
    log.attach(edit);

    // The caret goes to the end so that the typed 7 is appended.
    edit.setCursorPosition(edit.text().size());
    QTest::keyClick(&edit, '7');
    EXPECT_EQ(edit.text(), "1.57");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    // Each key logs onChange with the text from before it acts: "1.5" before the 7, "1.57" before
    // Backspace, "1.5" before Left.
    EXPECT_EQ(log.entries, (QStringList{"change 1.5 '1.5'", "change 1.5 '1.57'", "change 1.5 '1.5'"}));
    EXPECT_EQ(edit.value(), 1.5) << "typing alone does not commit";
}

TEST_F(NumericEditTest, EnterFiresOnChangeThenCommits) {
    NumericEdit edit;
    edit.setFormatStr("#0.0#");
    edit.setValue(1.5);
    EventLog log;
    log.attach(edit);

    typeText(edit, "2.257");
    log.entries.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    // Return first logs onChange with the old value, then valueChanged with the parsed 2.257 shown
    // as "2.26".
    EXPECT_EQ(log.entries, (QStringList{"change 1.5 '2.257'", "valueChanged 2.257 '2.26'"}));
    EXPECT_EQ(edit.value(), 2.257);

    // A typed value with the same shown text: the value is taken, but there is no change to see.
    typeText(edit, "2.2611");
    log.entries.clear();
    QTest::keyClick(&edit, Qt::Key_Enter);
    // 2.2611 also shows "2.26", so only the key's onChange is logged.
    EXPECT_EQ(log.entries, QStringList{"change 2.257 '2.2611'"});
    EXPECT_EQ(edit.value(), 2.2611);
    EXPECT_EQ(edit.text(), "2.26");

    // Typing back the text that is shown is no edit: the exact value stays.
    typeText(edit, "2.26");
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(edit.value(), 2.2611);
}

TEST_F(NumericEditTest, CommitParsesClampsAndReformats) {
    struct Case {
        const char* typed;
        double value;
        const char* shown;
    };
    // Blanks around the text and an exponent are accepted; 500 and -500 are clamped to the limits
    // as setValue would clamp them.
    const Case cases[] = {
        {"45", 45.0, "45.0"},
        {" -12.345 ", -12.345, "-12.35"}, // blanks around are forgiven
        {"1e1", 10.0, "10.0"},
        {"500", 90.0, "90.0"},            // clamped
        {"-500", -90.0, "-90.0"},
    };
    for (const auto& c : cases) {
        NumericEdit edit;
        edit.setFormatStr("#0.0#");
        edit.setClampMin(-90.0);
        edit.setClampMax(90.0);
        edit.setOptions(EditOption::ClampMin | EditOption::ClampMax);
        typeText(edit, c.typed);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.value(), c.value) << c.typed;
        EXPECT_EQ(edit.text(), c.shown) << c.typed;
    }
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());
}

TEST_F(NumericEditTest, LosingFocusCommitsButAnUntouchedTextKeepsTheExactValue) {
    QWidget window;
    auto* edit = new NumericEdit(&window);
    auto* other = new NumericEdit(&window);
    other->move(0, 40);
    edit->setFormatStr("#0.0#");
    edit->setValue(117.14901);
    EventLog log;
    log.attach(*edit);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    other->setFocus();
    // Focus passes in and out without typing, so 117.14901 stays though the text shows "117.15".
    EXPECT_EQ(edit->value(), 117.14901) << "re-reading the shown text would lose digits";
    EXPECT_TRUE(log.entries.isEmpty());

    edit->setFocus();
    typeText(*edit, "3.2");
    log.entries.clear();
    other->setFocus();
    EXPECT_EQ(edit->value(), 3.2);
    EXPECT_EQ(edit->text(), "3.2");
    EXPECT_EQ(log.entries, QStringList{"valueChanged 3.2 '3.2'"}) << "a commit fires no onChange";
}

TEST_F(NumericEditTest, TextThatIsNoNumberRestoresTheValueAndIsReported) {
    // Letters, an empty text, two points, a thousands comma, the words for infinity and NaN, and
    // trailing letters are all refused.
    const char* invalid[] = {"abc", "", "12..5", "1,000", "inf", "nan", "3.5x"};
    for (const char* typed : invalid) {
        testing_support::reportedErrors().clear();
        NumericEdit edit;
        edit.setFormatStr("00.00");
        edit.setValue(23.5);
        EventLog log;
        log.attach(edit);
        typeText(edit, typed);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), "23.50") << typed;
        EXPECT_EQ(edit.value(), 23.5) << typed;
        EXPECT_EQ(log.count("valueChanged"), 0) << typed;
        // The message quotes the typed text as it stands.
        EXPECT_EQ(testing_support::reportedErrors(),
                  QStringList{QStringLiteral("'%1' is not a valid number").arg(typed)});
    }
}

TEST_F(NumericEditTest, APointIsShownAndReadUnderEveryLocale) {
    NumericEdit edit;
    edit.setLocale(QLocale(QLocale::German, QLocale::Germany));
    edit.setFormatStr("#0.0#");
    edit.setValue(1.5);
    EXPECT_EQ(edit.text(), "1.5");

    typeText(edit, "3.25");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), 3.25);
    EXPECT_EQ(edit.text(), "3.25");
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());

    // Under a German locale a typed comma is still refused, and the previous value and text come
    // back.
    typeText(edit, "2,5");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), 3.25);
    EXPECT_EQ(edit.text(), "3.25");
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"'2,5' is not a valid number"});

    // Changing the locale leaves the shown text, point included, as it was.
    edit.setLocale(QLocale(QLocale::Pashto, QLocale::Afghanistan)); // a two-byte separator
    EXPECT_EQ(edit.text(), "3.25");
    edit.setValue(-0.25);
    EXPECT_EQ(edit.text(), "-0.25");
}

TEST_F(NumericEditTest, TypedValueBeyondSingleRangeIsKeptButNotAsSingle) {
    NumericEdit edit;
    edit.setFormatStr("0");
    // 1e39 is beyond the range of a float, so the value is kept as a double while valueAsSingle
    // raises EOverflow; -3.0e38 and 0.1 convert.
    typeText(edit, "1e39");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(testing_support::reportedErrors().isEmpty());
    EXPECT_EQ(edit.value(), 1e39);
    try {
        (void)edit.valueAsSingle();
        ADD_FAILURE() << "no overflow";
    } catch (const toolkit::EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }

    edit.setValue(-3.0e38);
    EXPECT_EQ(edit.valueAsSingle(), -3.0e38f);
    edit.setValue(0.1);
    EXPECT_EQ(edit.valueAsSingle(), 0.1f);
}

TEST_F(NumericEditTest, ValueAsIntRoundsHalvesToEvenInAnyRoundingMode) {
    struct Case {
        double value;
        int rounded;
    };
    const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},  {0.5, 0},
                          {-0.5, 0},  {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7}};
    NumericEdit edit;
    // Each case runs under every rounding mode of the floating-point environment, which is set
    // back to nearest afterwards so later tests are not affected. Halves go to the even integer:
    // 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const auto& c : cases) {
            edit.setValue(c.value);
            EXPECT_EQ(edit.valueAsInt(), c.rounded) << c.value << " in mode " << mode;
        }
    }
    std::fesetround(FE_TONEAREST);

    // Beyond 32 bits: the low 32 bits of the 64-bit integer, as an unchecked conversion
    // gives them; beyond 64 bits (or NaN) there is no integer and the read raises.
    struct Wide {
        double value;
        int low32;
    };
    // Worked: 3.0e9 - 2^32 = -1294967296; 4294967303.5 rounds to the even 4294967304, whose low 32
    // bits are 8; 2^31 wraps to INT_MIN; -2^63 has low bits 0; 2^63 - 1024 gives -1024.
    const Wide wide[] = {{3.0e9, -1294967296},          {-3.0e9, 1294967296},
                         {4294967296.0 + 7.5, 8},       {2147483648.0, INT_MIN},
                         {-9223372036854775808.0, 0},   {9223372036854774784.0, -1024}};
    for (const auto& c : wide) {
        edit.setValue(c.value);
        EXPECT_EQ(edit.valueAsInt(), c.low32) << c.value;
    }
    // 2^63 and beyond, -1e19, both infinities and NaN have no 64-bit integer.
    for (double beyond : {9223372036854775808.0, -1e19, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        edit.setValue(beyond);
        EXPECT_THROW((void)edit.valueAsInt(), toolkit::EInvalidOp) << beyond;
    }
}

TEST_F(NumericEditTest, SetValueAsIntIsNotClampedAndFiresOnTextChange) {
    NumericEdit edit;
    edit.setFormatStr("#0");
    edit.setClampMax(10.0);
    edit.setOptions(EditOption::ClampMax);
    EventLog log;
    log.attach(edit);

    // setValueAsInt ignores the ClampMax limit of 10.
    edit.setValueAsInt(100);
    EXPECT_EQ(edit.value(), 100.0);
    EXPECT_EQ(edit.text(), "100");
    EXPECT_EQ(edit.valueAsInt(), 100);
    edit.setValue(100.2); // "100" again
    EXPECT_EQ(edit.value(), 10.0) << "setValue still clamps";
    // 100.2 was clamped to 10 and already shows "10", which logged the second entry; this write
    // shows the same text and logs nothing.
    edit.setValueAsInt(10);
    EXPECT_EQ(log.entries, (QStringList{"valueChanged 100 '100'", "valueChanged 10 '10'"}));
}

TEST_F(NumericEditTest, ReadOnlyEditStillShowsProgramWrites) {
    NumericEdit edit;
    edit.setFormatStr("#0.0#");
    edit.setReadOnly(true);
    EventLog log;
    log.attach(edit);
    edit.setValue(12.345);
    EXPECT_EQ(edit.text(), "12.35");
    // Keys do not change a read-only box, while program writes do.
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), "12.35");
    EXPECT_EQ(log.count("valueChanged"), 1);
}

// A number wider than its box is drawn from its start, with a mark that it is cut, never
// as its end alone: -1171490099 must not read ".71490048.0". The box draws as a line edit
// holding that shortened text would, and not as one holding the whole text, which shows
// the end.
TEST_F(NumericEditTest, ANumberTooWideForItsBoxShowsItsStartAndAMark) {
    QWidget window;
    NumericEdit edit(&window);
    edit.setGeometry(0, 0, 65, 21); // the clock window's read-only Lon box
    edit.setFormatStr(QStringLiteral("#0.0#"));
    edit.setReadOnly(true);
    QLineEdit start(&window), whole(&window);
    for (QLineEdit* other : {&start, &whole}) {
        other->setGeometry(0, 30, 65, 21);
        other->setReadOnly(true);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    edit.setValue(12.5);
    EXPECT_EQ(edit.shownText(), "12.5");
    edit.setValue(-1171490099.0);
    ASSERT_EQ(edit.text(), "-1171490099.0");
    const QString shown = edit.shownText();
    // The shown text keeps the number's start and ends with an ellipsis as the mark that it is
    // cut.
    EXPECT_TRUE(shown.startsWith("-11")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();

    // One line edit holds the shortened text from its start and one the whole text; the box must
    // paint like the first and unlike the second.
    start.setText(shown);
    start.setCursorPosition(0);
    whole.setText(edit.text());
    edit.clearFocus(); // being edited, a box shows the line edit's own view
    const QImage drawn = edit.grab().toImage();
    EXPECT_EQ(drawn, start.grab().toImage());
    EXPECT_NE(drawn, whole.grab().toImage());
}

// Being typed in, a box too narrow for its number is the line edit's own view: the end
// being typed and the caret after it, never the start and the mark; once the focus moves
// on, the start and the mark are back.
TEST_F(NumericEditTest, ANumberTooWideBeingTypedShowsItsEndAndItsCaret) {
    const SteadyCaret steady;
    QWidget window;
    NumericEdit edit(&window);
    edit.setGeometry(0, 0, 65, 21); // the clock window's Lon box
    edit.setFormatStr(QStringLiteral("#0.0#"));
    QLineEdit next(&window); // where Tab moves the focus
    next.setGeometry(0, 30, 65, 21);
    QLineEdit end(&window), start(&window); // the views to compare with, never focused
    for (QLineEdit* view : {&end, &start}) {
        view->setGeometry(0, view == &end ? 60 : 90, 65, 21);
        view->setFocusPolicy(Qt::NoFocus);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    ASSERT_TRUE(edit.hasFocus());

    const QString typed = QStringLiteral("-1171490099.25");
    typeText(edit, typed);
    ASSERT_EQ(edit.text(), typed);
    // The typed text is too wide for 65 pixels, so the shortened text differs from it.
    ASSERT_NE(edit.shownText(), typed) << "the number fits the box";
    EXPECT_EQ(edit.cursorPosition(), typed.size());

    end.setText(typed);
    end.setCursorPosition(typed.size()); // the line edit's own view of the end
    start.setText(edit.shownText());
    start.setCursorPosition(0);
    const QImage drawn = edit.grab().toImage();
    // Within the frame, which shows the focus: the end as a line edit shows it, but for
    // one narrow band, the caret, where the box's paint left it.
    const QRect inside = edit.rect().adjusted(3, 3, -3, -3);
    // Columns where the box differs from a line edit showing the end with its caret after it; only
    // the caret is expected to differ.
    const QList<int> band = columnsDiffering(drawn, end.grab().toImage(), inside);
    const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal ratio = drawn.devicePixelRatio();
    ASSERT_FALSE(band.isEmpty()) << "no caret";
    // The differing band is at most two widget pixels wide, scaled by the ratio, and lies within
    // the caret rectangle the box reports.
    EXPECT_LE(band.back() - band.front() + 1, qCeil(2 * ratio)) << "columns " << band.front() << " to " << band.back();
    EXPECT_GE(band.front(), qFloor(caret.left() * ratio)) << "caret from " << caret.left();
    EXPECT_LE(band.back(), qCeil((caret.right() + 1) * ratio)) << "caret to " << caret.right();
    EXPECT_TRUE(inside.contains(caret.center())) << "the caret outside the box, at " << caret.center().x();
    // The box differs from the start view in more columns than the caret band, so it is not
    // drawing the start and the mark while focused.
    EXPECT_GT(columnsDiffering(drawn, start.grab().toImage(), inside).size(), band.size()) << "the start and the mark";

    QTest::keyClick(&edit, Qt::Key_Tab);
    ASSERT_TRUE(next.hasFocus());
    EXPECT_EQ(edit.text(), typed);
    // After Tab the text is unchanged and the box paints exactly like the start view.
    EXPECT_EQ(edit.grab().toImage(), start.grab().toImage());
}
