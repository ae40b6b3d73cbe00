/*
 * Drives the antenna mount window through the program fixture and checks its values, gauges, saved
 * key and hand-off with the sky map and clock windows. Each test starts the program, works the
 * window's controls or setters directly, and reads the results back through its getters, widget
 * texts and the registry key under mountKey. writeMountKey seeds that key before a start, so a
 * test controls what the window loads. The fixture counts beeps, which mark refused input. Tests
 * that start the program in a loop stop it at the end of every pass before starting it again.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include "Beep.h"
#include "FloatMath.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "Typing.h"

using testing_support::ProgramFixture;
using testing_support::reportedErrors;
using testing_support::typeInto;

namespace {

// Every test here reads and writes this one registry key.
const std::string mountKey = KOVANetMountKey;

// Seeded values that default to the window's first-run values where the tests check them: mount
// index 2, grid DM12jw, zone centre 180 and width 10, elevation limits 0 to 90.
struct MountValues {
    int mountType = 2, zoneCenter = 180, zoneWidth = 10, elStop = 90, elStart = 0;
    std::string grid = "DM12jw";
    double lon = -117.1490097, lat = 32.5698662;
};

// Deletes the key before reopening it with create, so no value from an earlier test survives. Only
// these eight values are written, which leaves OpFreq, Azimuth and Elevation absent.
void writeMountKey(const MountValues& v) {
    toolkit::Registry reg;
    reg.deleteKey(mountKey);
    reg.openKey(mountKey, true);
    reg.writeInteger("MountType", v.mountType);
    reg.writeInteger("ZoneCenter", v.zoneCenter);
    reg.writeInteger("ZoneWidth", v.zoneWidth);
    reg.writeInteger("ElStop", v.elStop);
    reg.writeInteger("ElStart", v.elStart);
    reg.writeString("GridSquare", v.grid);
    reg.writeFloat("Longitude", v.lon);
    reg.writeFloat("Latitude", v.lat);
    reg.closeKey();
}

} // namespace

class MountWindow : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Every beep the program raises during a test bumps beeps. Tests zero the count just
        // before the step they check, because earlier steps may beep too.
        toolkit::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is cleared before the fixture goes away.
        toolkit::setBeepHandler({});
        ProgramFixture::TearDown();
    }
    int beeps = 0;
};

TEST_F(MountWindow, FirstStartDefaults) {
    startProgram();
    EXPECT_EQ(frmMount->nsLongitude->text(), "-117.15");
    EXPECT_EQ(frmMount->nsLatitude->text(), "32.57");
    EXPECT_EQ(frmMount->Longitude(), CLongitude);
    EXPECT_EQ(frmMount->Latitude(), CLatitude);
    EXPECT_EQ(frmMount->getGridSquare(), "DM12jw");
    EXPECT_EQ(frmMount->rgMount->itemIndex(), 2);
    EXPECT_EQ(frmMount->Mount, mtAzEl);
    EXPECT_EQ(frmMount->Azimuth(), 180.0f);
    EXPECT_EQ(frmMount->Elevation(), 19.7f);
    EXPECT_EQ(frmMount->getAzBlack(), 180.0);
    EXPECT_EQ(frmMount->getElBlack(), double(19.7f));
    EXPECT_EQ(frmMount->neZoneCenter->text(), "180");
    EXPECT_EQ(frmMount->nsZoneWidth->value(), 10.0);
    EXPECT_EQ(frmMount->getElStart(), 0.0f);
    EXPECT_EQ(frmMount->getElStop(), 90.0f);
    EXPECT_EQ(frmMount->lblHPBW->text(), "HPBW:");
    EXPECT_EQ(beeps, 0);
    {
        toolkit::Registry reg; // created empty until the first close
        ASSERT_TRUE(reg.openKey(mountKey, false));
        EXPECT_FALSE(reg.valueExists("MountType"));
    }
    frmMount->show();
    // HPBW is read before the screenshot because the label changes only on a read, as BeamWidth
    // shows.
    frmMount->HPBW();
    screenshot(frmMount, QStringLiteral("mount-window"));
}

TEST_F(MountWindow, BeamWidth) {
    startProgram();
    // With the first-run dish of 3.2 and frequency 1420, the label shows the width rounded to one
    // decimal, using the system locale's decimal point.
    EXPECT_FLOAT_EQ(frmMount->HPBW(), 3.7801149f);
    // OpFreq is the spin's value, shown as 1420, scaled by a million.
    EXPECT_EQ(frmMount->OpFreq(), 1420e6f);
    const QString sep = QLocale::system().decimalPoint();
    EXPECT_EQ(frmMount->lblHPBW->text(), "HPBW: 3" + sep + "8 deg.");

    // typeInto goes through the spin's editor. A negative dish gives the negated width, -3.78.
    typeInto(frmMount->nsDishDia, "-3.2");
    EXPECT_EQ(frmMount->lblHPBW->text(), "HPBW: 3" + sep + "8 deg."); // only a read recomputes
    frmSkyMap->DrawSearchArea(); // every redraw reads it, the window hidden or not
    EXPECT_EQ(frmMount->lblHPBW->text(), "HPBW: -3" + sep + "8 deg.");
    EXPECT_FLOAT_EQ(frmMount->HPBW(), -3.7801149f);

    // A zero dish and a tiny one of 1e-40 take the same path: HPBW returns 0 without throwing, and
    // the label says undefined.
    for (double dish : {0.0, 1e-40}) {
        frmMount->nsDishDia->setValue(dish);
        EXPECT_NO_THROW(frmMount->HPBW());
        EXPECT_EQ(frmMount->HPBW(), 0.0f);
        EXPECT_EQ(frmMount->lblHPBW->text(), "HPBW: undefined for this dish");
    }
    // A sky-map redraw goes on with such a dish.
    EXPECT_NO_THROW(frmSkyMap->DrawSearchArea());
}

// setAzBlack clamps to 0..360 and setElBlack to 0..90. For example, 400 gives 360 and 90, -5 gives
// 0 and 0, and 95 passes as azimuth but becomes 90 as elevation. Fractions pass unchanged.
TEST_F(MountWindow, GaugesClampThePointing) {
    startProgram();
    struct Case { double written, az, el; };
    const Case cases[] = {{400, 360, 90}, {-5, 0, 0}, {95, 95, 90}, {-3, 0, 0}, {45.5, 45.5, 45.5}};
    for (const auto& c : cases) {
        frmMount->setAzBlack(c.written);
        frmMount->setElBlack(c.written);
        EXPECT_EQ(frmMount->getAzBlack(), c.az) << c.written;
        EXPECT_EQ(frmMount->getElBlack(), c.el) << c.written;
    }
}

// The spin steps the zone hand by one either way with no wrap at 0 or 360. From 0, a bottom click
// gives -1, and with width 10 the limits become -1 + 5 = 4 and -1 - 5 = -6.
TEST_F(MountWindow, ZoneCentreStepsPastTheEndsOfTheScale) {
    startProgram();
    frmMount->ndlZone->setValue(0);
    frmMount->spinZoneCenterBottomClick(frmMount->spinZoneCenter);
    EXPECT_EQ(frmMount->ndlZone->value(), -1.0);
    EXPECT_EQ(frmMount->neZoneCenter->text(), "-1");
    EXPECT_EQ(frmMount->getAzStart(), 4.0f);
    EXPECT_EQ(frmMount->getAzStop(), -6.0f);

    // 360 steps up to 361, not to 0 or 1.
    frmMount->ndlZone->setValue(360);
    frmMount->spinZoneCenterTopClick(frmMount->spinZoneCenter);
    EXPECT_EQ(frmMount->neZoneCenter->text(), "361");

    // The step adds one to the hand's fractional value, 180.7 to 181.7, while the centre text
    // drops the fraction and shows 181.
    frmMount->ndlZone->setValue(180.7);
    frmMount->spinZoneCenterTopClick(frmMount->spinZoneCenter);
    EXPECT_EQ(frmMount->ndlZone->value(), 181.7);
    EXPECT_EQ(frmMount->neZoneCenter->text(), "181");
}

// getAzStart is the centre plus half the width, and getAzStop the centre minus it, both whole. The
// centre's fraction is dropped, so 180.7 acts as 180. The width is rounded half to even, then
// halved toward zero. For example, 11 gives 5, 2.5 rounds to 2 and gives 1, 3.5 rounds to 4 and
// gives 2, 1 gives 0, and -3 gives -1, which swaps start and stop.
TEST_F(MountWindow, AzimuthZoneLimits) {
    startProgram();
    struct Case { double centre, width; float start, stop; };
    const Case cases[] = {
        {180, 10, 185, 175}, {180, 11, 185, 175}, {180, 2.5, 181, 179}, {180, -3, 179, 181},
        {180, 0, 180, 180},  {180, 1, 180, 180},  {355, 20, 365, 345},  {3, 10, 8, -2},
        {180.7, 10, 185, 175}, {180, 3.5, 182, 178},
    };
    for (const auto& c : cases) {
        frmMount->ndlZone->setValue(c.centre);
        frmMount->nsZoneWidth->setValue(c.width);
        EXPECT_EQ(frmMount->getAzStart(), c.start) << c.centre << " " << c.width;
        EXPECT_EQ(frmMount->getAzStop(), c.stop) << c.centre << " " << c.width;
    }
    // tipWidth is the zone width plus 5, unrounded: 2.4 gives 7.4.
    frmMount->nsZoneWidth->setValue(2.4);
    EXPECT_FLOAT_EQ(frmMount->ndlZone->tipWidth(), 7.4f);

    // Centre and half width add and subtract as 32-bit integers that wrap around.
    struct Wrap { int centre, width; float start, stop; };
    // Worked case: INT_MIN halves to -1073741824. INT_MAX plus that is 1073741823, while INT_MAX
    // minus it passes INT_MAX and wraps to -1073741825.
    const Wrap wraps[] = {
        {INT_MAX, INT_MIN, 1073741823.0f, -1073741825.0f},
        {INT_MAX, INT_MAX, -1073741826.0f, 1073741824.0f},
        {INT_MIN, INT_MAX, -1073741825.0f, 1073741825.0f},
    };
    for (const auto& w : wraps) {
        frmMount->neZoneCenter->setValueAsInt(w.centre);
        frmMount->nsZoneWidth->setValueAsInt(w.width);
        EXPECT_EQ(frmMount->getAzStart(), w.start) << w.centre << " " << w.width;
        EXPECT_EQ(frmMount->getAzStop(), w.stop) << w.centre << " " << w.width;
    }
}

// A width typed beyond 32 bits keeps its low 32 bits: redraws and the close go on, and
// the close saves the key.
TEST_F(MountWindow, ZoneWidthBeyond32Bits) {
    startProgram();
    // 3000000000 minus 2^32 leaves -1294967296, the value the close stores.
    frmMount->nsZoneWidth->setValue(3000000000.0);
    frmSkyMap->DrawSearchArea();
    EXPECT_TRUE(frmMount->close());
    // reportedErrors collects every error the program reports, and none is expected here.
    EXPECT_TRUE(reportedErrors().isEmpty()) << reportedErrors().join(" | ").toStdString();
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(mountKey, false));
    EXPECT_EQ(reg.readInteger("ZoneWidth"), -1294967296);
}

TEST_F(MountWindow, ElevationLimitChecks) {
    startProgram();
    struct Case {
        const char* what;
        double otherLimit;
        bool settingLower;
        double typed;
        double expected;
        int beeps;
    };
    // A limit that would cross the other one is refused with one beep and set 0.1 inside it.
    // Meeting the other limit exactly passes silently. In the last case, the upper 0.7 is held in
    // single precision, just under 0.7, so a double 0.7 counts as above it. The result is that
    // single value minus 0.1, worked in long double and rounded to double.
    const Case cases[] = {
        {"lower 95 under upper 90", 90, true, 95, 89.9, 1},
        {"lower 45 equal to upper 45", 45, true, 45, 45, 0},
        {"upper 29 under lower 30", 30, false, 29, 30.1, 1},
        {"upper 30 equal to lower 30", 30, false, 30, 30, 0},
        {"lower 0.7 against upper 0.7", 0.7, true, 0.7, toolkit::toDouble(static_cast<long double>(0.7f) - 0.1L), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both limits go back to 0..90 first, so that setting the other limit is never itself
        // refused.
        frmMount->nsElStart->setValue(0);
        frmMount->nsElStop->setValue(90);
        if (c.settingLower) frmMount->nsElStop->setValue(c.otherLimit);
        else frmMount->nsElStart->setValue(c.otherLimit);
        // Zeroed after the setup so that only the typed value's beep counts.
        beeps = 0;
        widgets::NumericSpin* spin = c.settingLower ? frmMount->nsElStart : frmMount->nsElStop;
        widgets::GaugeHand* hand = c.settingLower ? frmMount->ndlElStart : frmMount->ndlElStop;
        spin->setValue(c.typed);
        EXPECT_NEAR(spin->value(), c.expected, 1e-9);
        // The gauge hand follows the spin, including a corrected value.
        EXPECT_EQ(hand->value(), spin->value());
        EXPECT_EQ(beeps, c.beeps);
    }
    // The last case leaves a value just under 0.6, and the text shows it as 0.6.
    EXPECT_EQ(frmMount->nsElStart->text(), "0.6");
    EXPECT_EQ(frmMount->nsElStart->value(), toolkit::toDouble(static_cast<long double>(0.7f) - 0.1L));
}

// Dragging the lower hand above the bar asks for 90. It is held 0.1 under the upper limit of 60,
// the spin follows it, and one beep sounds.
TEST_F(MountWindow, DraggingTheLowerHandPastTheUpperOne) {
    startProgram();
    showWindow(frmMount);
    frmMount->nsElStop->setValue(60);
    beeps = 0;
    // gripPoint gives the lower hand's handle in the bar's coordinates, so the press picks that
    // hand.
    const QPoint grip = frmMount->gElMinMax->gripPoint(frmMount->ndlElStart).toPoint();
    QTest::mousePress(frmMount->gElMinMax, Qt::LeftButton, {}, grip);
    QTest::mouseMove(frmMount->gElMinMax, QPoint(grip.x(), -40)); // above the bar: 90
    EXPECT_EQ(frmMount->nsElStart->value(), toolkit::toDouble(60.0L - 0.1L));
    EXPECT_EQ(frmMount->ndlElStart->value(), frmMount->nsElStart->value());
    EXPECT_EQ(frmMount->nsElStop->value(), 60.0);
    EXPECT_EQ(beeps, 1);
    QTest::mouseRelease(frmMount->gElMinMax, Qt::LeftButton, {}, QPoint(grip.x(), -40));
    // Within the range the lower hand goes where it is dragged.
    const QPoint back = frmMount->gElMinMax->gripPoint(frmMount->ndlElStart).toPoint();
    // The grip is looked up again because the hand now sits at 59.9.
    QTest::mousePress(frmMount->gElMinMax, Qt::LeftButton, {}, back);
    QTest::mouseMove(frmMount->gElMinMax, QPoint(back.x(), 400)); // below the bar: 0
    QTest::mouseRelease(frmMount->gElMinMax, Qt::LeftButton, {}, QPoint(back.x(), 400));
    EXPECT_EQ(frmMount->nsElStart->value(), 0.0);
    EXPECT_EQ(frmMount->getElStart(), 0.0f);
    EXPECT_EQ(beeps, 1);
}

// closeForm saves the key and restartProgram reloads it. Zone and elevation values are stored as
// integers: centre 180.9 becomes 180, width 3.5 becomes 4, and lower limit 2.5 becomes 2.
TEST_F(MountWindow, SettingsRoundTrip) {
    startProgram();
    frmMount->edGridSquare->setText("JO62qm");
    frmMount->setLongitude(13.4f);
    frmMount->setLatitude(52.5f);
    frmMount->rgMount->setItemIndex(1);
    frmMount->rgMountClick(frmMount->rgMount);
    frmMount->ndlZone->setValue(180.9);
    frmMount->nsZoneWidth->setValue(3.5);
    frmMount->nsElStop->setValue(80);
    frmMount->nsElStart->setValue(2.5);
    frmMount->nsOpFreq->setValue(1000);
    frmMount->nsDishDia->setValue(5);
    frmMount->closeForm();
    {
        toolkit::Registry reg;
        ASSERT_TRUE(reg.openKey(mountKey, false));
        EXPECT_EQ(reg.readInteger("MountType"), 1);
        // OpFreq, Azimuth and Elevation are written to the key, yet the restart below does not
        // bring them back.
        EXPECT_EQ(reg.readFloat("OpFreq"), 1000.0);
        EXPECT_EQ(reg.readFloat("Azimuth"), 180.0);
        EXPECT_EQ(reg.readFloat("Elevation"), double(19.7f));
        EXPECT_EQ(reg.readInteger("ZoneCenter"), 180);
        EXPECT_EQ(reg.readInteger("ZoneWidth"), 4);
        EXPECT_EQ(reg.readInteger("ElStart"), 2);
        EXPECT_EQ(reg.readInteger("ElStop"), 80);
        EXPECT_EQ(reg.readString("GridSquare"), "JO62qm");
    }
    restartProgram();
    EXPECT_EQ(frmMount->getGridSquare(), "JO62qm");
    EXPECT_EQ(frmMount->Longitude(), 13.4f);
    EXPECT_EQ(frmMount->Latitude(), 52.5f);
    EXPECT_EQ(frmMount->Mount, mtBirdBath);
    EXPECT_EQ(frmMount->rgMount->itemIndex(), 1);
    EXPECT_EQ(frmMount->neZoneCenter->text(), "180");
    EXPECT_EQ(frmMount->nsZoneWidth->value(), 4.0);
    EXPECT_EQ(frmMount->nsElStart->value(), 2.0);
    EXPECT_EQ(frmMount->nsElStop->value(), 80.0);
    // Frequency and dish come back at their first-run values. Azimuth and elevation come back at
    // 0, not at the saved 180 and 19.7.
    EXPECT_EQ(frmMount->nsOpFreq->value(), 1420.0);
    EXPECT_EQ(frmMount->nsDishDia->value(), 3.2);
    EXPECT_EQ(frmMount->Azimuth(), 0.0f);
    EXPECT_EQ(frmMount->Elevation(), 0.0f);
    EXPECT_EQ(frmMount->getAzBlack(), 275.0); // the layout's pointing
    EXPECT_EQ(frmMount->getElBlack(), 45.0);
}

// Any value that fails to read or cannot be used makes the checked fields take their first-run
// values. Nothing is written at start, so MountType stays absent from the key.
TEST_F(MountWindow, FailedReadsGiveTheFirstRunValues) {
    // Builds a key that is valid apart from one location value written afterwards. Its grid JO62qm
    // shows whether any of the key was loaded.
    auto spoilLocation = [](const char* name, double value) {
        return [=] {
            MountValues v;
            v.grid = "JO62qm";
            writeMountKey(v);
            toolkit::Registry reg;
            reg.openKey(mountKey, false);
            reg.writeFloat(name, value);
            reg.closeKey();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int radioIndex;
        TMount mount;
    };
    // In the first case, the radio group shows the stored index 0 while Mount still falls back to
    // mtAzEl.
    const Case cases[] = {
        {"wrong type",
         [] {
             MountValues v;
             v.mountType = 0;
             writeMountKey(v);
             toolkit::Registry reg;
             reg.openKey(mountKey, false);
             reg.writeString("ZoneWidth", "ten");
             reg.closeKey();
         },
         0, mtAzEl},
        {"empty key",
         [] {
             toolkit::Registry reg;
             reg.deleteKey(mountKey);
             reg.openKey(mountKey, true);
             reg.closeKey();
         },
         2, mtAzEl},
        {"longitude not a number", spoilLocation("Longitude", std::nan("")), 2, mtAzEl},
        {"latitude infinite", spoilLocation("Latitude", -HUGE_VAL), 2, mtAzEl},
        // Values whose every later use fails: no sidereal time, no single-precision latitude.
        {"longitude beyond the sidereal range", spoilLocation("Longitude", 7.8e11), 2, mtAzEl},
        {"longitude west beyond the sidereal range", spoilLocation("Longitude", -7.8e11), 2, mtAzEl},
        {"latitude beyond the single range", spoilLocation("Latitude", 1e39), 2, mtAzEl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        startProgram();
        EXPECT_EQ(frmMount->rgMount->itemIndex(), c.radioIndex);
        EXPECT_EQ(frmMount->Mount, c.mount);
        EXPECT_EQ(frmMount->getGridSquare(), "DM12jw");
        EXPECT_EQ(frmMount->neZoneCenter->text(), "180");
        EXPECT_EQ(frmMount->Azimuth(), 180.0f);
        EXPECT_EQ(frmMount->Longitude(), CLongitude);
        EXPECT_EQ(frmMount->Latitude(), CLatitude);
        toolkit::Registry reg;
        ASSERT_TRUE(reg.openKey(mountKey, false));
        EXPECT_FALSE(reg.valueExists("MountType"));
        // Stopping lets the next pass's prepare write a key that the next start reads afresh.
        stopProgram();
    }
}

// MountType keeps its low 8 bits: 3 and 255 load as they are, and 256 wraps to 0. A value outside
// the group's items leaves the radio at index 2, and the close writes the loaded number back.
TEST_F(MountWindow, MountTypeOutsideTheGroup) {
    struct Case { int stored; int expectedMount; int radio; };
    const Case cases[] = {{3, 3, 2}, {255, 255, 2}, {256, 0, 0}};
    for (const auto& c : cases) {
        MountValues v;
        v.mountType = c.stored;
        writeMountKey(v);
        startProgram();
        EXPECT_EQ(int(frmMount->Mount), c.expectedMount) << c.stored;
        EXPECT_EQ(frmMount->rgMount->itemIndex(), c.radio) << c.stored;
        frmMount->closeForm();
        toolkit::Registry reg;
        ASSERT_TRUE(reg.openKey(mountKey, false));
        EXPECT_EQ(reg.readInteger("MountType"), c.expectedMount);
        stopProgram();
    }
}

// Every value the reset sets starts elsewhere, so a value it forgets shows. With an upper
// limit below 9 the lower limit 9 is refused and ends 0.1 below it.
TEST_F(MountWindow, FactoryResetThroughItsButton) {
    struct Case {
        const char* what;
        double elStart, elStop;
        double resetElStart;
        int beeps;
    };
    const Case cases[] = {
        {"limits 20 and 60", 20, 60, 9, 0},
        {"upper limit below nine", 2, 5, toolkit::toDouble(5.0L - 0.1L), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startProgram();
        showWindow(frmMount);
        frmMount->edGridSquare->setText("JO62qm");
        typeInto(frmMount->nsLongitude, "13.4");
        typeInto(frmMount->nsLatitude, "52.5");
        QRadioButton* driftScan = frmMount->rgMount->button(0);
        QTest::mouseClick(driftScan, Qt::LeftButton, {}, QPoint(8, driftScan->height() / 2)); // on the indicator
        ASSERT_EQ(frmMount->Mount, mtDrift);
        typeInto(frmMount->nsElStop, QString::number(c.elStop));
        typeInto(frmMount->nsElStart, QString::number(c.elStart));
        frmMount->setAzimuth(123);
        frmMount->setElevation(33);
        frmMount->setAzBlack(250);
        frmMount->setElBlack(30);
        frmMount->ndlZone->setValue(100);
        typeInto(frmMount->nsZoneWidth, "6");
        typeInto(frmMount->nsOpFreq, "1000");
        typeInto(frmMount->nsDishDia, "5");
        // The zone hand's look is changed too, so the reset is seen to restore it. Width 6 makes
        // tipWidth 11 here.
        widgets::GaugeHand* hand = frmMount->ndlZone;
        hand->setColor(0xFF00FF00);
        hand->setLength(0.5);
        hand->setTailIndentSize(3);
        hand->setTailLength(4);
        hand->setTailWidth(2);
        ASSERT_EQ(hand->tipWidth(), 11.0);
        // Zeroed so that only beeps from the reset count.
        beeps = 0;

        QTest::mouseClick(frmMount->btnReset, Qt::LeftButton);

        // The reset sets the lower limit to 9 against the kept upper limit. Below 9 it is refused
        // with a beep, for example 5 - 0.1 = 4.9, and the elevation pointing follows the lower
        // limit it ends at.
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(frmMount->getGridSquare(), "DM12jw");
        EXPECT_EQ(frmMount->Longitude(), CLongitude);
        EXPECT_EQ(frmMount->Latitude(), CLatitude);
        EXPECT_EQ(frmMount->nsLongitude->text(), "-117.15");
        EXPECT_EQ(frmMount->nsLatitude->text(), "32.57");
        EXPECT_EQ(frmMount->Mount, mtAzEl);
        EXPECT_EQ(frmMount->rgMount->itemIndex(), 2);
        EXPECT_EQ(frmMount->nsElStart->value(), c.resetElStart);
        EXPECT_EQ(frmMount->ndlElStart->value(), c.resetElStart);
        EXPECT_EQ(frmMount->nsElStop->value(), 90.0);
        EXPECT_EQ(frmMount->ndlElStop->value(), 90.0);
        EXPECT_EQ(frmMount->Elevation(), toolkit::toSingle(c.resetElStart));
        EXPECT_EQ(frmMount->getElBlack(), double(toolkit::toSingle(c.resetElStart)));
        EXPECT_EQ(frmMount->Azimuth(), 123.0f); // the azimuth is not reset
        EXPECT_EQ(frmMount->getAzBlack(), 250.0);
        // The zone returns to centre 181 with width 2.
        EXPECT_EQ(frmMount->ndlZone->value(), 181.0);
        EXPECT_EQ(frmMount->neZoneCenter->text(), "181");
        EXPECT_EQ(frmMount->nsZoneWidth->value(), 2.0);
        EXPECT_EQ(frmMount->nsOpFreq->value(), 1420.0);
        EXPECT_EQ(frmMount->nsDishDia->value(), 3.2);
        EXPECT_EQ(hand->color(), 255u);
        EXPECT_EQ(hand->length(), 0.8);
        EXPECT_EQ(hand->tailIndentSize(), 1.0);
        EXPECT_EQ(hand->tailLength(), 1.0);
        EXPECT_EQ(hand->tailWidth(), 0.01);
        EXPECT_EQ(hand->tipWidth(), 7.0); // the width of 2 and 5
        {
            toolkit::Registry reg; // nothing stored until the window closes
            ASSERT_TRUE(reg.openKey(mountKey, false));
            EXPECT_FALSE(reg.valueExists("GridSquare"));
        }
        stopProgram();
    }
}

// When a write fails, close returns false, the error is reported once and the window stays open.
// The key keeps what the first closeForm saved, including GridSquare DM12jw and a ZoneWidth value.
TEST_F(MountWindow, FailedSaveKeepsTheOldKey) {
    startProgram();
    // The first close writes a full key, so there is an old key to keep.
    frmMount->closeForm();
    frmMount->show();
    frmMount->edGridSquare->setText("XX00aa");
    toolkit::Registry::failWritesOf("ZoneWidth");
    EXPECT_FALSE(frmMount->close());
    EXPECT_EQ(reportedErrors(), QStringList{"Failed to set data for 'ZoneWidth'"});
    EXPECT_TRUE(frmMount->isVisible());
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(mountKey, false));
    EXPECT_EQ(reg.readString("GridSquare"), "DM12jw");
    EXPECT_TRUE(reg.valueExists("ZoneWidth"));
}

// A left press on the sky map with search off hands the pointer's azimuth and elevation to the
// mount window, with the elevation clamped at 0, and raises getNewAntennaAzElAvailable. The flag
// does not stay raised: it reads false at the later check.
TEST_F(MountWindow, TakeOverOfAPickedTarget) {
    startProgram();
    frmMount->setAzBlack(100);
    frmMount->setElBlack(30);
    EXPECT_FALSE(frmMount->getNewAntennaAzElAvailable());
    EXPECT_EQ(frmMount->getAzBlack(), 100.0);

    // The move sets the pointer position that the press then uses.
    frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, 471, 100);
    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Left, {}, 471, 100);
    EXPECT_TRUE(frmMount->getNewAntennaAzElAvailable());
    EXPECT_EQ(frmMount->getAzBlack(), double(frmSkyMap->MouseAz()));
    EXPECT_EQ(frmMount->getElBlack(), std::max(0.0, double(frmSkyMap->MouseEl())));
    EXPECT_FALSE(frmMount->getNewAntennaAzElAvailable());
}

TEST_F(MountWindow, TakeOverUsesThePointersLastPositionAndTheGaugeLimits) {
    startProgram();
    // A press with search off, then the pointer moves on: the last move counts.
    frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, 300, 200);
    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Left, {}, 300, 200);
    frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, 600, 150);
    const float az = frmSkyMap->MouseAz(), el = frmSkyMap->MouseEl();
    frmSkyMap->swSearch->setChecked(true);
    // A clock refresh tick enables the search timer once the sky map's search switch is on.
    frmClock->tmrRefreshTimer(frmClock->tmrRefresh);
    ASSERT_TRUE(frmClock->tmrSearch->enabled());
    frmClock->nsStarAz->setValue(az);
    frmClock->nsStarEl->setValue(el);
    // One search tick moves the pointing to the star azimuth and elevation set above, which are
    // the pointer's last position, with the elevation clamped to 0..90.
    frmClock->tmrSearchTimer(frmClock->tmrSearch);
    EXPECT_EQ(frmMount->getAzBlack(), double(az));
    EXPECT_EQ(frmMount->getElBlack(), std::clamp(double(el), 0.0, 90.0));

    // A point below the horizon: the elevation pointing becomes 0.
    int below = -1;
    // Scans up the column at x 300 from y 484, in steps of 10, until the pointer's elevation drops
    // below -5. The ASSERT fails the test if no such point is found.
    for (int y = 484; y >= 0 && below < 0; y -= 10) {
        frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, 300, y);
        if (frmSkyMap->MouseEl() < -5) below = y;
    }
    ASSERT_GE(below, 0);
    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Left, {}, 300, below);
    EXPECT_TRUE(frmMount->getNewAntennaAzElAvailable());
    // A target below the horizon is taken over with elevation 0, and the azimuth is taken as it
    // is.
    EXPECT_EQ(frmMount->getElBlack(), 0.0);
    EXPECT_EQ(frmMount->getAzBlack(), double(frmSkyMap->MouseAz()));
}
