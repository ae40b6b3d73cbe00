#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <QTest>

#include "Colors.h"
#include "FloatMath.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ScopedCLocale.h"
#include "ScopedTimeZone.h"
#include "uTime.h"

using testing_support::ProgramFixture;
using testing_support::reportedErrors;

namespace {

const QColor white(255, 255, 255), yellow(255, 255, 0), black(0, 0, 0);

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the shown picture that differ from black.
Pixels litPixels() {
    const toolkit::Picture& img = frmSkyMap->imgSkyMap->picture();
    Pixels lit;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != black) lit.insert({x, y});
    return lit;
}

QColor at(int x, int y) { return frmSkyMap->imgSkyMap->picture().pixel(x, y); }

const std::initializer_list<std::pair<int, int>> diagonals{{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
const std::initializer_list<std::pair<int, int>> upright{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The pixels at offsets `first` to `last` from (x, y) along each direction, on the chart.
Pixels rays(int x, int y, std::initializer_list<std::pair<int, int>> directions, int first, int last) {
    Pixels p;
    for (auto [dx, dy] : directions)
        for (int k = first; k <= last; ++k) {
            const int px = x + k * dx, py = y + k * dy;
            if (px >= 0 && px < 942 && py >= 0 && py < 485) p.insert({px, py});
        }
    return p;
}

// How many of the pixels show another colour.
int notOfColour(const Pixels& pixels, const QColor& colour) {
    int other = 0;
    for (auto [x, y] : pixels) other += at(x, y) != colour;
    return other;
}

Pixels joined(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace

class SkyMap : public ProgramFixture {
protected:
    // A black chart, so that every drawn pixel shows.
    void blankChart() {
        QImage blank(942, 485, QImage::Format_RGB888);
        blank.fill(Qt::black);
        frmSkyMap->imgSkyMap->setPicture(blank);
        frmSkyMap->imgTemp->setPicture(blank);
    }
};

TEST_F(SkyMap, NewWindow) {
    startProgram();
    EXPECT_FALSE(frmSkyMap->isVisible());
    EXPECT_EQ(frmSkyMap->caption(), "S K Y   M A P");
    EXPECT_EQ(frmSkyMap->imgSkyMap->width(), 942);
    EXPECT_EQ(frmSkyMap->imgSkyMap->height(), 485);
    EXPECT_EQ(frmSkyMap->imgSkyMap->picture().size(), QSize(942, 485));
    // The chart sits flush in its panel, the bottom bar right under it, the left column
    // beside it: the client area is the outer 1003 x 566 less a tool window's frame.
    EXPECT_EQ(frmSkyMap->pnlSkyMap->geometry(), QRect(33, 26, 942, 485));
    EXPECT_EQ(frmSkyMap->imgSkyMap->geometry(), QRect(0, 0, 942, 485));
    EXPECT_EQ(frmSkyMap->pnlStatusBars->y(), frmSkyMap->pnlSkyMap->geometry().bottom() + 1);
    EXPECT_EQ(frmSkyMap->pnlVertScroll->geometry(), QRect(0, 26, 33, 485));
    EXPECT_EQ(frmSkyMap->size(), QSize(1003 - 6, 566 - 31));
    EXPECT_EQ(frmSkyMap->StarRa(), 0.0f);
    EXPECT_EQ(frmSkyMap->StarDEC(), 0.0f);
    EXPECT_EQ(frmSkyMap->getStarAz(), 0.0f);
    EXPECT_EQ(frmSkyMap->getStarEl(), 0.0f);
    EXPECT_EQ(frmSkyMap->MouseAz(), 0.0f);
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
    EXPECT_FALSE(frmSkyMap->getNewAntAvailable());
    EXPECT_FALSE(frmSkyMap->swSearch->checked());
}

TEST_F(SkyMap, PixelMapping) {
    startProgram();
    struct RaCase { float ra; int x; };
    for (const RaCase c : {RaCase{0, 942}, {1, 903}, {12, 471}, {23.99f, 1}, {24, 0}, {-1, 981}, {25, -39}}) {
        int x;
        frmSkyMap->RAToPix(c.ra, x);
        EXPECT_EQ(x, c.x) << c.ra;
    }
    struct DecCase { float dec; int y; };
    for (const DecCase c : {DecCase{90, 0}, {88.99f, 2}, {60, 80}, {30, 161}, {0, 242}, {-30, 322}, {-60, 403},
                            {-88.99f, 481}, {-90, 484}}) {
        int y;
        frmSkyMap->DECToPix(c.dec, y);
        EXPECT_EQ(y, c.y) << c.dec;
    }
    struct PixCase { int x, y; float ra, dec; };
    for (const PixCase c : {PixCase{0, 0, 24.0f, 90.0f}, {471, 242, 12.0f, 0.185567f}, {470, 243, 12.025477f, -0.185567f},
                            {941, 484, 0.025478f, -89.628868f}}) {
        float ra, dec;
        frmSkyMap->PicCoorToRealCoor(c.x, c.y, ra, dec);
        EXPECT_NEAR(ra, c.ra, 2e-6f) << c.x;
        EXPECT_NEAR(dec, c.dec, 2e-5f) << c.y;
    }
    // Reading and drawing are not exact inverses.
    struct RoundTrip { int x, y, backX, backY; };
    for (const RoundTrip c : {RoundTrip{1, 100, 2, 99}, {2, 0, 2, 0}}) {
        float ra, dec;
        frmSkyMap->PicCoorToRealCoor(c.x, c.y, ra, dec);
        int x, y;
        frmSkyMap->RAToPix(ra, x);
        frmSkyMap->DECToPix(dec, y);
        EXPECT_EQ(x, c.backX);
        EXPECT_EQ(y, c.backY);
    }
}

TEST_F(SkyMap, StarSettersRaiseTheReadAndClearFlag) {
    startProgram();
    frmSkyMap->setStarAz(10);
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
    frmSkyMap->setStarAz(10); // the same value raises it again
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
    EXPECT_EQ(frmSkyMap->getStarAz(), 10.0f);

    // A redraw recomputes azimuth and elevation from RA/DEC without raising the flag.
    frmSkyMap->DrawSearchArea();
    float az, el;
    RaDecToAzEl(0, 0, frmMount->Latitude(), frmMount->Longitude(), az, el);
    EXPECT_EQ(frmSkyMap->getStarAz(), az);
    EXPECT_EQ(frmSkyMap->getStarEl(), el);
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
}

TEST_F(SkyMap, NumberText) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {5.5, "  5.50"}, {23.456, " 23.46"}, {359.999, "360.00"}, {-45.2, "-45.20"}, {-123.456, "-123.46"},
        {0, "  0.00"},   {0.005, " 5.00000E-03"}, {-0.0012345, "-1.23450E-03"}, {0.01, "  0.01"},
        {999999.99, "999999.99"}, {1e6, " 1.00000E+06"}, {0.125, "  0.13"},
    };
    for (const char* locale : testing_support::numericLocales) {
        testing_support::ScopedCLocale numeric(LC_NUMERIC, locale);
        ASSERT_TRUE(numeric.available()) << locale << " is not generated (./make.sh generates it)";
        for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value << " under " << locale;
    }
}

// Every panel of both bars at 2020-05-26 12:00 UTC for the first-run location. The
// antenna's RA, DEC and hour angle for azimuth 200.5 and elevation 40, and the star's
// azimuth, elevation and hour angle, are ERFA's eraAe2hd, eraHd2ae and eraGmst82.
TEST_F(SkyMap, StatusBarsAfterARedraw) {
    startProgram();
    frmSkyMap->setStarRa(5.5f);
    frmSkyMap->setStarDEC(-45.2f);
    // The antenna bar shows the stored Azimuth and Elevation, not the pointing.
    frmMount->setAzimuth(123.25f);
    frmMount->setElevation(33.5f);
    frmMount->setAzBlack(200.5);
    frmMount->setElBlack(40);
    frmSkyMap->DrawSearchArea();
    frmSkyMap->DrawSearchArea(); // the antenna's RA and hour angle are those of the redraw before
    const char* antenna[] = {"RA:   19.42", "DEC: -14.99", "AZ:  123.25", "EL:   33.50", "Hr:    1.07"};
    const char* star[] = {"RA:    5.50", "DEC: -45.20", "AZ:  123.51", "EL:  -53.40", "Hr:   14.99"};
    for (int panel = 0; panel < 5; ++panel) {
        EXPECT_EQ(frmSkyMap->sbAnt->panelText(panel), antenna[panel]);
        EXPECT_EQ(frmSkyMap->sbStar->panelText(panel), star[panel]);
    }
    frmSkyMap->setStarRa(0.005f);
    frmSkyMap->DrawSearchArea();
    EXPECT_EQ(frmSkyMap->sbStar->panelText(0), "RA:   5.00000E-03");
}

// Values far from 1 in the number panels of both bars, as the redraw writes them: each
// panel shows its label and the value rounded to the digits that fit, with its exponent,
// rounded once, from the value itself.
TEST_F(SkyMap, ScientificReadOutsKeepTheirExponent) {
    startProgram();
    const std::pair<widgets::StatusBar*, int> panels[] = {
        {frmSkyMap->sbStar, 0}, {frmSkyMap->sbStar, 1}, {frmSkyMap->sbAnt, 2}, {frmSkyMap->sbAnt, 3}};
    // The second row lies just below a halfway point as a single: rounded once, from the
    // value, it goes down (1.2E-3), rounded again from the six-digit text, up (1.3E-3).
    for (const float value : {9.7e-6f, -1.4e-5f, 3.57e-3f, 1234567.0f, -0.0042f, -45.2f,  //
                              0.00125f, 1.25e-05f, -2.5e-06f}) {
        SCOPED_TRACE(value);
        frmSkyMap->setStarRa(value);
        frmSkyMap->setStarDEC(value);
        frmMount->setAzimuth(value);
        frmMount->setElevation(value);
        frmSkyMap->DrawSearchArea();
        for (auto [bar, panel] : panels) {
            const QString text = bar->panelText(panel), shown = bar->shownText(panel);
            SCOPED_TRACE(shown.toStdString());
            EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), bar->panelRect(panel).width() - 8);
            const QString label = text.section(u':', 0, 0) + u':';
            ASSERT_TRUE(shown.startsWith(label + u' '));
            if (!text.contains(u'E')) {
                EXPECT_EQ(shown, text);
                continue;
            }
            // The shown number is the value rounded to its last shown digit.
            const QString number = shown.mid(label.size() + 1);
            bool ok = false;
            const double read = number.toDouble(&ok);
            ASSERT_TRUE(ok) << number.toStdString();
            const qsizetype e = number.indexOf(u'E');
            const int decimals = number.contains(u'.') ? int(e - number.indexOf(u'.') - 1) : 0;
            const double lastDigit = std::pow(10.0, number.mid(e + 1).toInt() - decimals);
            EXPECT_LE(std::fabs(read - value), 0.5 * lastDigit * (1 + 1e-9)) << number.toStdString();
        }
    }
}

TEST_F(SkyMap, LockIndicator) {
    startProgram();
    const float lat = frmMount->Latitude(), lon = frmMount->Longitude();
    // A star at azimuth ~101.5, elevation 45 now.
    float ra, dec;
    AzElToRaDec(101.5f, 45, lat, lon, ra, dec);
    frmSkyMap->setStarRa(ra);
    frmSkyMap->setStarDEC(dec);
    float starAz, starEl;
    RaDecToAzEl(ra, dec, lat, lon, starAz, starEl);
    const float half = frmMount->HPBW() / 2; // about 1.89

    frmSkyMap->swSearch->setChecked(true);
    ASSERT_TRUE(frmSkyMap->Searching());
    struct Case { double azOffset, elOffset; bool locked; };
    for (const Case c : {Case{0.75, 0.5, true}, {-0.9, -0.9, true}, {1.25, 0, false}, {0, -1.1, false}}) {
        frmMount->setAzBlack(starAz + c.azOffset * half);
        frmMount->setElBlack(starEl + c.elOffset * half);
        frmSkyMap->DrawSearchArea();
        EXPECT_EQ(frmSkyMap->Locked(), c.locked) << c.azOffset << " " << c.elOffset;
        EXPECT_TRUE(frmSkyMap->ledLocked->checked());
        EXPECT_EQ(frmSkyMap->ledLocked->colorOn(), c.locked ? toolkit::clLime : toolkit::clYellow);
    }

    // Across north the difference is not wrapped: 359.5 against 0.5 is 359 apart.
    AzElToRaDec(0.5f, 45, lat, lon, ra, dec);
    frmSkyMap->setStarRa(ra);
    frmSkyMap->setStarDEC(dec);
    RaDecToAzEl(ra, dec, lat, lon, starAz, starEl);
    frmMount->setAzBlack(359.5);
    frmMount->setElBlack(starEl);
    frmSkyMap->DrawSearchArea();
    EXPECT_FALSE(frmSkyMap->Locked());

    // A negative beam width never locks, even pointing straight at the star.
    frmMount->nsDishDia->setValue(-3.2);
    frmMount->setAzBlack(starAz);
    frmSkyMap->DrawSearchArea();
    EXPECT_FALSE(frmSkyMap->Locked());

    // Search off: silver and unlit; the lock state stays; the beam width is not read for it.
    frmMount->nsDishDia->setValue(3.2);
    frmSkyMap->swSearch->setChecked(false);
    frmSkyMap->DrawSearchArea();
    EXPECT_FALSE(frmSkyMap->ledLocked->checked());
    EXPECT_EQ(frmSkyMap->ledLocked->colorOff(), toolkit::clSilver);
    EXPECT_EQ(frmSkyMap->ledLocked->currentColor(), toolkit::clSilver);
}

TEST_F(SkyMap, LockTestIsStrictAtHalfTheBeamWidth) {
    startProgram();
    // A dish that gives a beam width of exactly 4 degrees (half 2).
    const long double wavelength = toolkit::toDouble(299792458.0L / toolkit::toSingle(1420e6L));
    frmMount->nsDishDia->setValue(static_cast<double>(wavelength * RadToDeg / 4));
    ASSERT_EQ(frmMount->HPBW(), 4.0f);

    float ra, dec;
    AzElToRaDec(101.5f, 45, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    frmSkyMap->setStarRa(ra);
    frmSkyMap->setStarDEC(dec);
    float starAz, starEl;
    RaDecToAzEl(ra, dec, frmMount->Latitude(), frmMount->Longitude(), starAz, starEl);
    frmSkyMap->swSearch->setChecked(true);
    ASSERT_GE(starEl, 32.0f);
    ASSERT_LT(starEl, 64.0f);
    struct Case { float azOffset, elOffset; bool locked; };
    // In [32, 128) adding 1.5 or 2 to a single is exact, so the differences are too.
    const Case cases[] = {
        {-1.5f, 0, true}, {-2, 0, false}, {2, 0, false},
        {0, 1.5f, true},  {0, -2, false}, {0, 2, false},
    };
    for (const Case c : cases) {
        frmMount->setAzBlack(starAz + c.azOffset);
        frmMount->setElBlack(starEl + c.elOffset);
        frmSkyMap->DrawSearchArea();
        EXPECT_EQ(frmSkyMap->Locked(), c.locked) << c.azOffset << " " << c.elOffset;
    }
}

// The labels go where the Sun stands some 61 days after and before the local date: in a
// zone twelve hours east of UTC both local dates are a day after UTC's.
TEST_F(SkyMap, L4AndL5FollowTheLocalDate) {
    struct Case {
        const char* zone;
        int utcHour, utcMinute, utcSecond; // on 2020-05-26
        TTimeSet l4, l5;                    // local date and time of each
    };
    const Case cases[] = {
        {"UTC0", 12, 0, 0, {2020, 7, 26, 9, 1, 31, 0}, {2020, 3, 26, 14, 58, 29, 0}},
        {"<+12>-12", 17, 58, 29, {2020, 7, 27, 3, 0, 0, 0}, {2020, 3, 27, 8, 56, 58, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        testing_support::ScopedTimeZone zone(c.zone);
        pin(2020, 5, 26, c.utcHour, c.utcMinute, c.utcSecond);
        startProgram();
        frmSkyMap->DrawSearchArea();
        const TEquatorialStarLoc l4 = getSunPosition(c.l4);
        const TEquatorialStarLoc l5 = getSunPosition(c.l5);
        EXPECT_EQ(frmSkyMap->L4Ra(), l4.RA);
        EXPECT_EQ(frmSkyMap->L4DEC(), l4.DEC);
        EXPECT_EQ(frmSkyMap->L5Ra(), l5.RA);
        EXPECT_EQ(frmSkyMap->L5DEC(), l5.DEC);
        // The labels sit on a yellow background at their pixels, each with its own text:
        // on a chart with nothing else drawn, the block there is the label as the chart's
        // font writes it, and not the other label.
        frmSkyMap->Refresh();
        frmSkyMap->DrawL4L5();
        auto written = [](const QString& text) {
            toolkit::Canvas& chart = frmSkyMap->imgSkyMap->canvas();
            toolkit::Picture picture(chart.textExtent(text).width(), chart.textExtent(text).height());
            toolkit::Canvas label(picture);
            label.setFont(chart.font());
            label.setFontColor(chart.fontColor());
            label.setBrushColor(toolkit::clYellow);
            label.textOut(0, 0, text);
            return picture.image();
        };
        // How many pixels of `label` differ from the chart's where the Sun stands.
        auto differing = [](const TEquatorialStarLoc& sun, const QImage& label) {
            int x, y, count = 0;
            frmSkyMap->RAToPix(sun.RA, x);
            frmSkyMap->DECToPix(sun.DEC, y);
            for (int row = 0; row < label.height(); ++row)
                for (int column = 0; column < label.width(); ++column)
                    if (at(x + column, y + row).isValid()) // cut at the chart's edge
                        count += at(x + column, y + row) != label.pixelColor(column, row);
            return count;
        };
        const QImage L4 = written(QStringLiteral(" L4 ")), L5 = written(QStringLiteral(" L5 "));
        EXPECT_EQ(differing(l4, L4), 0);
        EXPECT_EQ(differing(l5, L5), 0);
        EXPECT_GT(differing(l4, L5), 0); // the two texts can be told apart
        EXPECT_GT(differing(l5, L4), 0);
        stopProgram();
    }
}

TEST_F(SkyMap, ZoneOutlinePointCounts) {
    startProgram();
    struct Case {
        double width, elStart, elStop;
        int points;
    };
    // Elevation-limit line 943; lower and upper edges 1 + 11 each, azimuth edges 1 + 91 each.
    // An edge stops after one full turn (1 + 361 points), whatever width or limits were
    // typed; a width beyond 32 bits keeps its low 32 bits (3e9 is -1294967296: no points).
    const Case cases[] = {
        {10, 0, 90, 943 + 12 + 12 + 92 + 92},
        {0, 0, 90, 943 + 2 + 2 + 92 + 92},
        {-3, 0, 90, 943 + 1 + 1 + 92 + 92},
        {360, 0, 90, 943 + 362 + 362 + 92 + 92},
        {1e6, 0, 90, 943 + 362 + 362 + 92 + 92},
        {2147483647, 0, 90, 943 + 362 + 362 + 92 + 92},
        {1e9, 0, 90, 943 + 362 + 362 + 92 + 92},
        {3e9, 0, 90, 943 + 1 + 1 + 92 + 92},
        {10, -1e9, 1e9, 943 + 12 + 12 + 362 + 362},
        {10, -3e38, 3e38, 943 + 12 + 12 + 362 + 362},
    };
    for (const Case& c : cases) {
        frmMount->nsElStop->setValue(c.elStop);
        frmMount->nsElStart->setValue(c.elStart);
        frmMount->nsZoneWidth->setValue(c.width);
        ASSERT_EQ(frmMount->getElStart(), float(c.elStart));
        frmSkyMap->DrawSearchArea();
        EXPECT_EQ(frmSkyMap->chartPointsInLastRedraw(), c.points) << c.width << " " << c.elStart << " " << c.elStop;
    }
    EXPECT_TRUE(reportedErrors().isEmpty()) << reportedErrors().join(" | ").toStdString();
}

// A coordinate with no place on the chart (NaN, infinite, huge) gets a defined pixel off
// it, beyond the reach of every mark around a point, and near enough that a line or arc
// to it stays short.
TEST_F(SkyMap, PixelsOfCoordinatesOffTheChart) {
    startProgram();
    const float offs[] = {std::nanf(""), HUGE_VALF, -HUGE_VALF, 1e30f, -1e30f, 3e9f, -3e9f};
    for (float v : offs) {
        int x = 0, y = 0;
        frmSkyMap->RAToPix(v, x);
        frmSkyMap->DECToPix(v, y);
        EXPECT_TRUE((x < -70 || x > 942 + 70) && std::abs(x) <= 20000) << v << " gives x " << x;
        EXPECT_TRUE((y < -70 || y > 485 + 70) && std::abs(y) <= 20000) << v << " gives y " << y;
    }
    // A star there draws nothing, nor does a beam of undefined width (a dish of 0 m).
    blankChart();
    frmSkyMap->setStarRa(std::nanf(""));
    frmSkyMap->setStarDEC(1e30f);
    frmMount->nsDishDia->setValue(0);
    frmMount->setAzBlack(180);
    frmMount->setElBlack(45);
    frmSkyMap->DrawStar();
    frmSkyMap->DrawAntenna();
    int lit = 0;
    const QImage& shown = frmSkyMap->imgSkyMap->picture().image();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) lit += shown.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_LE(lit, 30) << "only the antenna cross";
}

TEST_F(SkyMap, JumpRule) {
    startProgram();
    blankChart();
    toolkit::Canvas& c = frmSkyMap->imgSkyMap->canvas();
    c.setPenColor(white);
    frmSkyMap->JumpStart({10, 10});
    frmSkyMap->JumpTo({110, 10}); // 100 columns: joined
    frmSkyMap->JumpTo({211, 20}); // 101 columns: not joined
    frmSkyMap->JumpTo({220, 20});
    EXPECT_EQ(at(10, 10), white);
    EXPECT_EQ(at(109, 10), white);
    EXPECT_EQ(at(160, 15), black);
    EXPECT_EQ(at(211, 20), white);
    EXPECT_EQ(at(219, 20), white);
    EXPECT_EQ(at(220, 20), black);
}

TEST_F(SkyMap, StarMarkPixels) {
    startProgram();
    blankChart();
    frmSkyMap->setStarRa(12);
    frmSkyMap->setStarDEC(0);
    frmSkyMap->DrawStar();
    Pixels expected;
    for (int k = 2; k <= 6; ++k)
        for (auto [sx, sy] : {std::pair{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}) expected.insert({471 + sx * k, 242 + sy * k});
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(at(469, 240), white);

    // At RA 0 the star's column is 942: only the left half shows.
    blankChart();
    frmSkyMap->setStarRa(0);
    frmSkyMap->DrawStar();
    const Pixels lit = litPixels();
    EXPECT_EQ(lit.size(), 10u);
    for (auto [x, y] : lit) {
        EXPECT_GE(x, 936);
        EXPECT_LE(x, 940);
    }
}

TEST_F(SkyMap, CrossPixels) {
    startProgram();
    blankChart();
    frmSkyMap->imgSkyMap->canvas().setPenColor(white);
    frmSkyMap->DrawCross(frmSkyMap->imgSkyMap->canvas(), 100, 100, toolkit::clYellow);
    Pixels expected;
    for (int k = 2; k <= 6; ++k) {
        expected.insert({100, 100 - k});
        expected.insert({100 + k, 100});
        expected.insert({100, 100 + k});
        expected.insert({100 - k, 100});
    }
    EXPECT_EQ(litPixels(), expected);
}

TEST_F(SkyMap, AntennaMarkAndBeam) {
    startProgram();
    blankChart();
    frmMount->setAzBlack(180);
    frmMount->setElBlack(45);
    frmSkyMap->DrawAntenna();
    float ra, dec;
    AzElToRaDec(180, 45, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    EXPECT_EQ(frmSkyMap->AntennaRa(), toolkit::toSingle(HaToRA(RAToHa(ra, frmMount->Longitude()), frmMount->Longitude())));
    int X, Y;
    frmSkyMap->RAToPix(ra, X);
    frmSkyMap->DECToPix(dec, Y);
    for (int k = 2; k <= 6; ++k) {
        EXPECT_EQ(at(X, Y - k), white);
        EXPECT_EQ(at(X + k, Y), white);
    }
    EXPECT_EQ(at(X, Y), black);
    // The beam ellipse lies around the cross.
    const Pixels lit = litPixels();
    EXPECT_GT(lit.size(), 40u);
    const toolkit::Canvas& pen = frmSkyMap->imgSkyMap->canvas();
    EXPECT_EQ(pen.penMode(), toolkit::PenMode::White);
    EXPECT_EQ(pen.penWidth(), 1);
}

// Each finder through its button: four strokes, of 40 pixels from offset 10 for the star
// and of 50 from offset 20 for the antenna, then the star's mark, and nothing else.
TEST_F(SkyMap, FindersDrawTheirArmsAndTheStar) {
    startProgram();
    showWindow(frmSkyMap);
    blankChart();
    frmSkyMap->setStarRa(12);
    frmSkyMap->setStarDEC(0);
    const Pixels starMark = rays(471, 242, diagonals, 2, 6);
    const Pixels starArms = rays(471, 242, diagonals, 10, 49);

    // Before anything has been drawn the pen is in copy mode: the arms come out yellow.
    QTest::mouseClick(frmSkyMap->btnFindStar, Qt::LeftButton);
    EXPECT_EQ(litPixels(), joined(starArms, starMark));
    EXPECT_EQ(notOfColour(starArms, yellow), 0);
    EXPECT_EQ(notOfColour(starMark, white), 0);

    // A redraw leaves the pen whitening every pixel it touches.
    frmSkyMap->DrawSearchArea();
    blankChart();
    QTest::mouseClick(frmSkyMap->btnFindStar, Qt::LeftButton);
    EXPECT_EQ(litPixels(), joined(starArms, starMark));
    EXPECT_EQ(notOfColour(starArms, white), 0);

    blankChart();
    frmMount->setAzBlack(180);
    frmMount->setElBlack(45);
    QTest::mouseClick(frmSkyMap->btnFindAnt, Qt::LeftButton);
    float ra, dec;
    AzElToRaDec(180, 45, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    int X, Y;
    frmSkyMap->RAToPix(ra, X);
    frmSkyMap->DECToPix(dec, Y);
    const Pixels antennaArms = rays(X, Y, upright, 20, 69);
    ASSERT_EQ(antennaArms.size(), 200u) << "all four arms on the chart";
    EXPECT_EQ(litPixels(), joined(antennaArms, starMark));
    EXPECT_EQ(notOfColour(antennaArms, white), 0);
}

// Every panel of the pointer read-out at 2020-05-26 12:00 UTC for the first-run location.
// Azimuth, elevation and hour angle agree with ERFA's eraHd2ae and eraGmst82 for the
// pointer's RA and DEC to the single precision of the conversions (0.06" at most).
TEST_F(SkyMap, PointerReadOut) {
    startProgram();
    struct Case {
        int x, y;
        std::array<const char*, 7> panels; // nullptr: not checked here
    };
    const Case cases[] = {
        {471, 242, {"RA:12:00:00.00", "DEC:00:11:08.04", "AZ:292:31:03.17", "EL:-30:38:52.74", "HA:08:29:28.83",
                    "pixX:471", "pixY:242"}},
        {600, 100, {"RA:08:42:48.15", "DEC:52:53:11.74", "AZ:357:59:05.72", "EL:-04:29:39.03", "HA:11:46:40.67",
                    "pixX:600", "pixY:100"}},
        {300, 150, {"RA:16:21:24.07", "DEC:34:19:47.62", "AZ:290:05:15.19", "EL:39:03:27.66", "HA:04:08:04.75",
                    "pixX:300", "pixY:150"}},
        // Dragged off the chart to the right: RA held at -23.99, the hour angle beyond 24 h.
        {1900, 242, {"RA:-23:59:23.99", "DEC:00:11:08.04", "AZ:112:04:18.31", "EL:30:45:48.20", "HA:44:28:52.83",
                     "pixX:1900", "pixY:242"}},
        {0, 200, {"RA:23:59:23.99", nullptr, nullptr, nullptr, nullptr, "pixX:0", "pixY:200"}},
        {300, 0, {nullptr, "DEC:88:59:23.99"}},
        {300, 2, {nullptr, "DEC:88:59:23.99"}},
        {300, 484, {nullptr, "DEC:-88:59:23.99"}},
        {300, 3, {nullptr, "DEC:88:53:11.74"}},
        {1, 1, {"RA:23:58:28.27"}},
    };
    for (const auto& c : cases) {
        frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, c.x, c.y);
        for (int panel = 0; panel < 7; ++panel) {
            if (!c.panels[panel]) continue;
            EXPECT_EQ(frmSkyMap->statusControls->panelText(panel), c.panels[panel]) << c.x << "," << c.y;
        }
    }
    frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, 471, 242);
    float az, el;
    RaDecToAzEl(12, toolkit::toSingle(90 - 242 * (1 / (485 / 180.0L))), frmMount->Latitude(), frmMount->Longitude(), az, el);
    EXPECT_EQ(frmSkyMap->MouseAz(), az);
    EXPECT_EQ(frmSkyMap->MouseEl(), el);
}

TEST_F(SkyMap, PressesPickTheStarAndTheAntennaTarget) {
    startProgram();
    blankChart();
    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Right, {}, 0, 100);
    EXPECT_EQ(frmSkyMap->StarRa(), 24.0f); // not clamped
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
    float az, el;
    RaDecToAzEl(frmSkyMap->StarRa(), frmSkyMap->StarDEC(), frmMount->Latitude(), frmMount->Longitude(), az, el);
    EXPECT_EQ(frmSkyMap->getStarAz(), az);
    EXPECT_FALSE(litPixels().empty()); // the star mark, on row 99

    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Middle, {}, 10, 10);
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
    EXPECT_FALSE(frmSkyMap->getNewAntAvailable());

    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Left, {}, 10, 10);
    EXPECT_TRUE(frmSkyMap->getNewAntAvailable());
    EXPECT_FALSE(frmSkyMap->getNewAntAvailable());
}

TEST_F(SkyMap, RealPointerEventsReachTheHandlers) {
    startProgram();
    showWindow(frmSkyMap);
    QTest::mouseMove(frmSkyMap->imgSkyMap, QPoint(471, 242));
    QTest::mouseClick(frmSkyMap->imgSkyMap, Qt::RightButton, {}, QPoint(471, 242));
    EXPECT_EQ(frmSkyMap->statusControls->panelText(5), "pixX:471");
    EXPECT_EQ(frmSkyMap->StarRa(), 12.0f);
    EXPECT_TRUE(frmSkyMap->getNewStarAvailable());
    EXPECT_FALSE(frmSkyMap->getNewAntAvailable());

    QTest::mouseClick(frmSkyMap->imgSkyMap, Qt::MiddleButton, {}, QPoint(300, 100));
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
    EXPECT_FALSE(frmSkyMap->getNewAntAvailable());
    EXPECT_EQ(frmSkyMap->StarRa(), 12.0f);

    QTest::mouseClick(frmSkyMap->imgSkyMap, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_TRUE(frmSkyMap->getNewAntAvailable());
    EXPECT_FALSE(frmSkyMap->getNewStarAvailable());
}

// ---- Overlay geometry of one redraw ---------------------------------------------------
// What a redraw must draw, worked out here from the coordinate conversions and the chart's
// geometry (24 h at column 0 to 0 h at column 942, 39.25 columns per hour; +90 deg on row 0,
// the equator on row 242, 485/180 rows per degree) and the jump rule, not from the sky
// map's drawing code.

namespace {

int chartColumn(float ra) { return 942 - static_cast<int>(truncl(static_cast<long double>(ra) * 39.25L)); }

int chartRow(float dec) {
    const double rowsPerDegree = static_cast<double>(485 / 180.0L);
    return static_cast<int>(truncl(242 - static_cast<long double>(dec) * rowsPerDegree));
}

QPoint chartPixel(float az, float el) {
    float ra, dec;
    AzElToRaDec(az, el, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    return {chartColumn(ra), chartRow(dec)};
}

// One overlay: pixels that must be white exactly, and points along strokes and outlines
// (a quarter pixel apart at most) next to which, within a pixel either way, white pixels
// must lie.
struct Overlay {
    std::string name;
    Pixels exact;
    std::vector<QPointF> path;
};

// A stroke from `from` up to, not including, `to`.
void addStroke(Overlay& o, QPoint from, QPoint to) {
    const int n = 4 * std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int k = 0; k < n; ++k) o.path.push_back(QPointF(from) + QPointF(to - from) * (double(k) / n));
}

// A polyline by the jump rule: a point is joined to the one before only when their
// columns are at most 100 apart.
void addJumpPolyline(Overlay& o, const std::vector<QPoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        if (std::abs(points[i].x() - points[i - 1].x()) <= 100) addStroke(o, points[i - 1], points[i]);
}

// The ellipse inscribed in the box (x1, y1)-(x2, y2), its right and bottom edges outside,
// so that the outline runs through the centres of the box's outer pixels.
void addEllipse(Overlay& o, int x1, int y1, int x2, int y2) {
    const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
    const double a = (x2 - x1 - 1) / 2.0, b = (y2 - y1 - 1) / 2.0;
    const int n = 8 + static_cast<int>(std::ceil(8 * std::numbers::pi * std::max(a, b)));
    for (int k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * k / n;
        o.path.push_back({cx + a * std::cos(t), cy + b * std::sin(t)});
    }
}

// The mark drawn around (x, y): strokes of five pixels at offsets 2 to 6 along four directions.
Pixels markPixels(int x, int y, std::initializer_list<std::pair<int, int>> directions) {
    return rays(x, y, directions, 2, 6);
}

// Compares the shown picture's pure white pixels with the overlays: no white pixel away
// from every overlay, every exact pixel white, every path point with a white pixel by it.
void expectPictureShows(const std::vector<Overlay>& overlays) {
    const toolkit::Picture& img = frmSkyMap->imgSkyMap->picture();
    std::vector<char> whiteAt(942 * 485, 0), allowed(942 * 485, 0);
    for (int y = 0; y < 485; ++y)
        for (int x = 0; x < 942; ++x) whiteAt[y * 942 + x] = img.pixel(x, y) == QColor(255, 255, 255);
    auto isWhite = [&](int x, int y) { return x >= 0 && x < 942 && y >= 0 && y < 485 && whiteAt[y * 942 + x]; };
    // The pixels within one pixel of p on either axis.
    auto around = [](QPointF p, auto&& f) {
        for (int y = int(std::ceil(p.y() - 1)); y <= int(std::floor(p.y() + 1)); ++y)
            for (int x = int(std::ceil(p.x() - 1)); x <= int(std::floor(p.x() + 1)); ++x) f(x, y);
    };

    for (const Overlay& o : overlays) {
        for (auto [x, y] : o.exact) allowed[y * 942 + x] = 1;
        for (QPointF p : o.path)
            around(p, [&](int x, int y) {
                if (x >= 0 && x < 942 && y >= 0 && y < 485) allowed[y * 942 + x] = 1;
            });
    }
    int stray = 0;
    for (int y = 0; y < 485; ++y)
        for (int x = 0; x < 942; ++x)
            if (whiteAt[y * 942 + x] && !allowed[y * 942 + x] && ++stray <= 5)
                ADD_FAILURE() << "white pixel away from every overlay at (" << x << ", " << y << ")";
    EXPECT_EQ(stray, 0) << "white pixels away from every overlay";

    for (const Overlay& o : overlays) {
        int missing = 0;
        for (auto [x, y] : o.exact)
            if (!isWhite(x, y) && ++missing <= 3) ADD_FAILURE() << o.name << ": (" << x << ", " << y << ") not white";
        int uncovered = 0;
        for (QPointF p : o.path) {
            const QPoint nearest = p.toPoint();
            if (nearest.x() < 0 || nearest.x() >= 942 || nearest.y() < 0 || nearest.y() >= 485) continue;
            bool found = false;
            around(p, [&](int x, int y) { found = found || isWhite(x, y); });
            if (!found && ++uncovered <= 3)
                ADD_FAILURE() << o.name << ": nothing drawn near (" << p.x() << ", " << p.y() << ")";
        }
        EXPECT_EQ(missing + uncovered, 0) << o.name;
    }
}

} // namespace

TEST_F(SkyMap, OverlayGeometryOfOneRedraw) {
    struct Case {
        const char* what;
        int utcHour; // on 2020-05-26
        float latitude, longitude;
        double azBlack, elBlack, dishDiameter;
        int zoneCentre, zoneWidth;
        double elStart, elStop;
        float starRa, starDec;
    };
    const Case cases[] = {
        // The elevation-limit line's first point lies 46 columns left of column 942, the
        // zone's lower corner (270, 10) near the chart's left edge; a 20-degree beam.
        {"zone in the west", 20, CLatitude, CLongitude, 100, 50, 0.6, 250, 40, 10, 60, 6, 20},
        // Azimuths beyond 360 on the zone's edges, fractional elevation limits; the beam's
        // points lie on both sides of RA 0 h, so its outline spans nearly the whole chart.
        {"zone across north", 3, 52.5f, 13.4f, 110, 30, 1.6, 350, 61, 5.5, 45.5, 14.5f, -10},
        // A zone of width 0: both azimuth edges on one meridian, the elevation edges one point.
        {"zone of width 0", 20, CLatitude, CLongitude, 200, 40, 1.0, 180, 0, 15, 70, 9, 30},
    };
    startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pin(2020, 5, 26, c.utcHour);
        frmMount->setLatitude(c.latitude);
        frmMount->setLongitude(c.longitude);
        frmMount->setAzBlack(c.azBlack);
        frmMount->setElBlack(c.elBlack);
        frmMount->nsDishDia->setValue(c.dishDiameter);
        frmMount->ndlZone->setValue(c.zoneCentre);
        frmMount->nsZoneWidth->setValue(c.zoneWidth);
        frmMount->nsElStop->setValue(c.elStop);
        frmMount->nsElStart->setValue(c.elStart);
        frmSkyMap->setStarRa(c.starRa);
        frmSkyMap->setStarDEC(c.starDec);
        blankChart();
        frmSkyMap->DrawSearchArea();

        const int azStart = c.zoneCentre + c.zoneWidth / 2, azStop = c.zoneCentre - c.zoneWidth / 2;
        const float elStart = float(c.elStart), elStop = float(c.elStop);
        std::vector<Overlay> overlays;

        const QPoint star(chartColumn(c.starRa), chartRow(c.starDec));
        overlays.push_back({"star mark", markPixels(star.x(), star.y(), diagonals), {}});

        const QPoint antenna = chartPixel(float(c.azBlack), float(c.elBlack));
        overlays.push_back(
            {"antenna cross", markPixels(antenna.x(), antenna.y(), upright), {}});

        // The beam box: one beam width either side of the pointing on each axis.
        const long double hpbw = frmMount->HPBW();
        const int bwx1 = chartPixel(float(c.azBlack - hpbw), float(c.elBlack)).x();
        const int bwx2 = chartPixel(float(c.azBlack + hpbw), float(c.elBlack)).x();
        const int bwy1 = chartPixel(float(c.azBlack), float(c.elBlack - hpbw)).y();
        const int bwy2 = chartPixel(float(c.azBlack), float(c.elBlack + hpbw)).y();
        Overlay beam{"beam outline", {}, {}};
        addEllipse(beam, std::min(bwx1, bwx2), std::min(bwy1, bwy2), std::max(bwx1, bwx2), std::max(bwy1, bwy2));
        ASSERT_GT(std::abs(bwx1 - bwx2), 20) << "a beam box wide enough to tell its edges apart";
        overlays.push_back(beam);

        // The elevation-limit line: from column 942 at the row of the zone's lower corner,
        // then azimuth 941 down to 0 at the lower limit.
        std::vector<QPoint> line{{942, chartPixel(float(azStart), elStart).y()}};
        for (int a = 941; a >= 0; --a) line.push_back(chartPixel(float(a), elStart));
        Overlay horizon{"elevation-limit line", {}, {}};
        addJumpPolyline(horizon, line);
        overlays.push_back(horizon);

        // The zone: lower and upper edge from AzStart down to AzStop, then the two azimuth
        // edges from the upper limit down to the lower one, each after its first corner.
        for (auto [name, el] : {std::pair{"zone lower edge", elStart}, {"zone upper edge", elStop}}) {
            std::vector<QPoint> edge{chartPixel(float(azStart), el)};
            for (int a = azStart; a >= azStop; --a) edge.push_back(chartPixel(float(a), el));
            Overlay o{name, {}, {}};
            addJumpPolyline(o, edge);
            overlays.push_back(o);
        }
        for (auto [name, az] : {std::pair{"zone edge at AzStop", azStop}, {"zone edge at AzStart", azStart}}) {
            std::vector<QPoint> edge{chartPixel(float(az), elStop)};
            for (int e = int(std::trunc(elStop)); e >= int(std::trunc(elStart)); --e)
                edge.push_back(chartPixel(float(az), float(e)));
            Overlay o{name, {}, {}};
            addJumpPolyline(o, edge);
            overlays.push_back(o);
        }
        expectPictureShows(overlays);
        screenshot(frmSkyMap, QStringLiteral("sky-map-overlays-%1").arg(&c - cases));
    }
}

TEST_F(SkyMap, EveryOverlayOnTheChart) {
    startProgram();
    float ra, dec;
    AzElToRaDec(150, 40, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    frmSkyMap->setStarRa(ra);
    frmSkyMap->setStarDEC(dec);
    frmMount->setAzBlack(170);
    frmMount->setElBlack(30);
    frmMount->nsElStart->setValue(10);
    frmMount->nsZoneWidth->setValue(40);
    frmSkyMap->swSearch->setChecked(true);
    frmSkyMap->show();
    frmSkyMap->DrawSearchArea();
    frmSkyMap->btnFindStarClick(frmSkyMap->btnFindStar);
    screenshot(frmSkyMap, QStringLiteral("sky-map"));
    EXPECT_EQ(frmSkyMap->ledLocked->colorOn(), toolkit::clYellow);

    QTest::mouseClick(frmSkyMap->btnCloseMap, Qt::LeftButton);
    EXPECT_FALSE(frmSkyMap->isVisible());
}
