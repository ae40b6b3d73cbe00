#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "ErrorHandler.h"
#include "MessageBox.h"
#include "MessageBoxes.h"
#include "QtPrinters.h"

using namespace toolkit;

namespace {

// Clicks the box's OK. A box left open would hold execMessageBox() until the test runner's
// timeout: it fails the test and is closed.
void clickOk(QWidget* box) {
    auto* buttons = box->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    if (!box->isVisible()) return;
    ADD_FAILURE() << (ok ? "OK left the box open" : "the box has no OK button");
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
    else box->close();
}

struct Seen {
    QString title;
    QStringList lines;
    QList<int> missingPixels; // per line: how much of it the label cannot show
    bool wraps = true;
};

// Opens the box, reads what the operator would see, and closes it with its OK button.
Seen openAndRead(const QString& text) {
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        seen.title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue; // an icon
            seen.wraps = label->wordWrap();
            seen.lines = label->text().split(QLatin1Char('\n'));
            const int room = label->contentsRect().width();
            for (const QString& line : seen.lines)
                seen.missingPixels << std::max(0, label->fontMetrics().horizontalAdvance(line) - room);
            if (label->contentsRect().height() < label->fontMetrics().lineSpacing() * int(seen.lines.size()))
                seen.missingPixels << -1; // a line cut off at the bottom
            break;
        }
        clickOk(box);
    });
    execMessageBox(text);
    return seen;
}

} // namespace

// Long lines are not wrapped: a message of two lines reads as two lines, each whole.
TEST(MessageBox, EachLineIsShownWhole) {
    const QString first = QStringLiteral("http://www.example.org/html/KOVANet/Engineering/Clock/clock.htm for online help. "
                                         "And a little more text, so that the line is long.");
    const QString second = QStringLiteral(" For your Lat/Lon check www.example.net/locate/locate.html ");
    const Seen seen = openAndRead(first + QStringLiteral("\r\n") + second);
    EXPECT_EQ(seen.title, Application::instance().title());
    EXPECT_FALSE(seen.wraps);
    EXPECT_EQ(seen.lines, QStringList({first, second}));
    EXPECT_EQ(seen.missingPixels, QList<int>({0, 0}));
}

// A failure that repeats while its box is open (the next tick of the same failure) opens
// no second box; another failure meanwhile waits and has a box of its own afterwards.
TEST(DefaultErrorHandler, OneBoxAtATimeAndEachTextOnce) {
    int reportsInside = 0;
    testing_support::MessageBoxes boxes([&](const QString&) {
        if (reportsInside++ > 0) return;
        reportError(QStringLiteral("Floating point overflow"));
        reportError(QStringLiteral("Invalid floating point operation"));
        reportError(QStringLiteral("Floating point overflow"));
        reportError(QStringLiteral("Invalid floating point operation"));
    });
    reportError(QStringLiteral("Floating point overflow"));
    EXPECT_EQ(boxes.texts, QStringList({"Floating point overflow", "Invalid floating point operation"}));
    EXPECT_EQ(boxes.mostAtOnce, 1);

    // Once every box is closed, the same text has a box again.
    boxes.texts.clear();
    reportError(QStringLiteral("Floating point overflow"));
    EXPECT_EQ(boxes.texts, QStringList{"Floating point overflow"});
}

// A close that failed: its text with the choice between staying and closing without
// saving, each reachable by keys alone. A report that comes while the box is open has a
// box of its own after staying, and none once the operator has chosen to close.
TEST(DefaultErrorHandler, AFailedCloseAsksToStayOrCloseWithoutSaving) {
    using Keys = QList<QPair<Qt::Key, Qt::KeyboardModifiers>>;
    struct Case {
        const char* what;
        Keys keys; // empty: the box's own close box
        bool closes;
    };
    const Case cases[] = {
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}, false},
        {"Enter on the default button", {{Qt::Key_Return, Qt::NoModifier}}, false},
        {"the box's close box", {}, false},
        {"Alt+C", {{Qt::Key_C, Qt::AltModifier}}, true},
        {"Tab, then Space", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
    };
    const QString failure = QStringLiteral("Failed to set data for 'StarDEC'");
    const QString meanwhile = QStringLiteral("Floating point overflow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::MessageBoxes boxes([&](const QString& text) {
            if (text == failure) reportError(meanwhile); // a tick that fails under the box
        });
        boxes.answer = [&](QDialog* box) {
            if (!box->findChild<QPushButton*>(QStringLiteral("stay"))) {
                QTest::keyClick(box, Qt::Key_Return); // the report's OK
                return;
            }
            if (!QTest::qWaitForWindowActive(box)) ADD_FAILURE() << "the box never became active";
            if (c.keys.isEmpty()) box->close();
            for (const auto& [key, modifiers] : c.keys) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == box ? focus : box, key, modifiers);
            }
        };
        EXPECT_EQ(askToCloseWithoutSaving(failure), c.closes);
        EXPECT_EQ(boxes.texts, c.closes ? QStringList{failure} : QStringList({failure, meanwhile}));
        EXPECT_EQ(boxes.mostAtOnce, 1);
    }

    // Where reports go to a sink, the sink has the text and the program stays.
    QStringList sunk;
    const ExceptionSink previous = setExceptionSink([&](const QString& text) { sunk << text; });
    EXPECT_FALSE(askToCloseWithoutSaving(failure));
    setExceptionSink(previous);
    EXPECT_EQ(sunk, QStringList{failure});
}

// A box that fails to open throws on to the caller and leaves none counted as open, so the
// next report has its box, and what came meanwhile has one after it: whether the report's
// box, the close choice or a box that waited is the one that fails.
TEST(DefaultErrorHandler, AfterABoxFailsTheNextReportHasItsBox) {
    struct Case {
        const char* what;
        bool closeChoice; // the failing round reports through the close choice
        int failingBox;   // which box of the round fails: 1 the first, 2 the one that waited
    };
    const Case cases[] = {
        {"the report's box", false, 1},
        {"the close choice", true, 1},
        {"a box that waited", false, 2},
    };
    const QString failure = QStringLiteral("Failed to set data for 'StarDEC'");
    const QStringList meanwhile = {QStringLiteral("Floating point overflow"), QStringLiteral("Invalid floating point operation")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::MessageBoxes boxes([&](const QString& text) {
            if (text != failure) return;
            for (const QString& m : meanwhile) reportError(m); // ticks that fail under the box
        });
        int opened = 0;
        auto failOnce = [&] {
            if (++opened == c.failingBox) throw std::runtime_error("no box");
        };
        ReportBoxes failing;
        failing.report = [&](const QString& text) { failOnce(); execMessageBox(text); };
        failing.closeChoice = [&](const QString& text) { failOnce(); return execCloseWithoutSavingBox(text); };
        const ReportBoxes previous = setReportBoxes(failing);
        if (c.closeChoice) EXPECT_THROW(askToCloseWithoutSaving(failure), std::runtime_error);
        else EXPECT_THROW(reportError(failure), std::runtime_error);
        setReportBoxes(previous);

        boxes.texts.clear();
        reportError(failure);
        EXPECT_EQ(boxes.texts, QStringList{failure} + meanwhile);
        EXPECT_EQ(boxes.mostAtOnce, 1);
    }
}

// No box is wider than its screen: a quoted value too long for it is shortened in the
// middle, its start and end kept around a mark, and a line still too long wraps at its
// spaces. An apostrophe inside a value leaves it a value like any other.
TEST(MessageBox, NoBoxIsWiderThanItsScreen) {
    const QString digits = QString(QStringLiteral("1234567890")).repeated(30); // 300 digits
    const QString refusal = "'" + digits + "' is out of range: enter a value from -2147483648 to 2147483647";
    const QString words = QStringLiteral("help ").repeated(600).trimmed(); // one line of 3000 characters
    const QString mark(QChar(0x2026));
    const QString folder = "/home/o'neill/" + digits;
    struct Case {
        const char* what;
        QString text;
        QStringList kept; // parts the box shows whole
    };
    const Case cases[] = {
        {"a refusal of 300 digits", refusal,
         {"'1234567890", mark, "1234567890' is out of range: enter a value from -2147483648 to 2147483647"}},
        {"a value with an apostrophe", "'12'" + digits + "' is not a valid number",
         {"'12'1234567890", mark, "1234567890' is not a valid number"}},
        {"a value with several apostrophes", "'1'" + digits + "'2'" + digits + "'3' is not a valid number",
         {"'1'1234567890", mark, "1234567890'3' is not a valid number"}},
        {"two values, each with an apostrophe",
         "The settings file '" + folder + "/registry.reg' could not be read (larger than 64 MB); it was moved to '" +
             folder + "/registry.reg.bad-1' and the program starts from its defaults.",
         {"The settings file '/home/o'neil", mark,
          "registry.reg' could not be read (larger than 64 MB); it was moved to '/home/o'neil",
          "ry.reg.bad-1' and the program starts from its defaults."}},
        {"a line of words", words, {"help help"}},
        {"the help message",
         "http://www.example.org/html/KOVANet/Engineering/Clock/clock.htm for online help.\r\n"
         " For your Lat/Lon check www.example.net/locate/locate.html ",
         {"http://www.example.org/html/KOVANet/Engineering/Clock/clock.htm", "www.example.net/locate/locate.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int boxWidth = 0, screenWidth = 0, missing = -1;
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            boxWidth = box->frameGeometry().width();
            screenWidth = box->screen()->availableGeometry().width();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("messageText"))) {
                shown = label->text();
                // What the label cannot show: a line wider than it is wide, or where it wraps at
                // spaces, a word.
                missing = 0;
                for (const QString& line : shown.split(u'\n'))
                    for (const QString& part : label->wordWrap() ? line.split(u' ') : QStringList{line})
                        missing = std::max(missing,
                                           label->fontMetrics().horizontalAdvance(part) - label->contentsRect().width());
            } else {
                ADD_FAILURE() << "the box has no message text";
            }
            clickOk(box);
        });
        execMessageBox(c.text);
        ASSERT_GT(screenWidth, 0) << "no box opened";
        EXPECT_LE(boxWidth, screenWidth);
        EXPECT_LE(missing, 0);
        for (const QString& part : c.kept) EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
    }
}
