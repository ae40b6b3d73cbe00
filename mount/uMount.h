#pragma once
// The antenna mount window: the observer's location, the antenna's parameters, its
// azimuth zone, elevation range and pointing.

#include <QGroupBox>
#include <QLabel>

#include "Form.h"
#include "NumericSpin.h"

// The default location (grid square DM12jw), handed on as single-precision values.
inline constexpr float CLongitude = -117.1490099f;
inline constexpr float CLatitude = 32.569866f;

class TfrmMount : public toolkit::Form {
    Q_OBJECT
public:
    explicit TfrmMount(QWidget* owner);

    // Components of the stored layout.
    QGroupBox* gbMount = nullptr;
    widgets::NumericSpin* nsLongitude = nullptr;
    widgets::NumericSpin* nsLatitude = nullptr;
    QLabel* lblLongitude = nullptr;
    QLabel* lblLatitude = nullptr;

    // Properties.
    float Longitude() const { return FLongitude; }
    void setLongitude(float value);
    float Latitude() const { return FLatitude; }
    void setLatitude(float value);

    // Handlers.
    void FormCreate(QObject* Sender);
    void nsLongitudeValueChanged(QObject* Sender);
    void nsLatitudeValueChanged(QObject* Sender);

protected:
    void loadLayout() override;

private:
    float FLongitude = 0;
    float FLatitude = 0;
};

extern TfrmMount* frmMount;
