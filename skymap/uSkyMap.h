#pragma once
// The sky map window: the whole-sky chart with its overlays, the star it shares with the
// clock window, the antenna target picked on it, and the search switch.

#include <QLabel>
#include <QPushButton>

#include "Form.h"
#include "ImageControl.h"
#include "Led.h"
#include "StatusBar.h"
#include "ToggleSwitch.h"

class TfrmSkyMap : public toolkit::Form {
    Q_OBJECT
public:
    explicit TfrmSkyMap(QWidget* owner);

    // Components of the stored layout.
    QWidget* pnlSkyMap = nullptr;
    widgets::ImageControl* imgTemp = nullptr;
    widgets::ImageControl* imgSkyMap = nullptr;
    QWidget* pnlVertScroll = nullptr;
    QWidget* pnlControls = nullptr;
    QWidget* pnlMapControls = nullptr;
    QPushButton* btnCloseMap = nullptr;
    widgets::StatusBar* statusControls = nullptr;
    QPushButton* btnFindStar = nullptr;
    QPushButton* btnFindAnt = nullptr;
    QWidget* pnlStatusBars = nullptr;
    widgets::StatusBar* sbAnt = nullptr;
    widgets::StatusBar* sbStar = nullptr;
    QLabel* lblAnt = nullptr;
    QLabel* lblStar = nullptr;
    widgets::Led* ledLocked = nullptr;
    widgets::ToggleSwitch* swSearch = nullptr;

    // Properties.
    bool Locked() const { return FLocked; }
    float MouseAz() const { return FMouseAz; }
    float MouseEl() const { return FMouseEl; }
    float getAntRA();
    float getAntDEC();
    float getAntHa();
    float AntennaRa() { return getAntRA(); }
    float AntennaDEC() { return getAntDEC(); }
    float AntennaHa() { return getAntHa(); }
    bool getNewAntAvailable();
    bool getNewStarAvailable();
    float StarRa() const { return FStarRA; }
    float StarDEC() const { return FStarDEC; }
    float getStarAz() const { return FStarAz; }
    float getStarEl() const { return FStarEl; }
    void setStarAz(float value);
    void setStarEl(float value);
    void setStarDEC(float value);
    void setStarRa(float value);
    float L4Ra() const { return FL4Ra; }
    float L4DEC() const { return FL4DEC; }
    float L5Ra() const { return FL5Ra; }
    float L5DEC() const { return FL5DEC; }
    bool Searching() const { return FSearching; }

    // The mapping between chart pixels and right ascension / declination.
    void RAToPix(float RA, int& PixX) const;
    void DECToPix(float DEC, int& PixY) const;
    void PicCoorToRealCoor(int px, int py, float& RA, float& DEC) const;

    // The full redraw and its parts.
    void DrawSearchArea();
    void Refresh();
    void DrawL4L5();
    void DrawSunrise(float ElMin);

    // Markers and finders.
    void DrawCross(toolkit::Canvas& Canvas, int X, int Y, QColor Color);
    void DrawStar();
    void DrawAntenna();

    // The chart pixel of an azimuth and elevation now.
    QPoint ChartPoint(float Az, float El);
    // Polylines by the jump rule: a step of more than 100 columns is not drawn, so a
    // line that leaves the chart at one side and comes back at the other does not
    // cross the picture.
    void JumpStart(QPoint p);
    void JumpTo(QPoint p);
    // How many chart points the last full redraw converted.
    int chartPointsInLastRedraw() const { return chartPointsLastRedraw_; }

    // Handlers.
    void FormCreate(QObject* Sender);
    void btnCloseMapClick(QObject* Sender);
    void swSearchStatusChanged(QObject* Sender);
    void btnFindStarClick(QObject* Sender);
    void btnFindAntClick(QObject* Sender);
    void imgSkyMapMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void imgSkyMapMouseDown(QObject* Sender, widgets::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void loadLayout() override;

private:
    void LockTest();
    void WriteStatusBars();

    int chartWidth() const { return imgSkyMap->width(); }
    int chartHeight() const { return imgSkyMap->height(); }
    toolkit::Canvas& canvas() { return imgSkyMap->canvas(); }

    int lastX = 0;
    int chartPoints_ = 0;
    int chartPointsLastRedraw_ = 0;

    double RAPixPerHour = 0;
    double DECPixPerDeg = 0;
    double DECDegPerPix = 0;
    bool FNewAntAvailable = false;
    float FAntRA = 0;
    bool FNewStarAvailable = false;
    float FStarDEC = 0;
    float FStarRA = 0;
    bool FLocked = false;
    float FL4Ra = 0, FL5Ra = 0, FL4DEC = 0, FL5DEC = 0;
    float FMouseAz = 0, FMouseEl = 0;
    float FStarAz = 0, FStarEl = 0;
    bool FSearching = false;
};

extern TfrmSkyMap* frmSkyMap;

// The status bars' number text: fixed point with two decimals, at least six characters,
// for 0 and magnitudes from 0.01 to 999999.99; otherwise scientific with six digits.
QString NumberText(double value);
