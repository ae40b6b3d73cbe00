// Exit when the settings cannot be saved: the operator is told why and chooses between
// staying, with the clock going on, and closing without saving, which leaves the storage
// exactly as it was. Both choices by keys alone, through the real message loop and boxes.

#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "DateTime.h"
#include "MessageBoxes.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ScopedTimeZone.h"

using testing_support::MessageBoxes;
using testing_support::ProgramFixture;
using testing_support::ScopedTimeZone;
using testing_support::systemTime;

namespace {

// What lies in a folder, recursively: each path with the content of a regular file, or
// its kind for anything else.
QStringList snapshot(const QString& folder) {
    QStringList seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString what = info.isDir() ? QStringLiteral("a folder") : QStringLiteral("neither file nor folder");
        if (info.isFile()) {
            QFile f(info.filePath());
            what = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("unreadable");
        }
        seen << info.filePath().mid(folder.size() + 1) + QStringLiteral(": ") + what;
    }
    seen.sort();
    return seen;
}

// A choice box: the one with a "Stay" button.
bool isChoice(QDialog* box) { return box->findChild<QPushButton*>(QStringLiteral("stay")) != nullptr; }

} // namespace

class FailedClose : public ProgramFixture {};

TEST_F(FailedClose, TheOperatorStaysWithTheClockGoingOnOrClosesWithoutSaving) {
    struct Case {
        const char* what;
        std::function<bool()> breakIt; // false when the fault could not be made
        Qt::Key stay;                                // Escape, or Enter for the default button
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> close;
        bool closeBox; // the window's close box, else Exit by Alt+E
    };
    const Case cases[] = {
        {"registry.reg a folder",
         [this] { return QDir().mkpath(registryFile()); }, Qt::Key_Escape,
         {{Qt::Key_C, Qt::AltModifier}}, false},
        {"a lock file the program cannot open",
         [this] {
             writeClockKeyOnly(); // a file to keep; the mount key cannot be saved from the start on
             const QString lock = registryFile() + QStringLiteral(".lock");
             return QFile::remove(lock) && QDir().mkpath(lock);
         },
         Qt::Key_Return, {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
    };
    const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(settingsFolder()).removeRecursively();
        QDir().mkpath(settingsFolder());
        ASSERT_TRUE(c.breakIt());
        
        QStringList choices;
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> stay = {{c.stay, Qt::NoModifier}};
        QList<QList<QPair<Qt::Key, Qt::KeyboardModifiers>>> answers = {stay, c.close};
        MessageBoxes boxes;
        startProgram();
        // Posted after the start's held-back reports: once it has run and no box is open,
        // each of them has had its box.
        bool pastTheReports = false;
        QTimer::singleShot(0, [&] { pastTheReports = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return pastTheReports && !QApplication::activeModalWidget(); }, 10000));
        const QStringList before = snapshot(settingsFolder());
        auto now = std::make_shared<std::int64_t>(toolkit::unixMilliseconds(systemTime(2020, 5, 26, 21, 0, 0)));
        toolkit::setUtcSource([now] { return *now; });
        boxes.answer = [&](QDialog* box) {
            if (!isChoice(box)) {
                QTest::keyClick(box, Qt::Key_Return); // the start's report of the storage: OK
                return;
            }
            choices << box->findChild<QLabel*>(QStringLiteral("messageText"))->text();
            if (answers.isEmpty()) return; // left open: MessageBoxes fails the test
            if (!QTest::qWaitForWindowActive(box)) ADD_FAILURE() << "the box never became active";
            for (const auto& [key, modifiers] : answers.takeFirst()) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == box ? focus : box, key, modifiers);
            }
        };

        bool tickedAfterStaying = false, stillRunning = false;
        QString utcUnderTheChoice;
        QTimer::singleShot(0, [&] {
            showWindow(frmClock);
            frmClock->activateWindow();
            if (!QTest::qWaitForWindowActive(frmClock)) ADD_FAILURE() << "the clock window is not active";
            if (!QTest::qWaitFor([] { return frmClock->meUTC->text() != QStringLiteral("UTC"); }, 10000))
                ADD_FAILURE() << "no tick before Exit";

            auto close = [&] {
                if (c.closeBox) frmClock->close();
                else QTest::keyClick(frmClock, Qt::Key_E, Qt::AltModifier);
            };
            close(); // then stay
            utcUnderTheChoice = frmClock->meUTC->text();
            *now += 3000;
            tickedAfterStaying = QTest::qWaitFor([&] { return frmClock->meUTC->text() != utcUnderTheChoice; }, 10000);
            stillRunning = frmClock->isVisible() && frmClock->btnStart->down() && frmClock->tmrRefresh->enabled();

            frmClock->activateWindow();
            if (!QTest::qWaitForWindowActive(frmClock)) ADD_FAILURE() << "the clock window is not active again";
            close(); // then close without saving
            if (frmClock->isVisible()) QCoreApplication::exit(99); // the choice trapped the operator
        });
        const QObject watchdog; // only a stall comes here
        QTimer::singleShot(120000, &watchdog, [] { QCoreApplication::exit(98); });
        const int ended = toolkit::Application::instance().run();

        EXPECT_EQ(ended, 0);
        ASSERT_EQ(choices.size(), 2);
        EXPECT_EQ(choices[0], choices[1]); // each close tried the whole save again
        EXPECT_TRUE(choices[0].contains(registryFile())) << choices[0].toStdString();
        EXPECT_TRUE(tickedAfterStaying) << "the UTC box stood at " << utcUnderTheChoice.toStdString();
        EXPECT_TRUE(stillRunning);
        EXPECT_FALSE(frmClock->isVisible());
        EXPECT_EQ(boxes.mostAtOnce, 1);
        EXPECT_EQ(snapshot(settingsFolder()), before);
        stopProgram();
    }
}
