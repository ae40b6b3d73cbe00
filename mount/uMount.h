#pragma once
// The antenna mount window: the observer's location, the antenna's parameters, its
// azimuth zone, elevation range and pointing.

#include <memory>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AngularGauge.h"
#include "Form.h"
#include "GaugeHand.h"
#include "LinearGauge.h"
#include "NumericEdit.h"
#include "NumericSpin.h"
#include "RadioGroup.h"
#include "registry/Registry.h"
#include "SpinButton.h"
#include "uKOVACommon.h"

// The default location (grid square DM12jw), handed on as single-precision values.
inline constexpr float CLongitude = -117.1490099f;
inline constexpr float CLatitude = 32.569866f;

// The mount window's settings key below HKEY_CURRENT_USER.
inline constexpr const char* KOVANetMountKey = "\\SOFTWARE\\KOVA Net\\Mount";

class TfrmMount : public toolkit::Form {
    Q_OBJECT
public:
    explicit TfrmMount(QWidget* owner);

    // Components of the stored layout: the Mount group.
    QGroupBox* gbMount = nullptr;
    QLineEdit* edGridSquare = nullptr;
    widgets::NumericSpin* nsLongitude = nullptr;
    widgets::NumericSpin* nsLatitude = nullptr;
    widgets::NumericSpin* nsOpFreq = nullptr;
    QLabel* lblHPBW = nullptr;
    widgets::NumericSpin* nsDishDia = nullptr;
    widgets::RadioGroup* rgMount = nullptr;
    QPushButton* btnReset = nullptr;
    // The pointing half.
    widgets::AngularGauge* gZone = nullptr;
    widgets::GaugeHand* ndlZone = nullptr;
    QLabel* lblZoneCenter = nullptr;
    widgets::NumericEdit* neZoneCenter = nullptr;
    widgets::SpinButton* spinZoneCenter = nullptr;
    QLabel* lblZoneWidth = nullptr;
    widgets::NumericSpin* nsZoneWidth = nullptr;
    widgets::LinearGauge* gElMinMax = nullptr;
    widgets::GaugeHand* ndlElStop = nullptr;
    widgets::GaugeHand* ndlElStart = nullptr;
    QLabel* lblElStart = nullptr;
    widgets::NumericSpin* nsElStart = nullptr;
    QLabel* lblElStop = nullptr;
    widgets::NumericSpin* nsElStop = nullptr;

    // The mount type chosen in the radio group; shown and stored, used by nothing else.
    TMount Mount = mtDrift;

    // Properties.
    float HPBW() { return getHPBW(); }
    float getHPBW();
    float OpFreq() const { return FOpFreq; }
    float Longitude() const { return FLongitude; }
    void setLongitude(float value);
    float Latitude() const { return FLatitude; }
    void setLatitude(float value);
    float Azimuth() const { return FAzimuth; }
    void setAzimuth(float value);
    float Elevation() const { return FElevation; }
    void setElevation(float value);
    QString getGridSquare() const;
    float getAzStop() const;
    float getAzStart() const;
    float getElStop() const;
    float getElStart() const;
    bool getNewAntennaAzElAvailable();
    double getElBlack() const;
    void setElBlack(double value);
    double getAzBlack() const;
    void setAzBlack(double value);

    // Handlers.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void btnResetClick(QObject* Sender);
    void rgMountClick(QObject* Sender);
    void nsLongitudeValueChanged(QObject* Sender);
    void nsLatitudeValueChanged(QObject* Sender);
    void ndlZoneChange(QObject* Sender, double AValue, double AMin, double AMax);
    void spinZoneCenterTopClick(QObject* Sender);
    void spinZoneCenterBottomClick(QObject* Sender);
    void nsZoneWidthValueChanged(QObject* Sender);
    void nsElStartValueChanged(QObject* Sender);
    void nsElStopValueChanged(QObject* Sender);
    void ndlElStartChange(QObject* Sender, double AValue, double AMin, double AMax);
    void ndlElStopChange(QObject* Sender, double AValue, double AMin, double AMax);

protected:
    void loadLayout() override;

private:
    void buildMountGroup();
    void buildPointing();

    float FHPBW = 0;
    float FOpFreq = 0;
    float FLongitude = 0;
    float FLatitude = 0;
    float FAzimuth = 0;
    float FElevation = 0;
    float FElStart = 0;
    float FElStop = 0;
    float FAzStart = 0;
    float FAzStop = 0;
    // The registry access of the creation and close handlers, only while they run.
    toolkit::Registry* KOVANetReg = nullptr;
    // True while the creation handler writes the stored upper elevation limit.
    bool ReadingElStop = false;
};

extern TfrmMount* frmMount;
