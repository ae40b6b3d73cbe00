#include <cmath>
#include <limits>

#include <QFile>
#include <QTest>

#include "Colors.h"
#include "Events.h"
#include "Formatting.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "Typing.h"
#include "uTime.h"

using testing_support::ProgramFixture;
using testing_support::reportedErrors;
using testing_support::systemTime;
using testing_support::typeInto;

namespace {

const std::string clockKey = KOVANetClockKey;

struct SavedClock {
    bool hints = true;
    double dec = 0, ra = 12, az = 90, el = 45;
    int left = 100, top = 100;
};

void writeClockKey(const SavedClock& v, const char* raName = "StarRA") {
    toolkit::Registry reg;
    reg.openKey(clockKey, true);
    reg.writeBool("Hints", v.hints);
    reg.writeFloat("StarAz", v.az);
    reg.writeFloat("StarEl", v.el);
    reg.writeFloat("StarDEC", v.dec);
    reg.writeFloat(raName, v.ra);
    reg.writeInteger("Left", v.left);
    reg.writeInteger("Top", v.top);
    reg.closeKey();
}

SavedClock readClockKey() {
    toolkit::Registry reg;
    EXPECT_TRUE(reg.openKey(clockKey, false));
    SavedClock v;
    v.hints = reg.readBool("Hints");
    v.dec = reg.readFloat("StarDEC");
    v.ra = reg.readFloat("StarRa");
    v.az = reg.readFloat("StarAz");
    v.el = reg.readFloat("StarEl");
    v.left = reg.readInteger("Left");
    v.top = reg.readInteger("Top");
    return v;
}


} // namespace

class ClockWindow : public ProgramFixture {};

TEST_F(ClockWindow, FirstStartAppliesDefaultsAndRuns) {
    startProgram();
    {
        toolkit::Registry reg;
        EXPECT_TRUE(reg.keyExists(clockKey)); // created, empty, during creation
        ASSERT_TRUE(reg.openKey(clockKey, false));
        EXPECT_FALSE(reg.valueExists("Hints"));
    }
    EXPECT_EQ(frmClock->caption(), QStringLiteral("KOVA Net Astronomical Clock (%1 Bit)").arg(sizeof(void*) * 8));
    EXPECT_EQ(frmClock->left(), 100);
    EXPECT_EQ(frmClock->top(), 100);
    EXPECT_TRUE(frmClock->savedHints());
    EXPECT_TRUE(frmClock->mnuHints->isChecked());
    EXPECT_TRUE(frmClock->pnlAzEl->isEnabled());

    EXPECT_TRUE(frmClock->btnStart->down());
    EXPECT_EQ(frmClock->btnStart->caption(), "Stop");
    EXPECT_TRUE(frmClock->tmrRefresh->enabled());
    EXPECT_FALSE(frmClock->tmrSearch->enabled());
    EXPECT_TRUE(frmClock->ledRunning->checked());
    EXPECT_EQ(frmClock->ledRunning->colorOff(), toolkit::clYellow);
    EXPECT_EQ(frmClock->ledRunning->colorOn(), QColor(0, 255, 0));

    EXPECT_EQ(frmClock->nsStarDEC->value(), 0.0);
    EXPECT_EQ(frmClock->nsStarRA->value(), 12.0);
    EXPECT_EQ(frmClock->nsStarAz->value(), 90.0);
    EXPECT_EQ(frmClock->nsStarEl->value(), 45.0);
    EXPECT_EQ(frmClock->nlStarRa->labValue(), 12.0);
    EXPECT_EQ(frmClock->nlStarRa->valueText(), QStringLiteral("12° 00' 00.0\""));
    EXPECT_EQ(frmClock->nlStarDEC->valueText(), QStringLiteral("0° 00' 00.0\""));
    EXPECT_EQ(frmClock->numlabJulian->labValue(), 2458996.0);
    EXPECT_EQ(frmClock->meUTC->text(), "UTC");
    EXPECT_EQ(frmClock->meGST->text(), "GST");
    EXPECT_EQ(frmClock->meLST->text(), "meLST");
    EXPECT_EQ(frmClock->sbStatus->panelText(0), "Status:");
    EXPECT_EQ(frmClock->sbStatus->panelText(1), "Hints:");
    EXPECT_EQ(frmClock->sbStatus->panelText(2), "LongHints");

    // The sky map did not exist when the setters ran: its star is untouched.
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
    EXPECT_EQ(frmSkyMap->StarRa(), 0.0f);

    EXPECT_TRUE(frmClock->isVisible());
    EXPECT_FALSE(frmAbout->isVisible());
    EXPECT_FALSE(frmMount->isVisible());
    EXPECT_FALSE(frmSkyMap->isVisible());
    screenshot(frmClock, QStringLiteral("clock-window"));
}

TEST_F(ClockWindow, CloseWritesAllSevenValuesAndRestartRestoresThem) {
    startProgram();
    frmClock->move(321, 123);
    frmClock->closeForm();
    EXPECT_TRUE(reportedErrors().isEmpty());
    const SavedClock saved = readClockKey();
    EXPECT_TRUE(saved.hints);
    EXPECT_EQ(saved.dec, 0.0);
    EXPECT_EQ(saved.ra, 12.0);
    EXPECT_EQ(saved.az, 90.0);
    EXPECT_EQ(saved.el, 45.0);
    EXPECT_EQ(saved.left, 321);
    EXPECT_EQ(saved.top, 123);

    restartProgram();
    EXPECT_EQ(frmClock->left(), 321);
    EXPECT_EQ(frmClock->top(), 123);
}

TEST_F(ClockWindow, SavedKeyIsReadBackIncludingStarRAAsStarRa) {
    writeClockKey({false, -12.5, 5.25, 181.5, 12.75, 250, 60});
    startProgram();
    EXPECT_FALSE(frmClock->savedHints());
    EXPECT_TRUE(frmClock->mnuHints->isChecked()); // hints always start on
    EXPECT_EQ(frmClock->StarDEC(), -12.5f);
    EXPECT_EQ(frmClock->StarRa(), 5.25f);
    EXPECT_EQ(frmClock->StarAz(), 181.5f);
    EXPECT_EQ(frmClock->StarEl(), 12.75f);
    EXPECT_EQ(frmClock->nsStarRA->value(), 5.25);
    EXPECT_EQ(frmClock->left(), 250);
    EXPECT_EQ(frmClock->top(), 60);

    frmClock->closeForm();
    const SavedClock saved = readClockKey();
    EXPECT_FALSE(saved.hints); // a saved 0 goes back as it came
    EXPECT_EQ(saved.ra, 5.25);
}

TEST_F(ClockWindow, FailedReadsDeleteTheKeyAndApplyEveryDefault) {
    auto spoilStar = [](const char* name, double value) {
        return [=] {
            toolkit::Registry reg;
            reg.openKey(clockKey, true);
            reg.writeFloat(name, value);
            reg.closeKey();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"Hints as text",
         [] {
             toolkit::Registry reg;
             reg.openKey(clockKey, true);
             reg.writeString("Hints", "yes");
             reg.closeKey();
         }},
        {"Top missing",
         [] {
             toolkit::Registry reg;
             reg.deleteKey(clockKey);
             reg.openKey(clockKey, true);
             reg.writeBool("Hints", true);
             for (const char* n : {"StarDEC", "StarRA", "StarAz", "StarEl"}) reg.writeFloat(n, 33.0);
             reg.writeInteger("Left", 400);
             reg.closeKey();
         }},
        {"star beyond single range", spoilStar("StarDEC", 1e39)},
        // A single, but beyond what the star finder's El box takes from the operator.
        {"StarEl beyond the El box's range", spoilStar("StarEl", 3.402e38)},
        // Not a number: it would reach the chart's float-to-int conversions.
        {"StarDEC NaN", spoilStar("StarDEC", std::numeric_limits<double>::quiet_NaN())},
        {"StarRa +Inf", spoilStar("StarRA", std::numeric_limits<double>::infinity())},
        {"StarAz -Inf", spoilStar("StarAz", -std::numeric_limits<double>::infinity())},
        {"StarEl NaN", spoilStar("StarEl", -std::numeric_limits<double>::quiet_NaN())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeClockKey({false, 33, 7, 200, 60, 400, 300});
        c.spoil();
        startProgram();
        EXPECT_TRUE(frmClock->savedHints());
        EXPECT_EQ(frmClock->StarDEC(), 0.0f);
        EXPECT_EQ(frmClock->StarRa(), 12.0f);
        EXPECT_EQ(frmClock->StarAz(), 90.0f);
        EXPECT_EQ(frmClock->StarEl(), 45.0f);
        EXPECT_EQ(frmClock->left(), 100);
        EXPECT_EQ(frmClock->top(), 100);
        {
            toolkit::Registry reg;
            ASSERT_TRUE(reg.openKey(clockKey, false));
            EXPECT_FALSE(reg.valueExists("Hints")); // recreated empty
        }
        EXPECT_TRUE(reportedErrors().isEmpty()); // silently
        stopProgram();
    }
}

TEST_F(ClockWindow, FailedSaveLeavesTheOldKeyIntactAndIsReported) {
    writeClockKey({true, 10, 3, 100, 20, 150, 160});
    startProgram();
    frmClock->move(500, 400);
    toolkit::Registry::failWritesOf("StarDEC");
    EXPECT_FALSE(frmClock->close()); // the close box
    EXPECT_EQ(reportedErrors(), QStringList{"Failed to set data for 'StarDEC'"});
    EXPECT_TRUE(frmClock->isVisible()); // the program does not end
    EXPECT_TRUE(frmClock->tmrRefresh->enabled()); // and the clock goes on
    EXPECT_TRUE(frmClock->btnStart->down());

    // The old key is whole: nothing of the failed save reached it.
    const SavedClock kept = readClockKey();
    EXPECT_EQ(kept.dec, 10.0);
    EXPECT_EQ(kept.left, 150);
    EXPECT_EQ(kept.top, 160);

    // Closing again repeats the whole save.
    toolkit::Registry::clearWriteFailures();
    EXPECT_TRUE(frmClock->close());
    EXPECT_EQ(readClockKey().left, 500);
}

TEST_F(ClockWindow, DeclinationBeyondTheBoxLimitIsKeptInTheStar) {
    writeClockKey({true, 95, 12, 90, 45, 100, 100});
    startProgram();
    EXPECT_EQ(frmClock->StarDEC(), 95.0f);
    EXPECT_EQ(frmClock->nsStarDEC->value(), 89.999);
    EXPECT_EQ(frmClock->nsStarDEC->text(), "90.00");
    EXPECT_EQ(frmClock->nlStarDEC->labValue(), 89.999);

    frmClock->btnSkyMapClick(frmClock);
    EXPECT_EQ(frmSkyMap->StarDEC(), 95.0f);
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());

    frmClock->closeForm();
    EXPECT_EQ(readClockKey().dec, 95.0);
}

// What one tick shows, in a zone whose date differs from UTC's or whose clock is half an
// hour off it. The sidereal times are ERFA's eraGmst82 (IAU 1982) for the same instant,
// 00:09:09.0951 and 04:18:04.5986 h for Greenwich, clear of the next hundredth by more
// than the single precision the clock keeps them in.
TEST_F(ClockWindow, ATickFillsTheTimeReadOuts) {
    struct Case {
        const char* zone;
        int y, mo, d, h, mi, s, ms;
        const char* longitude; // typed into the mount window; nullptr: the first-run default
        const char* localTime;
        const char* julian;
        const char* gst;
        const char* lst;
        const char* longitudeText;
    };
    const Case cases[] = {
        {"<-03>3", 2020, 9, 22, 0, 3, 52, 50, "30", "21:03:52", "2459114.50269", "00:09:09.09", "02:09:09.09", "30.0"},
        {"<+0930>-9:30", 2020, 5, 26, 12, 0, 0, 0, nullptr, "21:30:00", "2458996.00000", "04:18:04.59", "20:29:28.83",
         "-117.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const testing_support::ScopedTimeZone zone(c.zone);
        pin(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        startProgram();
        if (c.longitude) typeInto(frmMount->nsLongitude, QString::fromLatin1(c.longitude));
        frmClock->tmrRefreshTimer(frmClock->tmrRefresh);

        EXPECT_EQ(frmClock->numlabJulian->valueText(), c.julian);
        EXPECT_EQ(frmClock->meUTC->text(),
                  toolkit::dateTimeToString(toolkit::toDateTime(systemTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms))));
        EXPECT_EQ(frmClock->meGST->text(), c.gst);
        EXPECT_EQ(frmClock->meLST->text(), c.lst);
        EXPECT_EQ(frmClock->neLongitude->text(), c.longitudeText);
        EXPECT_EQ(frmClock->neLatitude->text(), "32.57");
        EXPECT_EQ(frmClock->abclockLocalTime->timeText(), c.localTime);
        stopProgram();
    }
}

TEST_F(ClockWindow, RefreshTickTakesTheStarOver) {
    startProgram();
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    // No star was written yet: the star finder keeps its start values.
    EXPECT_EQ(frmClock->nsStarAz->value(), 90.0);

    // The Sky Map button writes the star; the next tick takes it over with the
    // azimuth and elevation the redraw computed for now.
    frmClock->btnSkyMapClick(frmClock);
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    float az, el;
    RaDecToAzEl(12, 0, frmMount->Latitude(), frmMount->Longitude(), az, el);
    EXPECT_FLOAT_EQ(frmClock->StarAz(), az);
    EXPECT_FLOAT_EQ(frmClock->StarEl(), el);
    EXPECT_NEAR(frmClock->StarRa(), 12.0f, 1e-4f);
    EXPECT_NEAR(frmClock->StarDEC(), 0.0f, 1e-3f);
    // Taking over writes the star back, so the flag is raised again.
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());

    // The search timer follows the sky map's switch at the tick.
    frmSkyMap->swSearch->setChecked(true);
    EXPECT_FALSE(frmClock->tmrSearch->enabled());
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    EXPECT_TRUE(frmClock->tmrSearch->enabled());
    EXPECT_TRUE(frmSkyMap->Searching());
}

// The label says which time the zone keeps at the start, in either hemisphere.
TEST_F(ClockWindow, DaylightLabelAtStart) {
    struct Case {
        const char* zone;
        int month;
        const char* text;
    };
    const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    const char* sydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    const Case cases[] = {
        {berlin, 7, "Daylight Savings Time"}, {berlin, 1, "Standard Time"},
        {sydney, 1, "Daylight Savings Time"}, {sydney, 7, "Standard Time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " in month " + std::to_string(c.month));
        const testing_support::ScopedTimeZone zone(c.zone);
        pin(2021, c.month, 15, 12);
        startProgram();
        EXPECT_EQ(frmClock->lblDayLight->text(), c.text);
        EXPECT_TRUE(frmClock->lblDayLight->rect().contains(QRect(QPoint(), frmClock->lblDayLight->sizeHint())));
        stopProgram();
    }
}

TEST_F(ClockWindow, MidnightUtcShowsTheDateAlone) {
    const testing_support::ScopedTimeZone zone("<+05>-5"); // local 05:00
    pin(2021, 1, 1, 0, 0, 0, 0);
    startProgram();
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    EXPECT_EQ(frmClock->meUTC->text(), QLocale::system().toString(QDate(2021, 1, 1), QLocale::ShortFormat));
    EXPECT_EQ(frmClock->numlabJulian->labValue(), 2459215.5);
}

TEST_F(ClockWindow, JulianReadOutUsesAPointUnderACommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    startProgram();
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    EXPECT_EQ(frmClock->numlabJulian->valueText(), "2458996.00000");
    QLocale::setDefault(QLocale::c());
}

TEST_F(ClockWindow, StartStopTwice) {
    startProgram();
    QTest::mouseClick(frmClock->btnStart, Qt::LeftButton);
    EXPECT_FALSE(frmClock->btnStart->down());
    EXPECT_EQ(frmClock->btnStart->caption(), "Start");
    EXPECT_FALSE(frmClock->tmrRefresh->enabled());
    EXPECT_FALSE(frmClock->ledRunning->checked());
    EXPECT_EQ(frmClock->ledRunning->colorOff(), toolkit::clSilver);
    EXPECT_EQ(frmClock->ledRunning->currentColor(), toolkit::clSilver);

    QTest::mouseClick(frmClock->btnStart, Qt::LeftButton);
    EXPECT_TRUE(frmClock->btnStart->down());
    EXPECT_EQ(frmClock->btnStart->caption(), "Stop");
    EXPECT_TRUE(frmClock->tmrRefresh->enabled());
    EXPECT_TRUE(frmClock->ledRunning->checked());
    EXPECT_EQ(frmClock->ledRunning->colorOff(), toolkit::clYellow);
}

TEST_F(ClockWindow, RefreshTimerTicksOnlyThroughTheMessageLoop) {
    startProgram();
    EXPECT_EQ(frmClock->meUTC->text(), "UTC");
    QTRY_VERIFY_WITH_TIMEOUT(frmClock->meUTC->text() != QStringLiteral("UTC"), 10000);
    EXPECT_TRUE(reportedErrors().isEmpty());
}

// A longitude whose whole sidereal turns leave 32 bits has no local sidereal time: the
// tick reports it through the default handler, and the clock goes on.
TEST_F(ClockWindow, TickWithALongitudeBeyondTheSiderealRange) {
    startProgram();
    frmMount->nsLongitude->setValue(1e12);
    ASSERT_EQ(frmMount->Longitude(), 1e12f);
    EXPECT_FALSE(toolkit::guarded([] { frmClock->tmrRefreshTimer(frmClock->tmrRefresh); }));
    EXPECT_EQ(reportedErrors(), QStringList{"Invalid floating point operation"});
    EXPECT_TRUE(frmClock->tmrRefresh->enabled());
}

// A nested event loop during the start (a modal box would run one) delivers no tick: the
// tick needs the mount window and the sky map, which do not exist yet.
TEST_F(ClockWindow, NoTickIsHandledBeforeAllFourWindowsExist) {
    auto& app = toolkit::Application::instance();
    app.createForm(frmClock);
    ASSERT_TRUE(frmClock->tmrRefresh->enabled());
    ASSERT_TRUE(testing_support::waitPastTicksDueWithin(1300)); // the first tick has come
    EXPECT_EQ(frmClock->meUTC->text(), "UTC");
    app.createForm(frmAbout);
    app.createForm(frmMount);
    app.createForm(frmSkyMap);
    app.finishStart();
    QTRY_VERIFY_WITH_TIMEOUT(frmClock->meUTC->text() != QStringLiteral("UTC"), 10000);
    EXPECT_TRUE(reportedErrors().isEmpty());
}

// ---- Star finder --------------------------------------------------------------------

TEST_F(ClockWindow, StarFinderAzElEditsMoveTheSkyMapsStar) {
    startProgram();
    frmMount->setLatitude(-33.9f);
    frmMount->setLongitude(18.4f);
    struct Case {
        const char* what;
        widgets::NumericSpin* box;
        const char* typed; // committed with Enter; nullptr: the program writes `value`
        double value;
        bool azimuthBox;
    };
    const Case cases[] = {
        {"azimuth typed", frmClock->nsStarAz, "120", 120, true},
        {"azimuth written", frmClock->nsStarAz, nullptr, 250.5, true},
        {"elevation typed", frmClock->nsStarEl, "30.25", 30.25, false},
        {"elevation written", frmClock->nsStarEl, nullptr, -12.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sky map's star with the azimuth and elevation a redraw gives it now: neither
        // matches the star finder's other box.
        frmSkyMap->setStarRa(3.5f);
        frmSkyMap->setStarDEC(-20);
        frmSkyMap->DrawSearchArea();
        const float skyAz = frmSkyMap->getStarAz(), skyEl = frmSkyMap->getStarEl();
        ASSERT_GT(std::fabs(skyAz - frmClock->nsStarAz->value()), 5);
        ASSERT_GT(std::fabs(skyEl - frmClock->nsStarEl->value()), 5);
        const double otherBox = c.azimuthBox ? frmClock->nsStarEl->value() : frmClock->nsStarAz->value();
        frmSkyMap->getNewStarAvailable();

        if (c.typed) typeInto(c.box, c.typed);
        else c.box->setValue(c.value);
        ASSERT_EQ(c.box->value(), c.value);

        // The edited coordinate with the sky map's other one, for the mount's location.
        float ra, dec;
        const float az = c.azimuthBox ? float(c.value) : skyAz, el = c.azimuthBox ? skyEl : float(c.value);
        AzElToRaDec(az, el, -33.9f, 18.4f, ra, dec);
        EXPECT_EQ(frmSkyMap->StarRa(), ra);
        EXPECT_EQ(frmSkyMap->StarDEC(), dec);
        EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
        // The clock window's own star, its other box and its read-outs wait for the next tick.
        EXPECT_EQ(c.azimuthBox ? frmClock->nsStarEl->value() : frmClock->nsStarAz->value(), otherBox);
        EXPECT_EQ(frmClock->StarAz(), 90.0f);
        EXPECT_EQ(frmClock->StarEl(), 45.0f);
        EXPECT_EQ(frmClock->StarRa(), 12.0f);
        EXPECT_EQ(frmClock->StarDEC(), 0.0f);
        EXPECT_EQ(frmClock->nlStarRa->labValue(), 12.0);
        EXPECT_EQ(frmClock->nlStarDEC->labValue(), 0.0);
    }
    EXPECT_TRUE(reportedErrors().isEmpty()) << reportedErrors().join(" | ").toStdString();
}

TEST_F(ClockWindow, StarFinderDecAndRaReachTheSkyMapOnArrowStepsAndKeys) {
    startProgram();
    struct Case {
        const char* what;
        widgets::NumericSpin* box;
        float (TfrmSkyMap::*star)() const;
        float before; // the sky map's value before the box's first step
        double start;
        const char* typed;
        double typedValue;
    };
    const Case cases[] = {
        {"DEC", frmClock->nsStarDEC, &TfrmSkyMap::StarDEC, -1, 7.3, "-12.5", -12.5},
        {"RA", frmClock->nsStarRA, &TfrmSkyMap::StarRa, 1, 5.3, "17.75", 17.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSkyMap->setStarDEC(-1);
        frmSkyMap->setStarRa(1);
        frmSkyMap->getNewStarAvailable();
        auto star = [&] { return (frmSkyMap->*c.star)(); };

        // A value the program writes does not reach the sky map.
        c.box->setValue(c.start);
        EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
        EXPECT_EQ(star(), c.before);

        // An arrow step does, with the stepped value rounded to single.
        QTest::keyClick(c.box, Qt::Key_Up);
        EXPECT_NE(c.box->value(), c.start);
        EXPECT_EQ(star(), static_cast<float>(c.box->value()));
        EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
        QTest::keyClick(c.box, Qt::Key_Down);
        EXPECT_EQ(star(), static_cast<float>(c.box->value()));
        const float stepped = star();

        // Every key fires before it acts: a typed value committed with Enter reaches the
        // sky map only with the next key press.
        typeInto(c.box, c.typed);
        EXPECT_EQ(c.box->value(), c.typedValue);
        EXPECT_EQ(star(), stepped);
        QTest::keyClick(c.box, Qt::Key_End);
        EXPECT_EQ(star(), static_cast<float>(c.typedValue));

        // The read-outs show the clock window's own star, which the boxes do not change.
        EXPECT_EQ(frmClock->nlStarDEC->labValue(), 0.0);
        EXPECT_EQ(frmClock->nlStarRa->labValue(), 12.0);
        EXPECT_EQ(frmClock->StarDEC(), 0.0f);
        EXPECT_EQ(frmClock->StarRa(), 12.0f);
    }

    // Steps of 0.1 h from 23.9 stop at the upper limit, shown as 24.00.
    frmClock->nsStarRA->setValue(23.9);
    for (int i = 0; i < 3; ++i) QTest::keyClick(frmClock->nsStarRA, Qt::Key_Up);
    EXPECT_EQ(frmClock->nsStarRA->value(), 23.99999);
    EXPECT_EQ(frmClock->nsStarRA->text(), "24.00");
    EXPECT_EQ(frmSkyMap->StarRa(), 23.99999f);
    // The DEC box shows its limits as 90.00 and -90.00.
    frmClock->nsStarDEC->setValue(89.5);
    QTest::keyClick(frmClock->nsStarDEC, Qt::Key_Up);
    EXPECT_EQ(frmClock->nsStarDEC->text(), "90.00");
    EXPECT_EQ(frmSkyMap->StarDEC(), 89.999f);
    frmClock->nsStarDEC->setValue(-89.5);
    QTest::keyClick(frmClock->nsStarDEC, Qt::Key_Down);
    EXPECT_EQ(frmClock->nsStarDEC->text(), "-90.00");
    EXPECT_EQ(frmSkyMap->StarDEC(), -89.999f);
}

TEST_F(ClockWindow, MountAndSkyMapButtonsShowAndHide) {
    startProgram();
    QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
    EXPECT_TRUE(frmMount->isVisible());
    EXPECT_EQ(frmClock->neLatitude->value(), double(CLatitude));
    EXPECT_EQ(frmClock->neLongitude->value(), double(CLongitude));
    QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
    EXPECT_FALSE(frmMount->isVisible());

    frmClock->mnuSkyMap->trigger(); // checks itself, then shows the map
    EXPECT_TRUE(frmClock->mnuSkyMap->isChecked());
    EXPECT_TRUE(frmSkyMap->isVisible());
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
    QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton);
    EXPECT_FALSE(frmSkyMap->isVisible());
    EXPECT_TRUE(frmClock->mnuSkyMap->isChecked()); // the mark is not kept in step
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable()); // written on hiding as well
    frmClock->mnuSkyMap->trigger();
    EXPECT_FALSE(frmClock->mnuSkyMap->isChecked());
    EXPECT_TRUE(frmSkyMap->isVisible());
}

TEST_F(ClockWindow, ClosingWhileStoppedStillSavesAndTheClockRunsAtNextStart) {
    startProgram();
    QTest::mouseClick(frmClock->btnStart, Qt::LeftButton);
    frmClock->closeForm();
    EXPECT_EQ(readClockKey().left, 100);
    restartProgram();
    EXPECT_TRUE(frmClock->btnStart->down());
}

// ---- About box ----------------------------------------------------------------------

class AboutBox : public ProgramFixture {};

TEST_F(AboutBox, ShowsTheProgramsVersionBlock) {
    startProgram();
    EXPECT_FALSE(frmAbout->isVisible());
    EXPECT_EQ(frmAbout->caption(), QStringLiteral("About box: (%1 Bit)").arg(sizeof(void*) * 8));
    EXPECT_EQ(frmAbout->moInfo->lines(), QStringList{"moInfo"});

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(frmAbout->ShowVersion(), "1.1.0.78");
        EXPECT_EQ(frmAbout->moInfo->lines(),
                  (QStringList{"Company: KOVA Network", "FileDescription: Astronomical Clock", "FileVersion: 1.1.0.78",
                               "InternalName: uClock.cpp", "OriginalFileName: uClock", "ProductName: KOVA Clock",
                               "ProductVersion: 1.0.0.0", "Comments: 2018-02-12 Sidereal"}));
        EXPECT_EQ(frmAbout->moInfo->lineCount(), 8);
        EXPECT_EQ(frmAbout->moInfo->height(), 372);
        EXPECT_EQ(frmAbout->lblProductName->text(), "KOVA Clock");
        EXPECT_EQ(frmAbout->lblVersion->text(), "FileVersion: 1.1.0.78");
        EXPECT_EQ(frmAbout->lblComments->text(), "2018-02-12 Sidereal");
        EXPECT_EQ(frmAbout->lblCompanyName->text(), "KOVA Network");
        EXPECT_TRUE(frmAbout->isVisible());
    }
    screenshot(frmAbout, QStringLiteral("about-box"));

    QTest::mouseClick(frmAbout->OKButton, Qt::LeftButton);
    EXPECT_FALSE(frmAbout->isVisible());
    EXPECT_EQ(frmAbout->modalResult(), 1);

    // Enter presses the default button.
    frmAbout->ShowVersion();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmAbout) || QTest::qWaitForWindowExposed(frmAbout));
    QTest::keyClick(frmAbout->moInfo, Qt::Key_Return);
    EXPECT_FALSE(frmAbout->isVisible());
}

TEST_F(AboutBox, FileWithoutAVersionBlock) {
    startProgram();
    frmAbout->setProgramFileForTesting(QStringLiteral("/bin/sh"));
    EXPECT_EQ(frmAbout->ShowVersion(), "");
    EXPECT_EQ(frmAbout->moInfo->lineCount(), 0);
    EXPECT_EQ(frmAbout->moInfo->height(), 20);
    EXPECT_EQ(frmAbout->lblComments->text(), "");
    EXPECT_EQ(frmAbout->lblProductName->text(), "lblProductName");
    EXPECT_EQ(frmAbout->lblVersion->text(), "lblVersion:");
    EXPECT_EQ(frmAbout->lblCompanyName->text(), "lblCompanyName");
}

TEST_F(AboutBox, AboutMenuAppendsTheVersionEachTime) {
    startProgram();
    const QString start = frmClock->caption();
    frmClock->mnuAbout->trigger();
    frmClock->mnuAbout->trigger();
    EXPECT_EQ(frmClock->caption(), start + " vers: 1.1.0.78 vers: 1.1.0.78");
    EXPECT_TRUE(frmAbout->isVisible());
}
