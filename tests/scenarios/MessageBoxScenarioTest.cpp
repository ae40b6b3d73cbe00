// The whole program with its real message boxes: the clock goes on under a box, and no
// value the operator can type makes the program show an error at every tick or refuse to
// end.

#include <climits>
#include <memory>

#include <QDate>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "Beep.h"
#include "DateTime.h"
#include "Formatting.h"
#include "Hints.h"
#include "MessageBoxes.h"
#include "PaintCounter.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "Screenshot.h"
#include "Typing.h"
#include "uTime.h"

using testing_support::MessageBoxes;
using testing_support::ProgramFixture;
using testing_support::ScopedTimeZone;
using testing_support::systemTime;
using testing_support::typeInto;

namespace {


QString refusal(const QString& typed, const char* range) {
    return QStringLiteral("'%1' is out of range: enter a value from %2").arg(typed, QString::fromLatin1(range));
}

// Counts the ticks a timer delivers from the message loop.
int* countTicks(toolkit::Timer* timer) {
    auto count = std::make_shared<int>(0);
    toolkit::NotifyEvent handler = timer->onTimer;
    timer->onTimer = [count, handler](QObject* sender) {
        ++*count;
        handler(sender);
    };
    return count.get(); // the handler keeps it alive as long as the timer
}

} // namespace

class UnderABox : public ProgramFixture {};

// Help Using, opened with the keyboard, shows its box. While it is open the local-time
// display repaints by itself and the refresh tick runs, each at the present instant:
// local midnight in Berlin passes under the box while UTC is still on the same day.
TEST_F(UnderABox, TheClockGoesOnUnderTheHelpMessage) {
    const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    startProgram();
    auto now = std::make_shared<std::int64_t>(toolkit::unixMilliseconds(systemTime(2020, 5, 26, 21, 59, 58)));
    toolkit::setUtcSource([now] { return *now; });
    showWindow(frmClock);
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton); // the clock follows the sky map's star
    ASSERT_TRUE(QTest::qWaitFor([] { return frmClock->meUTC->text() != QStringLiteral("UTC"); }, 10000));
    const float ra = frmClock->StarRa(), dec = frmClock->StarDEC();
    const QString may26 = QLocale::system().toString(QDate(2020, 5, 26), QLocale::ShortFormat);
    const QString may27 = QLocale::system().toString(QDate(2020, 5, 27), QLocale::ShortFormat);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolkit::hintOf(frmClock->abclockLocalTime) == may26; }, 10000));

    testing_support::PaintCounter paints;
    frmClock->abclockLocalTime->installEventFilter(&paints);
    bool displayMovedOn = false, tickMovedOn = false;
    float raUnderTheBox = 0, decUnderTheBox = 0;
    MessageBoxes boxes([&](const QString&) {
        // The display repaints under the box at 23:59:58, then the clock moves on.
        const int paintsBefore = paints.paints;
        if (!QTest::qWaitFor([&] { return paints.paints > paintsBefore; }, 10000)) return;
        *now += 5000; // 22:00:03 UTC, 00:00:03 on 27 May in Berlin
        const QString utc = toolkit::dateTimeToString(toolkit::toDateTime(systemTime(2020, 5, 26, 22, 0, 3)));
        displayMovedOn = QTest::qWaitFor([&] { return toolkit::hintOf(frmClock->abclockLocalTime) == may27; }, 10000);
        tickMovedOn = QTest::qWaitFor([&] { return frmClock->meUTC->text() == utc; }, 10000);
        raUnderTheBox = frmClock->StarRa();
        decUnderTheBox = frmClock->StarDEC();
    });
    QTest::keyClick(frmClock, Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(frmClock->mnuHelp, Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty() && boxes.mostAtOnce > 0; }, 10000));

    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral("/locate/locate.html "))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(displayMovedOn) << "the local-time display still shows "
                                << toolkit::hintOf(frmClock->abclockLocalTime).toStdString();
    EXPECT_TRUE(tickMovedOn) << "the UTC box still shows " << frmClock->meUTC->text().toStdString();
    EXPECT_NEAR(raUnderTheBox, ra, 0.5 / 3600);
    EXPECT_NEAR(decUnderTheBox, dec, 5.0 / 3600);
}

// Each of these values, typed and committed, would make every later tick, the search or
// the close fail. Each is refused at once, with one box that names it, and the box keeps
// its value; the ticks and the close that follow report nothing.
TEST_F(UnderABox, AValueNoTickCouldUseIsRefusedOnce) {
    startProgram();
    frmSkyMap->swSearch->setChecked(true);
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    ASSERT_TRUE(frmClock->tmrSearch->enabled());

    const char* whole = "-2147483648 to 2147483647";
    const char* single = "-3.4e+38 to 3.4e+38";
    const char* location = "-5.12e+11 to 5.12e+11";
    const QString fortyDigits = QStringLiteral("1234567890123456789012345678901234567890");
    struct Case {
        const char* what;
        widgets::NumericEdit* box;
        QString typed;
        const char* range;
    };
    const Case cases[] = {
        {"zone width beyond 64 bits", frmMount->nsZoneWidth, "9.3e18", whole},
        {"zone width 1e19", frmMount->nsZoneWidth, "1e19", whole},
        {"zone width 1e308", frmMount->nsZoneWidth, "1e308", whole},
        {"zone width -1e308", frmMount->nsZoneWidth, "-1e308", whole},
        {"zone width of forty digits", frmMount->nsZoneWidth, fortyDigits, whole},
        {"zone width just beyond 32 bits", frmMount->nsZoneWidth, "2147483648", whole},
        {"El Stop 1e308", frmMount->nsElStop, "1e308", whole},
        {"El Stop of forty digits", frmMount->nsElStop, fortyDigits, whole},
        {"El Stop just beyond 32 bits", frmMount->nsElStop, "2147483648", whole},
        {"El Start -1e308", frmMount->nsElStart, "-1e308", whole},
        {"El Start just beyond 32 bits", frmMount->nsElStart, "-2147483649", whole},
        {"longitude without a sidereal time", frmMount->nsLongitude, "7.8e11", location},
        {"longitude west without a sidereal time", frmMount->nsLongitude, "-1e12", location},
        {"latitude beyond the single range", frmMount->nsLatitude, "1e39", location},
        {"star finder El 1e308", frmClock->nsStarEl, "1e308", single},
        {"star finder El -1e308", frmClock->nsStarEl, "-1e308", single},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The star finder's El matters with the clock stopped: the search steers by it.
        const bool stopped = c.box == frmClock->nsStarEl;
        if (stopped != !frmClock->btnStart->down()) QTest::mouseClick(frmClock->btnStart, Qt::LeftButton);
        const QString shown = c.box->text();
        const double value = c.box->value();
        const float longitude = frmMount->Longitude(), latitude = frmMount->Latitude();

        MessageBoxes boxes;
        typeInto(c.box, c.typed);
        EXPECT_EQ(c.box->text(), shown);
        EXPECT_EQ(c.box->value(), value);
        EXPECT_EQ(frmMount->Longitude(), longitude);
        EXPECT_EQ(frmMount->Latitude(), latitude);
        // What the timers and Exit would do next, each reported as the message loop does.
        toolkit::guarded([] { frmClock->tmrRefreshTimer(frmClock->tmrRefresh); });
        toolkit::guarded([] { frmClock->tmrSearchTimer(frmClock->tmrSearch); });
        toolkit::guarded([] { frmMount->FormClose(frmMount); });
        EXPECT_EQ(boxes.texts, QStringList{refusal(c.typed, c.range)});
        EXPECT_EQ(boxes.mostAtOnce, 1);
    }
}

// The largest values the boxes accept, as their refusals name them, are used by every tick
// and come back after a restart as they were shown; an arrow step beyond them is refused
// like a typed value, one back inside is not.
TEST_F(UnderABox, TheLargestAcceptedValuesWorkAndComeBack) {
    startProgram();
    frmSkyMap->swSearch->setChecked(true);
    auto keptBoxes = [] {
        return QList<widgets::NumericSpin*>{frmMount->nsElStart, frmMount->nsElStop, frmMount->nsZoneWidth,
                                            frmMount->nsLongitude, frmMount->nsLatitude};
    };
    auto textsOf = [](const QList<widgets::NumericSpin*>& boxes) {
        QStringList texts;
        for (const widgets::NumericSpin* box : boxes) texts << box->text();
        return texts;
    };
    QStringList shown;
    {
        MessageBoxes boxes;
        // The largest value each box takes, east or west, as its refusal of 1e300 says.
        const QRegularExpression range(QStringLiteral("enter a value from (\\S+) to (\\S+)$"));
        for (widgets::NumericSpin* box : keptBoxes()) {
            boxes.texts.clear();
            typeInto(box, "1e300");
            ASSERT_EQ(boxes.texts.size(), 1);
            const QRegularExpressionMatch m = range.match(boxes.texts[0]);
            ASSERT_TRUE(m.hasMatch()) << boxes.texts[0].toStdString();
            const bool east = box != frmMount->nsElStart && box != frmMount->nsZoneWidth;
            typeInto(box, m.captured(east ? 2 : 1));
        }
        boxes.texts.clear();
        typeInto(frmClock->nsStarEl, "3.4e38");
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
        frmMount->nsElStop->setFocus();
        QTest::keyClick(frmMount->nsElStop, Qt::Key_Up);
        EXPECT_EQ(boxes.texts, QStringList{refusal("2147483648", "-2147483648 to 2147483647")});
        EXPECT_EQ(frmMount->nsElStop->value(), 2147483647.0);

        boxes.texts.clear();
        toolkit::guarded([] { frmClock->tmrRefreshTimer(frmClock->tmrRefresh); });
        ASSERT_TRUE(frmClock->tmrSearch->enabled());
        toolkit::guarded([] { frmClock->tmrSearchTimer(frmClock->tmrSearch); });
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
        shown = textsOf(keptBoxes());
        EXPECT_TRUE(frmClock->close());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
    }
    restartProgram();
    EXPECT_EQ(textsOf(keptBoxes()), shown);
    EXPECT_EQ(frmMount->getElStart(), -2147483648.0f);
    EXPECT_EQ(frmMount->getElStop(), 2147483648.0f); // 2147483647 as a single

    // Each box's arrow back into its range steps without a refusal.
    MessageBoxes boxes;
    for (widgets::NumericSpin* box : keptBoxes()) {
        const QString before = box->text();
        box->setFocus();
        QTest::keyClick(box, box == frmMount->nsElStart || box == frmMount->nsZoneWidth ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_NE(box->text(), before);
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
}

// The limit check's own corrections at the ends of the 32-bit range: the corrected limit
// stays one the box accepts, one beep sounds, and Exit saves both limits so that they come
// back after a restart as they were shown.
TEST_F(UnderABox, LimitCorrectionsAtThe32BitEndsStayInsideAndComeBack) {
    struct Case {
        const char* what;
        const char* end; // typed into both limits, the one that moves away from 0 first
        bool stopDown;   // the arrow clicked: El Stop's down arrow, else El Start's up arrow
        const char* both; // what both boxes show then
    };
    const Case cases[] = {
        {"El Stop stepped below El Start at the top", "2147483647", true, "2147483647.0"},
        {"El Start stepped above El Stop at the bottom", "-2147483648", false, "-2147483648.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startProgram();
        int beeps = 0;
        const toolkit::BeepHandler previous = toolkit::setBeepHandler([&] { ++beeps; });
        QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMount));
        MessageBoxes boxes;
        typeInto(c.stopDown ? frmMount->nsElStop : frmMount->nsElStart, c.end);
        typeInto(c.stopDown ? frmMount->nsElStart : frmMount->nsElStop, c.end);
        ASSERT_EQ(beeps, 0);
        widgets::NumericSpin* stepped = c.stopDown ? frmMount->nsElStop : frmMount->nsElStart;
        QTest::mouseClick(c.stopDown ? stepped->downArrow() : stepped->upArrow(), Qt::LeftButton);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(frmMount->nsElStart->text(), c.both);
        EXPECT_EQ(frmMount->nsElStop->text(), c.both);
        // Back inside the range, both arrows of the corrected box answer without a refusal
        // where the range goes on.
        QTest::mouseClick(c.stopDown ? stepped->downArrow() : stepped->upArrow(), Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(stepped->text(), c.both);
        toolkit::setBeepHandler(previous);

        QTest::keyClick(frmClock, Qt::Key_E, Qt::AltModifier); // Exit
        EXPECT_FALSE(frmClock->isVisible());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
        restartProgram();
        EXPECT_EQ(frmMount->nsElStart->text(), c.both);
        EXPECT_EQ(frmMount->nsElStop->text(), c.both);
        stopProgram();
    }
}

// A zone width typed during a search, Enter, the box dismissed: the search goes on with
// no further box, and Exit ends the program with every value saved as it was shown.
TEST_F(UnderABox, ExitAfterARefusedWidthDuringASearch) {
    startProgram();
    showWindow(frmClock);
    int* refreshTicks = countTicks(frmClock->tmrRefresh);
    int* searchTicks = countTicks(frmClock->tmrSearch);
    int ended = -1;
    MessageBoxes boxes;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
        QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton);
        if (!QTest::qWaitForWindowExposed(frmSkyMap)) ADD_FAILURE() << "no sky map";
        QTest::mouseClick(frmSkyMap->swSearch, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return frmClock->tmrSearch->enabled(); }, 10000)) ADD_FAILURE() << "no search";

        typeInto(frmMount->nsZoneWidth, "1e19");
        const int refreshed = *refreshTicks, searched = *searchTicks;
        if (!QTest::qWaitFor([&] { return *refreshTicks >= refreshed + 2 && *searchTicks >= searched + 10; }, 20000))
            ADD_FAILURE() << "the timers stopped";
        QMenuBar* bar = frmClock->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(frmClock->mnuExit).center());
        if (frmClock->isVisible()) QCoreApplication::exit(99); // Exit refused
    });
    const QObject watchdog; // only a stall comes here
    QTimer::singleShot(120000, &watchdog, [] { QCoreApplication::exit(98); });
    ended = toolkit::Application::instance().run();

    EXPECT_EQ(ended, 0);
    EXPECT_EQ(boxes.texts, QStringList{refusal("1e19", "-2147483648 to 2147483647")});
    EXPECT_EQ(boxes.mostAtOnce, 1);
    const QString width = frmMount->nsZoneWidth->text();
    const QString centre = frmMount->neZoneCenter->text();
    const QString elStart = frmMount->nsElStart->text(), elStop = frmMount->nsElStop->text();
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(KOVANetMountKey, false));
    EXPECT_EQ(QString::number(reg.readInteger("ZoneWidth")), width);
    EXPECT_EQ(QString::number(reg.readInteger("ZoneCenter")), centre);
    EXPECT_EQ(QString::number(reg.readInteger("ElStart")) + ".0", elStart);
    EXPECT_EQ(QString::number(reg.readInteger("ElStop")) + ".0", elStop);
    EXPECT_EQ(reg.readFloat("Longitude"), double(frmMount->Longitude()));
    reg.closeKey();
    ASSERT_TRUE(reg.openKey(KOVANetClockKey, false));
    EXPECT_EQ(reg.readFloat("StarEl"), double(frmClock->StarEl()));
}

// The zone centre's arrows at the ends of the 32-bit range: the read-out and the saved
// centre keep the low 32 bits of the whole degrees, and nothing is undefined.
TEST_F(UnderABox, ZoneCentreArrowsAtThe32BitEnds) {
    struct Case {
        int stored;
        bool up;
        const char* shown;
        int saved;
    };
    const Case cases[] = {{INT_MAX, true, "-2147483648", INT_MIN}, {INT_MIN, false, "2147483647", INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            toolkit::Registry reg;
            reg.openKey(KOVANetMountKey, true);
            for (const char* name : {"MountType", "ZoneWidth", "ElStart"}) reg.writeInteger(name, 0);
            reg.writeInteger("ZoneCenter", c.stored);
            reg.writeInteger("ElStop", 90);
            reg.writeString("GridSquare", "DM12jw");
            reg.writeFloat("Longitude", 10);
            reg.writeFloat("Latitude", 50);
            reg.closeKey();
        }
        startProgram();
        MessageBoxes boxes;
        QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMount));
        widgets::SpinButton* arrows = frmMount->spinZoneCenter;
        const QPoint arrow(arrows->width() / 2, c.up ? arrows->height() / 4 : arrows->height() * 3 / 4);
        QTest::mouseClick(arrows, Qt::LeftButton, {}, arrow);
        EXPECT_EQ(frmMount->neZoneCenter->text(), c.shown);
        EXPECT_EQ(frmMount->getAzStart(), float(c.saved));
        frmSkyMap->DrawSearchArea();
        EXPECT_TRUE(frmClock->close());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
        toolkit::Registry reg;
        ASSERT_TRUE(reg.openKey(KOVANetMountKey, false));
        EXPECT_EQ(reg.readInteger("ZoneCenter"), c.saved);
        stopProgram();
    }
}

// A number half typed into the star finder's El box, and then the Help menu, by keys or
// by pointer: the menu takes nothing from the box. Help Using shows its message alone and
// About its box, and the typed text waits in the El box until Enter commits it.
TEST_F(UnderABox, AMenuLeavesAHalfTypedNumberAlone) {
    startProgram();
    showWindow(frmClock);
    QTest::mouseClick(frmClock->btnStart, Qt::LeftButton); // stopped: the star finder takes typing
    ASSERT_FALSE(frmClock->tmrRefresh->enabled());
    QMenuBar* bar = frmClock->MainMenu1;
    auto byPointer = [bar](QAction* item) {
        return [bar, item] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(frmClock->mnuHelp->menuAction()).center());
            if (!QTest::qWaitForWindowExposed(frmClock->mnuHelp)) ADD_FAILURE() << "the Help menu did not open";
            QTest::mouseClick(frmClock->mnuHelp, Qt::LeftButton, {}, frmClock->mnuHelp->actionGeometry(item).center());
        };
    };
    struct Route {
        const char* what;
        std::function<void()> open;
        bool helpMessage; // else the about box
    };
    const Route routes[] = {
        {"Help Using by keys",
         [] {
             QTest::keyClick(frmClock, Qt::Key_H, Qt::AltModifier);
             QTest::keyClick(frmClock->mnuHelp, Qt::Key_U);
         },
         true},
        {"Help Using by pointer", byPointer(frmClock->HelpUsing1), true},
        {"About by pointer", byPointer(frmClock->mnuAbout), false},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        frmClock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
        const double el = frmClock->nsStarEl->value();
        frmClock->nsStarEl->setFocus();
        QTest::keyClick(frmClock->nsStarEl, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(frmClock->nsStarEl, QStringLiteral("-"));

        MessageBoxes boxes;
        r.open();
        if (r.helpMessage) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 10000));
            ASSERT_TRUE(testing_support::waitPastTicksDueWithin(100)); // time for a second box, were there one
            ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
            EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral("/locate/locate.html "))) << boxes.texts[0].toStdString();
            EXPECT_EQ(boxes.mostAtOnce, 1);
        } else {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(frmAbout));
            ASSERT_TRUE(testing_support::waitPastTicksDueWithin(100)); // time for a box, were there one
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" | ").toStdString();
            frmAbout->hide();
        }
        EXPECT_EQ(frmClock->nsStarEl->text(), QStringLiteral("-"));
        EXPECT_EQ(frmClock->nsStarEl->value(), el);

        // Enter commits what was typed, and only then is it refused.
        boxes.texts.clear();
        frmClock->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
        frmClock->nsStarEl->setFocus();
        QTest::keyClick(frmClock->nsStarEl, Qt::Key_Return);
        EXPECT_EQ(boxes.texts, QStringList{"'-' is not a valid number"});
        EXPECT_EQ(frmClock->nsStarEl->value(), el);
    }
}

// A value typed with an apostrophe, refused in a box that fits the screen: the value whole
// or its start and end around a mark, its closing quote and the rest of the message kept,
// nothing cut at the box's edge. Run on the small screen too, where it must be shortened.
TEST_F(UnderABox, ARefusedValueWithAnApostropheKeepsItsQuotesInABoxThatFits) {
    startProgram();
    showWindow(frmMount);
    const QString typed = "12'" + QStringLiteral("1234567890").repeated(10);
    const QString message = "'" + typed + "' is not a valid number";
    QString shown;
    int missing = -1, boxWidth = 0, screenWidth = 0;
    MessageBoxes boxes;
    boxes.answer = [&](QDialog* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("messageText"));
        shown = label->text();
        boxWidth = box->frameGeometry().width();
        screenWidth = box->screen()->availableGeometry().width();
        // What the label cannot show: a line wider than it, or where it wraps, a word.
        missing = 0;
        for (const QString& line : shown.split(u'\n'))
            for (const QString& part : label->wordWrap() ? line.split(u' ') : QStringList{line})
                missing = std::max(missing, label->fontMetrics().horizontalAdvance(part) - label->contentsRect().width());
        const QSize screen = box->screen()->size();
        testing_support::saveScreenshotAs(*box, QStringLiteral("message-apostrophe-%1x%2-x%3")
                                                    .arg(screen.width() * box->devicePixelRatio())
                                                    .arg(screen.height() * box->devicePixelRatio())
                                                    .arg(box->devicePixelRatio()));
        QTest::mouseClick(box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    typeInto(frmMount->nsZoneWidth, typed);

    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(shown == message || shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("'12'123456789"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("901234567890' is not a valid number"))) << shown.toStdString();
    EXPECT_LE(missing, 0) << shown.toStdString();
    EXPECT_LE(boxWidth, screenWidth);
    EXPECT_EQ(frmMount->nsZoneWidth->text(), QStringLiteral("10"));
}
