/*
 * Declares the clock window as a toolkit::Form whose widgets, menu actions and two timers are
 * public pointers that start null until the layout is built. Handlers all take the sender as a
 * QObject*, so they can be bound to widget callbacks. Star-finder coordinates live in four private
 * floats that private setters write and public const getters read, and the hint flag is read back
 * through savedHints. The global frmClock gives other files one shared instance.
 */
#pragma once
// The clock window, the program's main window: local time, Julian date, UTC, Greenwich
// and local sidereal time, the star finder, and the Start/Stop control.

#include <memory>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "Form.h"
#include "Gradient.h"
#include "Led.h"
#include "LocalTimeClock.h"
#include "NumLab.h"
#include "NumericEdit.h"
#include "NumericSpin.h"
#include "registry/Registry.h"
#include "SpeedButton.h"
#include "StatusBar.h"
#include "Timer.h"

// The clock window's settings key below HKEY_CURRENT_USER.
inline constexpr const char* KOVANetClockKey = "\\SOFTWARE\\KOVA Net\\Clock";

// Q_OBJECT gives the class Qt's meta-object data, so the header has to go through moc.
class TfrmClock : public toolkit::Form {
    Q_OBJECT
public:
    explicit TfrmClock(QWidget* owner);
    // Declared override, so toolkit::Form's destructor is virtual and deleting the form through a
    // base pointer runs this one.
    ~TfrmClock() override;

    // Components of the stored layout.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* mnuConfig = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuMount = nullptr;
    QAction* mnuSkyMap = nullptr;
    QAction* N1 = nullptr;
    QAction* HelpUsing1 = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuHints = nullptr;
    QWidget* clientArea = nullptr;
    widgets::Gradient* AbGradient1 = nullptr;
    QGroupBox* grpYearDay = nullptr;
    widgets::LocalTimeClock* abclockLocalTime = nullptr;
    QLabel* lblDayLight = nullptr;
    QGroupBox* grpTime = nullptr;
    widgets::NumLab* numlabJulian = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* meUTC = nullptr;
    QLabel* lblGSTOut = nullptr;
    QLineEdit* meGST = nullptr;
    QWidget* pnlStartClock = nullptr;
    widgets::SpeedButton* btnStart = nullptr;
    widgets::Led* ledRunning = nullptr;
    QGroupBox* grpStarFinder = nullptr;
    widgets::Gradient* gradientStarFinder = nullptr;
    widgets::NumLab* nlStarDEC = nullptr;
    widgets::NumLab* nlStarRa = nullptr;
    widgets::NumericSpin* nsStarDEC = nullptr;
    widgets::NumericSpin* nsStarRA = nullptr;
    QWidget* pnlAzEl = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    widgets::NumericSpin* nsStarAz = nullptr;
    widgets::NumericSpin* nsStarEl = nullptr;
    QGroupBox* gbObserver = nullptr;
    QLabel* lblLongitude = nullptr;
    QLabel* lblLatitude = nullptr;
    QLabel* lblLST = nullptr;
    QLineEdit* meLST = nullptr;
    widgets::NumericEdit* neLongitude = nullptr;
    widgets::NumericEdit* neLatitude = nullptr;
    QToolButton* btnMount = nullptr;
    QToolButton* btnSkyMap = nullptr;
    widgets::StatusBar* sbStatus = nullptr;
    toolkit::Timer* tmrRefresh = nullptr;
    toolkit::Timer* tmrSearch = nullptr;

    // Handlers.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void btnMountClick(QObject* Sender);
    void btnSkyMapClick(QObject* Sender);
    void mnuSkyMapClick(QObject* Sender);
    void tmrRefreshTimer(QObject* Sender);
    void btnStartClick(QObject* Sender);
    void nsStarDECChange(QObject* Sender);
    void nsStarRAChange(QObject* Sender);
    void nsStarRAValueChanged(QObject* Sender);
    void nsStarAzValueChanged(QObject* Sender);
    void nsStarElValueChanged(QObject* Sender);
    void FormActivate(QObject* Sender);
    void mnuHintsClick(QObject* Sender);
    void tmrSearchTimer(QObject* Sender);
    void HelpUsing1Click(QObject* Sender);
    void mnuAboutClick(QObject* Sender);
    void mnuExitClick(QObject* Sender);

    // Read access for the program's own checks.
    float StarAz() const { return FStarAz; }
    float StarEl() const { return FStarEl; }
    float StarDEC() const { return FStarDEC; }
    float StarRa() const { return FStarRa; }
    bool savedHints() const { return Hints; }

protected:
    // Layout hook of toolkit::Form, overridden here as TfrmMount and TfrmSkyMap override theirs to
    // build their widgets.
    void loadLayout() override;

private:
    // Write side of the four star fields whose getters are public above: callers outside the class
    // can read the coordinates but not set them.
    void setStarRa(float value);
    void setStarDEC(float value);
    void setStarAz(float value);
    void setStarEl(float value);

    void DisplayHint(QObject* Sender);
    void buildMenu();
    void assignHints();
    void buildTimeGroups();
    void buildStarFinder();
    void buildObserver();

    float FStarAz = 0;
    float FStarEl = 0;
    float FStarDEC = 0;
    float FStarRa = 0;
    bool Hints = false;
    // The registry access of the creation and close handlers, only while they run.
    toolkit::Registry* KOVANetReg = nullptr;
};

// Declared extern, so every file that includes this header refers to one pointer rather than each
// getting its own.
extern TfrmClock* frmClock;
