#include "uSkyMap.h"

#include <cmath>

#include "Colors.h"
#include "FloatMath.h"
#include "Hints.h"
#include "uMount.h"
#include "uTime.h"

using toolkit::extended;
using toolkit::toDouble;
using toolkit::toSingle;

TfrmSkyMap* frmSkyMap = nullptr;

TfrmSkyMap::TfrmSkyMap(QWidget* owner) : Form(owner) {}

void TfrmSkyMap::loadLayout() {
    setWindowFlag(Qt::Tool);
    setCaption(QStringLiteral("S K Y   M A P"));
    move(920, 0);
    setClientSize(978, 623);
    setInitiallyVisible(false);

    pnlVertScroll = new QWidget(this);
    pnlVertScroll->setObjectName("pnlVertScroll");
    pnlControls = new QWidget(this);
    pnlControls->setObjectName("pnlControls");
    pnlMapControls = new QFrame(pnlControls);
    pnlMapControls->setObjectName("pnlMapControls");
    static_cast<QFrame*>(pnlMapControls)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlSkyMap = new QWidget(this);
    pnlSkyMap->setObjectName("pnlSkyMap");
    pnlSkyMap->setAutoFillBackground(true);
    pnlStatusBars = new QWidget(this);
    pnlStatusBars->setObjectName("pnlStatusBars");

    btnCloseMap = new QPushButton(QStringLiteral(" Close Map"), pnlMapControls);
    btnCloseMap->setGeometry(7, 2, 58, 17);
    toolkit::setHint(btnCloseMap, QStringLiteral("Close Map|Close this picture"));
    connect(btnCloseMap, &QPushButton::clicked, this, [this] { toolkit::guarded([this] { btnCloseMapClick(btnCloseMap); }); });

    statusControls = new widgets::StatusBar(pnlMapControls);
    statusControls->setGeometry(328, 3, 633, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:", "HA:"}) statusControls->addPanel(QString::fromLatin1(t), 100);
    statusControls->addPanel(QString(), 50);
    statusControls->addPanel(QString(), 50);
    toolkit::setHint(statusControls, QStringLiteral("Mouse|Current mouse position"));

    btnFindStar = new QPushButton(QStringLiteral(" "), pnlVertScroll);
    btnFindStar->setGeometry(3, 129, 25, 25);
    toolkit::setHint(btnFindStar, QStringLiteral("Star|Current Star Finder"));
    btnFindAnt = new QPushButton(QStringLiteral(" "), pnlVertScroll);
    btnFindAnt->setGeometry(3, 153, 25, 25);
    toolkit::setHint(btnFindAnt, QStringLiteral("Antenna|Current Antenna Finder"));

    sbAnt = new widgets::StatusBar(pnlStatusBars);
    sbAnt->setGeometry(97, 6, 360, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:", "Hr:"}) sbAnt->addPanel(QString::fromLatin1(t), 70);
    toolkit::setHint(sbAnt, QStringLiteral("Antenna|Current antenna position"));
    sbStar = new widgets::StatusBar(pnlStatusBars);
    sbStar->setGeometry(608, 6, 353, 17);
    for (const char* t : {"RA:", "DEC:", "Az:", "El:"}) sbStar->addPanel(QString::fromLatin1(t), 70);
    sbStar->addPanel(QStringLiteral("Hr:"), 50);
    toolkit::setHint(sbStar, QStringLiteral("Star|Current Star position"));
    lblAnt = new QLabel(QStringLiteral("Ant Pos (Left Clk)"), pnlStatusBars);
    lblAnt->move(8, 8);
    lblStar = new QLabel(QStringLiteral("Star Pos (Right Clk)"), pnlStatusBars);
    lblStar->move(496, 8);

    ledLocked = new widgets::Led(pnlVertScroll);
    ledLocked->setGeometry(8, 200, 73, 33);
    ledLocked->setChecked(false);
    ledLocked->setFlashing(false);

    swSearch = new widgets::ToggleSwitch(pnlVertScroll);
    swSearch->setGeometry(3, 263, 25, 57);
    swSearch->setTexts(QStringLiteral("1"), QStringLiteral("0"));
    swSearch->setChecked(false);
    swSearch->onStatusChanged = [this](QObject* s) { swSearchStatusChanged(s); };

    onCreate = [this](QObject* s) { FormCreate(s); };
}

void TfrmSkyMap::FormCreate(QObject*) {
    constexpr int vertScrollWidth = 33, controlsHeight = 26, mapControlsHeight = 21, statusBarsHeight = 24;
    pnlControls->setGeometry(0, 0, 978, controlsHeight);
    pnlMapControls->setGeometry(0, 0, 978, mapControlsHeight);

    pnlSkyMap->move(vertScrollWidth, controlsHeight);
    pnlSkyMap->resize(950, 490);
    resize(pnlSkyMap->width() + vertScrollWidth + 20, pnlSkyMap->height() + mapControlsHeight + 55);
    pnlVertScroll->setGeometry(0, controlsHeight, vertScrollWidth, pnlSkyMap->height());
    pnlStatusBars->setGeometry(0, height() - statusBarsHeight, width(), statusBarsHeight);
    pnlControls->resize(width(), controlsHeight);
    pnlMapControls->resize(width(), mapControlsHeight);

    RAPixPerHour = toDouble(extended(chartWidth()) / 24);
    DECPixPerDeg = toDouble(extended(chartHeight()) / 180);
    DECDegPerPix = toDouble(1 / extended(DECPixPerDeg));
    hide();
}

bool TfrmSkyMap::getNewAntAvailable() {
    const bool value = FNewAntAvailable;
    FNewAntAvailable = false;
    return value;
}

bool TfrmSkyMap::getNewStarAvailable() {
    const bool value = FNewStarAvailable;
    FNewStarAvailable = false;
    return value;
}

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

void TfrmSkyMap::RAToPix(float RA, int& PixX) const {
    PixX = chartWidth() - static_cast<int>(truncl(extended(RA) * RAPixPerHour));
}

void TfrmSkyMap::DECToPix(float DEC, int& PixY) const {
    PixY = static_cast<int>(truncl(chartHeight() / 2 - extended(DEC) * DECPixPerDeg));
}

void TfrmSkyMap::PicCoorToRealCoor(int px, int py, float& RA, float& DEC) const {
    RA = toSingle(extended(chartWidth() - px) / RAPixPerHour);
    DEC = toSingle(90 - py * extended(DECDegPerPix));
}

void TfrmSkyMap::Refresh() {
    RaDecToAzEl(FStarRA, FStarDEC, frmMount->Latitude(), frmMount->Longitude(), FStarAz, FStarEl);
}

void TfrmSkyMap::DrawSearchArea() { Refresh(); }

void TfrmSkyMap::btnCloseMapClick(QObject*) { frmSkyMap->closeForm(); }

void TfrmSkyMap::swSearchStatusChanged(QObject*) { FSearching = swSearch->checked(); }
