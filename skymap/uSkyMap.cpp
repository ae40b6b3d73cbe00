/*
 * Draws and runs the sky map: an equatorial chart on which the star, the antenna and its beam, the
 * L4 and L5 points and the mount's search zone are plotted. The location, pointing and limits come
 * from the mount window through frmMount. Each Refresh first repaints the hidden clean copy of the
 * chart, so earlier marks vanish. Pixels and sky coordinates convert through scale factors that
 * FormCreate derives from the chart's size. A right click sets a new star and a left click flags
 * an antenna position; getNewStarAvailable and getNewAntAvailable report those flags once and
 * clear them.
 */
#include "uSkyMap.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>

#include "Colors.h"
#include "FloatMath.h"
#include "Fonts.h"
#include "Hints.h"
#include "Label.h"
#include "uMount.h"
#include "uTime.h"

using toolkit::extended;
using toolkit::toDouble;
using toolkit::toSingle;

TfrmSkyMap* frmSkyMap = nullptr;

TfrmSkyMap::TfrmSkyMap(QWidget* owner) : Form(owner) {}

void TfrmSkyMap::loadLayout() {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("S K Y   M A P"));
    move(920, 0);
    setClientSize(978, 623);
    setInitiallyVisible(false);
    setFont(toolkit::standardFont());

    pnlVertScroll = new QWidget(this);
    pnlVertScroll->setObjectName("pnlVertScroll");
    pnlControls = new QWidget(this);
    pnlControls->setObjectName("pnlControls");
    pnlMapControls = new QFrame(pnlControls);
    pnlMapControls->setObjectName("pnlMapControls");
    // The cast reaches QFrame's frame style through the pnlMapControls member.
    static_cast<QFrame*>(pnlMapControls)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlSkyMap = new QWidget(this);
    pnlSkyMap->setObjectName("pnlSkyMap");
    pnlSkyMap->setAutoFillBackground(true);
    QPalette desktop = pnlSkyMap->palette();
    desktop.setColor(QPalette::Window, QColor(58, 110, 165));
    pnlSkyMap->setPalette(desktop);

    // The chart is stored twice: the shown picture and its hidden clean copy.
    const QImage chart(QStringLiteral(":/SkyChart.png"));
    // Hidden clean copy of the chart: Refresh paints it over the canvas, which wipes every mark
    // drawn since.
    imgTemp = new widgets::ImageControl(this);
    imgTemp->setPicture(chart);
    imgTemp->hide();
    imgSkyMap = new widgets::ImageControl(pnlSkyMap);
    imgSkyMap->setPicture(chart);
    imgSkyMap->onMouseMove = [this](QObject* s, Qt::KeyboardModifiers k, int x, int y) { imgSkyMapMouseMove(s, k, x, y); };
    imgSkyMap->onMouseDown = [this](QObject* s, widgets::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        imgSkyMapMouseDown(s, b, k, x, y);
    };
    pnlStatusBars = new QWidget(this);
    pnlStatusBars->setObjectName("pnlStatusBars");

    btnCloseMap = new QPushButton(QStringLiteral(" Close Map"), pnlMapControls);
    btnCloseMap->setGeometry(7, 2, 58, 17);
    toolkit::setHint(btnCloseMap, QStringLiteral("Close Map|Close this picture"));
    connect(btnCloseMap, &QPushButton::clicked, this, [this] { toolkit::guarded([this] { btnCloseMapClick(btnCloseMap); }); });

    statusControls = new widgets::StatusBar(pnlMapControls);
    statusControls->setObjectName("statusControls");
    statusControls->setGeometry(328, 3, 633, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:", "HA:"}) statusControls->addPanel(QString::fromLatin1(t), 100);
    statusControls->addPanel(QString(), 51); // "pixX:941" whole
    statusControls->addPanel(QString(), 50);
    toolkit::setHint(statusControls, QStringLiteral("Mouse|Current mouse position"));

    btnFindStar = new QPushButton(QStringLiteral(" "), pnlVertScroll);
    btnFindStar->setGeometry(3, 129, 25, 25);
    btnFindStar->setIcon(QIcon(QStringLiteral(":/glyph_star.png")));
    btnFindStar->setLayoutDirection(Qt::RightToLeft); // glyph at the right of the caption
    toolkit::setHint(btnFindStar, QStringLiteral("Star|Current Star Finder"));
    connect(btnFindStar, &QPushButton::clicked, this, [this] { toolkit::guarded([this] { btnFindStarClick(btnFindStar); }); });
    btnFindAnt = new QPushButton(QStringLiteral(" "), pnlVertScroll);
    btnFindAnt->setGeometry(3, 153, 25, 25);
    btnFindAnt->setIcon(QIcon(QStringLiteral(":/glyph_figure.png")));
    btnFindAnt->setLayoutDirection(Qt::RightToLeft);
    toolkit::setHint(btnFindAnt, QStringLiteral("Antenna|Current Antenna Finder"));
    connect(btnFindAnt, &QPushButton::clicked, this, [this] { toolkit::guarded([this] { btnFindAntClick(btnFindAnt); }); });

    sbAnt = new widgets::StatusBar(pnlStatusBars);
    sbAnt->setObjectName("sbAnt");
    sbAnt->setGeometry(97, 6, 360, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:", "Hr:"}) sbAnt->addPanel(QString::fromLatin1(t), 70);
    toolkit::setHint(sbAnt, QStringLiteral("Antenna|Current antenna position"));
    sbStar = new widgets::StatusBar(pnlStatusBars);
    sbStar->setObjectName("sbStar");
    sbStar->setGeometry(608, 6, 353, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:"}) sbStar->addPanel(QString::fromLatin1(t), 70);
    sbStar->addPanel(QStringLiteral("Hr:"), 50);
    toolkit::setHint(sbStar, QStringLiteral("Star|Current Star position"));
    lblAnt = toolkit::label(pnlStatusBars, QStringLiteral("Ant Pos (Left Clk)"), 8, 8);
    lblStar = toolkit::label(pnlStatusBars, QStringLiteral("Star Pos (Right Clk)"), 496, 8);

    ledLocked = new widgets::Led(pnlVertScroll);
    ledLocked->setGeometry(4, 200, 26, 33);
    ledLocked->setChecked(false);
    ledLocked->setFlashing(false);

    swSearch = new widgets::ToggleSwitch(pnlVertScroll);
    swSearch->setGeometry(3, 263, 25, 57);
    swSearch->setOrientation(Qt::Vertical);
    swSearch->setTexts(QStringLiteral("1"), QStringLiteral("0"));
    swSearch->setChecked(false);
    // The switch drives FSearching, which Refresh consults to choose between the lock test and
    // switching the LED off.
    swSearch->onStatusChanged = [this](QObject* s) { swSearchStatusChanged(s); };

    // Only a create handler is bound; nothing from this window is stored at close.
    onCreate = [this](QObject* s) { FormCreate(s); };
}

void TfrmSkyMap::FormCreate(QObject*) {
    constexpr int vertScrollWidth = 33, controlsHeight = 26, mapControlsHeight = 21, statusBarsHeight = 24;
    pnlControls->setGeometry(0, 0, 978, controlsHeight);
    pnlMapControls->setGeometry(0, 0, 978, mapControlsHeight);

    // The sizes here are the window's outer size; its client area is that less the frame
    // of a tool window (3-pixel borders and a small caption, 31 pixels in all).
    constexpr int frameWidth = 6, frameHeight = 31;
    pnlSkyMap->move(vertScrollWidth, controlsHeight);
    pnlSkyMap->resize(950, 490);
    // The fixed size comes to 950 + 33 + 20 - 6 = 997 by 490 + 21 + 55 - 31 = 535.
    setFixedSize(pnlSkyMap->width() + vertScrollWidth + 20 - frameWidth,
                 pnlSkyMap->height() + mapControlsHeight + 55 - frameHeight);
    // The offsets cancel against the panel's own position, (33 - 33, 26 - 26), so the chart sits
    // at the panel's origin.
    imgSkyMap->move(pnlSkyMap->x() - vertScrollWidth, pnlSkyMap->y() - controlsHeight);
    imgTemp->move(imgSkyMap->pos());
    imgSkyMap->resize(942, 485);
    imgTemp->resize(imgSkyMap->size());
    // The chart panel sizes itself to its content, the chart, up to 973 x 571.
    pnlSkyMap->resize(std::min(imgSkyMap->x() + imgSkyMap->width(), 973),
                      std::min(imgSkyMap->y() + imgSkyMap->height(), 571));
    // The side strip takes the panel's final height, 485 with the sizes above.
    pnlVertScroll->setGeometry(0, controlsHeight, vertScrollWidth, pnlSkyMap->height());
    pnlStatusBars->setGeometry(0, height() - statusBarsHeight, width(), statusBarsHeight);
    pnlControls->resize(width(), controlsHeight);
    pnlMapControls->resize(width(), mapControlsHeight);

    // These scale factors are behind every pixel conversion, so they must be set before anything
    // is drawn. A chart 960 wide and 480 high gives 40 pixels per hour of RA, 2.6667 pixels per
    // degree of DEC and 0.375 degrees per pixel.
    RAPixPerHour = toDouble(extended(chartWidth()) / 24);
    DECPixPerDeg = toDouble(extended(chartHeight()) / 180);
    DECDegPerPix = toDouble(1 / extended(DECPixPerDeg));
    hide();
}

bool TfrmSkyMap::getNewAntAvailable() {
    // Read and clear: a second call returns false until another left click sets the flag again.
    const bool value = FNewAntAvailable;
    FNewAntAvailable = false;
    return value;
}

bool TfrmSkyMap::getNewStarAvailable() {
    const bool value = FNewStarAvailable;
    FNewStarAvailable = false;
    return value;
}

// Each star setter raises the new-star flag, so changing any one coordinate counts as a new star.
void TfrmSkyMap::setStarAz(float value) {
    FStarAz = value;
    FNewStarAvailable = true;
}

void TfrmSkyMap::setStarEl(float value) {
    FStarEl = value;
    FNewStarAvailable = true;
}

void TfrmSkyMap::setStarDEC(float value) {
    FStarDEC = value;
    FNewStarAvailable = true;
}

void TfrmSkyMap::setStarRa(float value) {
    FStarRA = value;
    FNewStarAvailable = true;
}

namespace {

// How far off the chart a pixel of a huge or undefined coordinate is put: beyond the reach
// of every mark drawn around a point (at most 70 pixels), so nothing of it shows.
constexpr int offChart = 10000;

// A pixel coordinate held within offChart of the chart's extent; NaN goes off the low side.
int pixelWithin(extended pixel, int extent) {
    // Written as a negated >= so that NaN, which fails every comparison, also lands here; with
    // extent 960, 20000 becomes 10960 below and -50000 becomes -10000.
    if (!(pixel >= -offChart)) return -offChart;
    if (pixel > extent + offChart) return extent + offChart;
    // Within these bounds the truncation fits an int.
    return static_cast<int>(pixel);
}

// Whole degrees toward zero for the zone's loops, saturated far beyond any angle that
// shows differently on the chart; NaN reads as 0.
std::int64_t wholeDegrees(extended deg) {
    constexpr extended limit = 1e15L;
    // NaN is the only value unequal to itself.
    if (!(deg == deg)) return 0;
    // 1e15 lies far inside the int64 range, so the cast after clamping cannot overflow.
    return static_cast<std::int64_t>(truncl(std::clamp(deg, -limit, limit)));
}

} // namespace

void TfrmSkyMap::RAToPix(float RA, int& PixX) const {
    // RA grows leftward from the right edge: at 40 pixels per hour, RA 6 gives 960 - 240 = 720.
    PixX = pixelWithin(chartWidth() - truncl(extended(RA) * RAPixPerHour), chartWidth());
}

void TfrmSkyMap::DECToPix(float DEC, int& PixY) const {
    // DEC 0 sits at mid-height and +90 at the top: with 480 rows and 2.6667 pixels per degree, DEC
    // 45 gives 240 - 120 = 120.
    PixY = pixelWithin(truncl(chartHeight() / 2 - extended(DEC) * DECPixPerDeg), chartHeight());
}

void TfrmSkyMap::PicCoorToRealCoor(int px, int py, float& RA, float& DEC) const {
    // Inverse of the two above: pixel 720, 120 gives RA (960 - 720) / 40 = 6 and DEC 90 - 120 ×
    // 0.375 = 45.
    RA = toSingle(extended(chartWidth() - px) / RAPixPerHour);
    DEC = toSingle(90 - py * extended(DECDegPerPix));
}


void TfrmSkyMap::btnCloseMapClick(QObject*) { frmSkyMap->closeForm(); }

void TfrmSkyMap::swSearchStatusChanged(QObject*) { FSearching = swSearch->checked(); }

// ---- Antenna coordinates ------------------------------------------------------------

float TfrmSkyMap::getAntHa() { return RAToHa(FAntRA, frmMount->Longitude()); }

// Uses FAntRA, which DrawAntenna sets, so it shows the antenna as last drawn rather than
// recomputing from the mount.
float TfrmSkyMap::getAntRA() { return toSingle(HaToRA(getAntHa(), frmMount->Longitude())); }

float TfrmSkyMap::getAntDEC() {
    // Unlike the RA, the DEC is computed fresh from the mount's pointing and location on each
    // call.
    float ra, dec;
    AzElToRaDec(toSingle(frmMount->getAzBlack()), toSingle(frmMount->getElBlack()), frmMount->Latitude(),
                frmMount->Longitude(), ra, dec);
    return dec;
}

// ---- Redraw -------------------------------------------------------------------------

QString NumberText(double value) {
    // Zero and magnitudes from 0.01 to 999999.99 get two decimals, rounded in cents and padded to
    // 6 characters: -3.14159 gives 314 cents, 3.14, -3.14 and then ' -3.14'.
    const long double v = value;
    const long double magnitude = fabsl(v);
    if (v == 0 || (magnitude >= 0.01L && magnitude <= 999999.99L)) {
        const auto cents = static_cast<long long>(roundl(magnitude * 100)); // halves away from zero
        QString text = QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
        if (v < 0 && cents != 0) text.prepend(u'-');
        return text.rightJustified(6, u' ');
    }
    // to_chars, unlike printf, writes a point whatever the C library's locale is.
    char buf[64];
    // Other values go scientific with five decimals: 1234567 becomes 1.23457e+06, uppercased to
    // 1.23457E+06, with a leading space in place of a plus sign.
    const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 5).ptr;
    QString text = QString::fromLatin1(buf, end - buf).toUpper();
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

void TfrmSkyMap::DrawSearchArea() {
    // Every ChartPoint and the sunrise start add to this counter, and the total for the whole
    // redraw is kept in chartPointsLastRedraw_.
    chartPoints_ = 0;
    // Refresh comes first, so the marks below land on the clean chart rather than on the previous
    // redraw.
    Refresh();
    DrawL4L5();
    DrawStar();
    DrawAntenna();
    DrawSunrise(frmMount->getElStart());

    // The zone outline: lower and upper edge, then the edges at AzStop and AzStart. After
    // one full turn an edge retraces its own points, so each stops there (361 points at
    // most), whatever width or limits were typed.
    constexpr std::int64_t fullTurn = 360;
    const std::int64_t azStart = wholeDegrees(frmMount->getAzStart());
    const std::int64_t azStop = wholeDegrees(frmMount->getAzStop());
    const float elStart = frmMount->getElStart();
    const float elStop = frmMount->getElStop();
    for (const float el : {elStart, elStop}) {
        JumpStart(ChartPoint(static_cast<float>(azStart), el));
        // With start 185 and stop 175 the edge has 11 points; with width 1000 (start 680, stop
        // -320) the floor becomes 680 - 360 = 320, for 361 points.
        const std::int64_t last = std::max(azStop, azStart - fullTurn);
        for (std::int64_t a = azStart; a >= last; --a) JumpTo(ChartPoint(static_cast<float>(a), el));
    }
    const std::int64_t eTop = wholeDegrees(elStop);
    // Elevation edges run down from El Stop to El Start: 90 to 20 gives 71 points, and a start
    // above the stop leaves the loop empty.
    const std::int64_t eLast = std::max(wholeDegrees(elStart), eTop - fullTurn);
    for (const std::int64_t az : {azStop, azStart}) {
        JumpStart(ChartPoint(static_cast<float>(az), elStop));
        for (std::int64_t e = eTop; e >= eLast; --e) JumpTo(ChartPoint(static_cast<float>(az), static_cast<float>(e)));
    }
    chartPointsLastRedraw_ = chartPoints_;
}

void TfrmSkyMap::Refresh() {
    canvas().draw(0, 0, imgTemp->picture());
    // Recomputes the star's Az/El from its RA/DEC for the mount's location before the lock test
    // uses them.
    RaDecToAzEl(FStarRA, FStarDEC, frmMount->Latitude(), frmMount->Longitude(), FStarAz, FStarEl);
    if (FSearching) {
        LockTest();
    } else {
        // Outside search the switch is forced off and the LED is shown off in silver.
        swSearch->setChecked(false);
        ledLocked->setColorOff(toolkit::clSilver);
        ledLocked->setChecked(false);
    }
    WriteStatusBars();
}

void TfrmSkyMap::LockTest() {
    const float tempAz = toSingle(frmMount->getAzBlack());
    const float tempEl = toSingle(frmMount->getElBlack());
    // Locking needs both axes within half the beam width: an HPBW of 5.37 gives 2.685, so an
    // antenna at Az 180, El 30 locks onto a star at 182, 31.
    const float HalfHPBW = toSingle(extended(frmMount->HPBW()) / 2);
    const bool AzLock = fabsl(extended(tempAz) - getStarAz()) < HalfHPBW;
    const bool ElLock = fabsl(extended(tempEl) - getStarEl()) < HalfHPBW;
    if (AzLock && ElLock) {
        FLocked = true;
        ledLocked->setColorOn(toolkit::clLime);
    } else {
        FLocked = false;
        ledLocked->setColorOn(toolkit::clYellow);
    }
    // The LED is lit in both cases; its colour, lime or yellow, carries the result.
    ledLocked->setChecked(true);
}

void TfrmSkyMap::WriteStatusBars() {
    // The number goes with its text, so that a panel too narrow rounds the value itself.
    auto show = [](widgets::StatusBar* bar, int panel, const char* label, double value) {
        bar->setPanelText(panel, QString::fromLatin1(label) + NumberText(value), value);
    };
    show(sbAnt, 0, "RA:  ", getAntRA());
    show(sbAnt, 1, "DEC: ", getAntDEC());
    show(sbAnt, 2, "AZ:  ", frmMount->Azimuth());
    show(sbAnt, 3, "EL:  ", frmMount->Elevation());
    show(sbAnt, 4, "Hr:  ", getAntHa());

    show(sbStar, 0, "RA:  ", FStarRA);
    show(sbStar, 1, "DEC: ", FStarDEC);
    // The star's Az/El are recomputed again before being shown, so these panels match the current
    // location even if Refresh did not run first.
    RaDecToAzEl(FStarRA, FStarDEC, frmMount->Latitude(), frmMount->Longitude(), FStarAz, FStarEl);
    show(sbStar, 2, "AZ:  ", getStarAz());
    show(sbStar, 3, "EL:  ", getStarEl());
    show(sbStar, 4, "Hr:  ", RAToHa(FStarRA, frmMount->Longitude()));
}

namespace {

// One sixth of a sidereal year, in seconds.
constexpr std::int64_t intsec60Deg = 5259691;

// Copies the date and time fields into a TTimeSet with hu set to 0; the milliseconds of the time
// are not carried over.
TEquatorialStarLoc sunAt(TDateTime when) {
    const TSystemTime st = toolkit::toSystemTime(when);
    TTimeSet date;
    date.yr = st.wYear;
    date.mo = st.wMonth;
    date.dy = st.wDay;
    date.hr = st.wHour;
    date.mi = st.wMinute;
    date.se = st.wSecond;
    date.hu = 0;
    return getSunPosition(date);
}

} // namespace

void TfrmSkyMap::DrawL4L5() {
    // Labels a solar position with text on a solid yellow brush at its chart pixel.
    auto label = [this](const TEquatorialStarLoc& sun, const QString& text) {
        toolkit::Canvas& c = canvas();
        c.setBrushColor(toolkit::clYellow);
        c.setBrushStyle(toolkit::BrushStyle::Solid);
        c.setPenColor(toolkit::clWhite);
        c.setPenWidth(1);
        c.setPenMode(toolkit::PenMode::White);
        int x, y;
        RAToPix(sun.RA, x);
        DECToPix(sun.DEC, y);
        c.textOut(x, y, text);
    };
    // 5259691 seconds times 1000 is 5259691000 milliseconds, beyond 32 bits, so the product is
    // taken in the constant's int64 type.
    const TDateTime dateL4 = toolkit::addMilliseconds(GetLocalDateTime(), intsec60Deg * 1000);
    const TEquatorialStarLoc l4 = sunAt(dateL4);
    // The L4 and L5 positions are kept in fields as well as drawn.
    FL4Ra = l4.RA;
    FL4DEC = l4.DEC;
    label(l4, QStringLiteral(" L4 "));

    const TDateTime dateL5 = toolkit::addMilliseconds(GetLocalDateTime(), -intsec60Deg * 1000);
    const TEquatorialStarLoc l5 = sunAt(dateL5);
    label(l5, QStringLiteral(" L5 "));
    FL5Ra = l5.RA;
    FL5DEC = l5.DEC;
}

QPoint TfrmSkyMap::ChartPoint(float Az, float El) {
    // Counted on every call, so chartPoints_ tallies the converted points of a redraw.
    ++chartPoints_;
    float ra, dec;
    AzElToRaDec(Az, El, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    int x, y;
    RAToPix(ra, x);
    DECToPix(dec, y);
    return {x, y};
}

void TfrmSkyMap::JumpStart(QPoint p) {
    canvas().moveTo(p.x(), p.y());
    // lastX is what JumpTo compares the next point with.
    lastX = p.x();
}

void TfrmSkyMap::JumpTo(QPoint p) {
    // A horizontal step of more than 100 pixels moves the pen without drawing, so a track that
    // wraps from one RA edge to the other leaves no line across the chart.
    if (std::abs(lastX - p.x()) > 100) canvas().moveTo(p.x(), p.y());
    else canvas().lineTo(p.x(), p.y());
    lastX = p.x();
}

void TfrmSkyMap::DrawSunrise(float ElMin) {
    float ra, dec;
    // Only the DEC of the zone's start corner is used; the RA is discarded.
    AzElToRaDec(frmMount->getAzStart(), frmMount->getElStart(), frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    ++chartPoints_;
    int x, y;
    // RA 0 maps to the right edge, x equal to the chart width, where the line starts.
    RAToPix(0, x);
    DECToPix(dec, y);
    canvas().moveTo(x, y);
    lastX = x;
    // Plots ElMin for azimuth values 941 down to 0, one point per degree.
    for (int a = 941; a >= 0; --a) JumpTo(ChartPoint(static_cast<float>(a), ElMin));
}

// ---- Markers and finders ------------------------------------------------------------

void TfrmSkyMap::DrawCross(toolkit::Canvas&, int X, int Y, QColor) {
    // Four arms from 2 to 7 pixels out on each axis, leaving a gap at the centre, drawn on the
    // form's canvas with its current pen.
    toolkit::Canvas& c = canvas();
    c.moveTo(X, Y - 2);
    c.lineTo(X, Y - 7);
    c.moveTo(X + 2, Y);
    c.lineTo(X + 7, Y);
    c.moveTo(X, Y + 2);
    c.lineTo(X, Y + 7);
    c.moveTo(X - 2, Y);
    c.lineTo(X - 7, Y);
}

namespace {
// White pen of width 1 in White pen mode, shared by DrawStar and DrawAntenna.
void whitePen(toolkit::Canvas& c) {
    c.setPenColor(toolkit::clWhite);
    c.setPenWidth(1);
    c.setPenMode(toolkit::PenMode::White);
}

void stroke(toolkit::Canvas& c, int x1, int y1, int x2, int y2) {
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}
} // namespace

void TfrmSkyMap::DrawStar() {
    int X, Y;
    RAToPix(FStarRA, X);
    DECToPix(FStarDEC, Y);
    toolkit::Canvas& c = canvas();
    whitePen(c);
    // Diagonal cross with a 2-pixel gap and 5-pixel arms.
    stroke(c, X - 2, Y - 2, X - 7, Y - 7);
    stroke(c, X + 2, Y + 2, X + 7, Y + 7);
    stroke(c, X - 2, Y + 2, X - 7, Y + 7);
    stroke(c, X + 2, Y - 2, X + 7, Y - 7);
}

void TfrmSkyMap::DrawAntenna() {
    toolkit::Canvas& c = canvas();
    whitePen(c);
    const float lat = frmMount->Latitude(), lon = frmMount->Longitude();
    float tRa, tDEC;
    AzElToRaDec(toSingle(frmMount->getAzBlack()), toSingle(frmMount->getElBlack()), lat, lon, tRa, tDEC);
    // FAntRA is set here as a side effect, and getAntRA and getAntHa later read it.
    FAntRA = tRa;
    int X, Y;
    RAToPix(FAntRA, X);
    DECToPix(tDEC, Y);
    DrawCross(c, X, Y, toolkit::clYellow);

    // The beam: one beam width either side on each axis, each point converted now.
    auto raPix = [&](extended az, extended el) {
        float ra, dec;
        AzElToRaDec(toSingle(az), toSingle(el), frmMount->Latitude(), frmMount->Longitude(), ra, dec);
        int px;
        RAToPix(ra, px);
        return px;
    };
    auto decPix = [&](extended az, extended el) {
        float ra, dec;
        AzElToRaDec(toSingle(az), toSingle(el), frmMount->Latitude(), frmMount->Longitude(), ra, dec);
        int py;
        DECToPix(dec, py);
        return py;
    };
    const int BWX1 = raPix(extended(frmMount->getAzBlack()) - frmMount->HPBW(), frmMount->getElBlack());
    const int BWY1 = decPix(frmMount->getAzBlack(), extended(frmMount->getElBlack()) - frmMount->HPBW());
    const int BWX2 = raPix(extended(frmMount->getAzBlack()) + frmMount->HPBW(), frmMount->getElBlack());
    const int BWY2 = decPix(frmMount->getAzBlack(), extended(frmMount->getElBlack()) + frmMount->HPBW());
    // Min and max put the corners in order, since RA pixels run right to left and a higher
    // elevation can map to a smaller row.
    const int AX1 = std::min(BWX1, BWX2), AX2 = std::max(BWX1, BWX2);
    const int AY1 = std::min(BWY1, BWY2), AY2 = std::max(BWY1, BWY2);
    c.arc(AX1, AY1, AX2, AY2, AX1, AY1, AX1, AY1);
}

void TfrmSkyMap::btnFindStarClick(QObject*) {
    int X, Y;
    RAToPix(FStarRA, X);
    DECToPix(FStarDEC, Y);
    toolkit::Canvas& c = canvas();
    c.setPenColor(toolkit::clYellow);
    // Yellow diagonals from 10 to 50 pixels out point at the star; the pen goes back to white
    // before DrawStar redraws its mark.
    stroke(c, X - 10, Y - 10, X - 50, Y - 50);
    stroke(c, X + 10, Y + 10, X + 50, Y + 50);
    stroke(c, X + 10, Y - 10, X + 50, Y - 50);
    stroke(c, X - 10, Y + 10, X - 50, Y + 50);
    c.setPenColor(toolkit::clWhite);
    DrawStar();
}

void TfrmSkyMap::btnFindAntClick(QObject*) {
    float tRa, tDEC;
    AzElToRaDec(toSingle(frmMount->getAzBlack()), toSingle(frmMount->getElBlack()), frmMount->Latitude(),
                frmMount->Longitude(), tRa, tDEC);
    int X, Y;
    RAToPix(tRa, X);
    DECToPix(tDEC, Y);
    toolkit::Canvas& c = canvas();
    c.setPenColor(toolkit::clYellow);
    // Straight arms from 20 to 70 pixels, the farthest reach of any mark, which is the distance
    // offChart stays clear of.
    stroke(c, X, Y - 20, X, Y - 70);
    stroke(c, X + 20, Y, X + 70, Y);
    stroke(c, X, Y + 20, X, Y + 70);
    stroke(c, X - 20, Y, X - 70, Y);
    c.setPenColor(toolkit::clWhite);
    DrawStar();
}

// ---- Pointer ------------------------------------------------------------------------

void TfrmSkyMap::imgSkyMapMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    float RA, DEC;
    PicCoorToRealCoor(X, Y, RA, DEC);
    // Clamped before conversion: row 0 would give DEC 90, which is held to 88.99.
    if (RA > 23.99L) RA = 23.99f;
    if (RA < -23.99L) RA = -23.99f;
    if (DEC < -88.99L) DEC = -88.99f;
    if (DEC > 88.99L) DEC = 88.99f;
    const float lon = frmMount->Longitude();
    float Azdeg, Eldeg;
    RaDecToAzEl(RA, DEC, frmMount->Latitude(), lon, Azdeg, Eldeg);
    auto text = [](const char* prefix, const std::string& value) {
        return QString::fromLatin1(prefix) + QString::fromStdString(value);
    };
    statusControls->setPanelText(0, text("RA:", HrsToSex(RA)));
    // Kept for the mount window, whose getNewAntennaAzElAvailable takes them after a left click.
    FMouseAz = Azdeg;
    FMouseEl = Eldeg;
    statusControls->setPanelText(1, text("DEC:", DegsToSex(DEC)));
    statusControls->setPanelText(2, text("AZ:", DegsToSex(Azdeg)));
    statusControls->setPanelText(3, text("EL:", DegsToSex(Eldeg)));
    statusControls->setPanelText(4, text("HA:", DegsToSex(RAToHa(RA, lon))));
    statusControls->setPanelText(5, QStringLiteral("pixX:") + QString::number(X));
    statusControls->setPanelText(6, QStringLiteral("pixY:") + QString::number(Y));
}

void TfrmSkyMap::imgSkyMapMouseDown(QObject*, widgets::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
    switch (Button) {
    // A right click sets a new star: DEC then RA, each raising the new-star flag, then its Az/El
    // for the current location, and draws its mark without a Refresh.
    case widgets::MouseButton::Right: {
        float MouseRA, MouseDEC;
        PicCoorToRealCoor(X, Y, MouseRA, MouseDEC);
        setStarDEC(MouseDEC);
        setStarRa(MouseRA);
        RaDecToAzEl(StarRa(), StarDEC(), frmMount->Latitude(), frmMount->Longitude(), FStarAz, FStarEl);
        DrawStar();
        FNewStarAvailable = true;
        break;
    }
    case widgets::MouseButton::Left:
        // A left click redraws the antenna from the mount's pointing and flags a new position; the
        // position the mount takes over is the last mouse-move Az/El.
        DrawAntenna();
        FNewAntAvailable = true;
        break;
    case widgets::MouseButton::Middle:
        break;
    }
}
