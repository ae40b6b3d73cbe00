/*
 * Main clock window: builds its menu and widgets in code, restores the saved star and window
 * settings at creation, and saves them at close. A one-second refresh timer updates the Julian
 * date, UTC, Greenwich and local sidereal times. The same tick mirrors the mount form's latitude
 * and longitude and pulls any new star from the sky map into the star setters. Those setters keep
 * the FStar fields, the spin boxes and the sky map in step, while az/el edits are converted back
 * to RA/DEC for the sky map. A 100 ms search timer, which follows the sky map's search switch,
 * steps the mount's markers one degree at a time toward the star's az/el.
 */
#include "uClock.h"

#include <cmath>

#include <QToolButton>

#include "Application.h"
#include "Colors.h"
#include "ErrorHandler.h"
#include "FloatMath.h"
#include "Fonts.h"
#include "Formatting.h"
#include "GlyphButton.h"
#include "Hints.h"
#include "Label.h"
#include "MessageBox.h"
#include "uAbout.h"
#include "uMount.h"
#include "uSkyMap.h"
#include "uTime.h"

using toolkit::label;
using toolkit::requireFinite;
using toolkit::toSingle;

TfrmClock* frmClock = nullptr;

namespace {

// The fixed height of 21 matches the spin boxes and numeric edits on the same rows.
QLineEdit* textBox(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(left, top, width, 21);
    return e;
}

// Shared spin box setup: a fixed 84 x 21 size and a repeat interval of 100. The pattern, step and
// start delay vary per box, e.g. 1.0 and 500 for DEC against 0.1 and 0 for RA.
widgets::NumericSpin* starSpin(QWidget* parent, const char* pattern, int left, int top, double increment,
                               int startDelay) {
    auto* s = new widgets::NumericSpin(parent);
    s->setGeometry(left, top, 84, 21);
    s->setFormatStr(QString::fromLatin1(pattern));
    s->setIncrement(increment);
    s->setStartDelay(startDelay);
    s->setInterval(100);
    return s;
}

// Binds a button's click to a handler, as an entry point from the event loop.
template <class Button, class Handler>
void onClicked(Button* button, Handler handler) {
    // The connection's context object is the button itself, so the connection goes away with the
    // button; the handler is captured by value.
    QObject::connect(button, &Button::clicked, button, [button, handler] { toolkit::guarded([&] { handler(button); }); });
}

// Same as onClicked for menu actions: the action itself is passed as the sender.
void onTriggered(QAction* action, std::function<void(QObject*)> handler) {
    QObject::connect(action, &QAction::triggered, action, [action, handler] { toolkit::guarded([&] { handler(action); }); });
}

} // namespace

TfrmClock::TfrmClock(QWidget* owner) : Form(owner) {}

// The application's hint handler is this window's: it must not outlive it.
TfrmClock::~TfrmClock() { toolkit::HintManager::instance().onHint = nullptr; }

void TfrmClock::loadLayout() {
    setCaption(QStringLiteral("KOVA Net Astronomical Clock"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(toolkit::standardFont());
    move(40, 21);
    setInitiallyVisible(true);

    // The menu is built first because its height offsets the client area, and the fixed window
    // height is 288 plus that menu height.
    buildMenu();
    const int menuHeight = MainMenu1->sizeHint().height();
    clientArea = new QWidget(this);
    clientArea->setGeometry(0, menuHeight, 445, 288);
    setFixedSize(445, 288 + menuHeight);

    // The gradient stops at 269, where the status bar begins.
    AbGradient1 = new widgets::Gradient(clientArea);
    AbGradient1->setGeometry(0, 0, 445, 269);
    AbGradient1->setColors(toolkit::clSkyBlue, toolkit::clCream);

    // These create every widget that assignHints and the event handlers refer to, so they must run
    // before assignHints below.
    buildTimeGroups();
    buildStarFinder();
    buildObserver();

    // A caption with a 16 x 16 picture.
    auto glyphButton = [this](const QString& caption, const QString& glyph, int top, const char* hint) {
        auto* b = new widgets::GlyphButton(clientArea);
        b->setText(caption);
        b->setIcon(QIcon(glyph));
        b->setGeometry(381, top, 56, 41);
        toolkit::setHint(b, QString::fromLatin1(hint));
        return b;
    };
    // Hint strings take the form "short|long"; DisplayHint shows only the status part of the
    // current hint in the status bar.
    btnMount = glyphButton(QStringLiteral("Mount"), QStringLiteral(":/glyph_mount.png"), 16,
                           "Open Antenna|Set antenna pointing angles");
    btnSkyMap = glyphButton(QStringLiteral("Sky Map"), QStringLiteral(":/glyph_skymap.png"), 63,
                            "Open Sky Map|See where your pointing");
    onClicked(btnMount, [this](QObject* s) { btnMountClick(s); });
    onClicked(btnSkyMap, [this](QObject* s) { btnSkyMapClick(s); });

    // Panel 1 ("Hints:") receives the on/off message from mnuHintsClick, and panel 2 receives the
    // current hint from DisplayHint.
    sbStatus = new widgets::StatusBar(clientArea);
    sbStatus->setGeometry(0, 269, 445, 19);
    sbStatus->addPanel(QStringLiteral("Status:"), 50);
    sbStatus->addPanel(QStringLiteral("Hints:"), 100);
    sbStatus->addPanel(QStringLiteral("LongHints"), 150);

    // Both timers are created here but started elsewhere. tmrRefresh starts in FormCreate and on
    // the Start button. tmrSearch is switched on each refresh tick while the sky map's search
    // switch is on.
    tmrRefresh = new toolkit::Timer(this, 1000);
    tmrRefresh->onTimer = [this](QObject* s) { tmrRefreshTimer(s); };
    tmrSearch = new toolkit::Timer(this, 100);
    tmrSearch->onTimer = [this](QObject* s) { tmrSearchTimer(s); };

    assignHints();

    // The create, close and activate events run the handlers below once the layout exists.
    onCreate = [this](QObject* s) { FormCreate(s); };
    onClose = [this](QObject* s) { FormClose(s); };
    onActivate = [this](QObject* s) { FormActivate(s); };
}

// Hints are first switched on for the form and its main containers, and then each widget and menu
// action gets its text.
void TfrmClock::assignHints() {
    using toolkit::setHint;
    toolkit::setShowHint(this, true);
    for (QWidget* own : std::initializer_list<QWidget*>{grpYearDay, grpTime, btnStart, gbObserver, btnMount, btnSkyMap})
        toolkit::setShowHint(own, true);

    setHint(grpYearDay, QStringLiteral("Time | From your computer clock"));
    setHint(lblDayLight, QStringLiteral("Daylight or Standard | From your cmputer clock settings"));
    setHint(grpTime, QStringLiteral("Greenwitch| Times at the prime meridian "));
    setHint(numlabJulian, QStringLiteral("Julian | Julian Date & Time"));
    setHint(lblGSTOut, QStringLiteral("Greenwich Sidereal Time"));
    setHint(lbl2, QStringLiteral("Coordinated Universal Time"));
    setHint(ledRunning, QStringLiteral("Heartbeat|Blinks when calculating"));
    setHint(btnStart, QStringLiteral("Run"));
    setHint(meUTC, QStringLiteral("UTC|Coordinated Universal Time"));
    setHint(meGST, QStringLiteral("GST|Greenwitch Sidereal Time"));
    setHint(grpStarFinder, QStringLiteral("New Star| New star locator box"));
    setHint(nlStarDEC, QStringLiteral("Declination| Star Declination in Degrees Min Sec"));
    setHint(nlStarRa, QStringLiteral("Right Assension|RA in Hrs Min  Sec"));
    setHint(nsStarDEC, QStringLiteral("DEC|Declination (dec). Stop clock for direct enter"));
    setHint(nsStarRA, QStringLiteral("RA|Right Ascention (dec) Stop clock to direct enter."));
    setHint(pnlAzEl, QStringLiteral("The Star Az/El"));
    setHint(Label6, QStringLiteral("Azmith"));
    setHint(Label7, QStringLiteral("Elevation (Altitude)"));
    setHint(nsStarAz, QStringLiteral("Azmith|Star Az. Rt Clk in Sky Map"));
    setHint(nsStarEl, QStringLiteral("Elevation|Star El. Rt Click in Sky Map"));
    setHint(gbObserver, QStringLiteral("|Enter Your Lat/Lon"));
    setHint(lblLongitude, QStringLiteral("Longitude"));
    setHint(lblLatitude, QStringLiteral("Latitude"));
    setHint(meLST, QStringLiteral("LST|Local Sidereal Time"));

    setHint(mnuExit, QStringLiteral("Quit the clock"));
    setHint(mnuConfig->menuAction(), QStringLiteral("Configuration|Set up the running options"));
    setHint(mnuMount, QStringLiteral("Antenna|Bring up the Antenna mount dialog"));
    setHint(mnuSkyMap, QStringLiteral("Stars|Show the SkyMap and search area available."));
    setHint(mnuHelp->menuAction(), QString());
    setHint(HelpUsing1, QStringLiteral("Help Using| Where to get help using KOVA Net Clock"));
    setHint(mnuAbout, QStringLiteral("About |Show the about box for version info"));
    setHint(mnuHints, QStringLiteral("On/Off|Turn Hint On or Off"));
    // The bar and both drop-down menus go to the hint manager, so that their actions' hints reach
    // the status bar as well.
    auto& hints = toolkit::HintManager::instance();
    hints.watchMenu(MainMenu1);
    hints.watchMenu(mnuConfig);
    hints.watchMenu(mnuHelp);
}

void TfrmClock::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setNativeMenuBar(false);

    // Exit is an action directly on the menu bar, not inside a drop-down.
    mnuExit = MainMenu1->addAction(QStringLiteral("&Exit"));
    onTriggered(mnuExit, [this](QObject* s) { mnuExitClick(s); });

    mnuConfig = MainMenu1->addMenu(QStringLiteral("&Config"));
    mnuMount = mnuConfig->addAction(QStringLiteral("Antenna Mount"));
    mnuMount->setCheckable(true); // checks itself before its handler runs
    // The menu item and the Mount button share btnMountClick, which toggles the mount form.
    onTriggered(mnuMount, [this](QObject* s) { btnMountClick(s); });
    mnuSkyMap = mnuConfig->addAction(QStringLiteral("Sky Map"));
    mnuSkyMap->setCheckable(true);
    onTriggered(mnuSkyMap, [this](QObject* s) { mnuSkyMapClick(s); });
    N1 = mnuConfig->addSeparator(); // a trailing separator is hidden by the menu

    mnuHelp = MainMenu1->addMenu(QStringLiteral("&Help"));
    HelpUsing1 = mnuHelp->addAction(QStringLiteral("Help &Using"));
    onTriggered(HelpUsing1, [this](QObject* s) { HelpUsing1Click(s); });
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About"));
    onTriggered(mnuAbout, [this](QObject* s) { mnuAboutClick(s); });
    mnuHints = mnuHelp->addAction(QStringLiteral("Hints"));
    mnuHints->setCheckable(true);
    onTriggered(mnuHints, [this](QObject* s) { mnuHintsClick(s); });

    MainMenu1->setGeometry(0, 0, 445, MainMenu1->sizeHint().height());
}

void TfrmClock::buildTimeGroups() {
    grpYearDay = new QGroupBox(QStringLiteral("Local Time"), clientArea);
    grpYearDay->setGeometry(8, 8, 169, 97);
    abclockLocalTime = new widgets::LocalTimeClock(grpYearDay);
    abclockLocalTime->setGeometry(8, 18, 153, 46);
    lblDayLight = label(grpYearDay, QStringLiteral("lblDayLight"), 8, 72);

    grpTime = new QGroupBox(QStringLiteral("Time"), clientArea);
    grpTime->setGeometry(8, 111, 148, 153);
    numlabJulian = new widgets::NumLab(grpTime);
    numlabJulian->setGeometry(6, 17, 136, 18);
    numlabJulian->setDisplayType(widgets::DisplayType::FixP);
    numlabJulian->setPrecision(5);
    numlabJulian->setLeftText(QStringLiteral("Julian:"));
    numlabJulian->setComma(false);
    numlabJulian->setOverflowText(QStringLiteral("*********"));
    lbl2 = label(grpTime, QStringLiteral("UTC"), 6, 43);
    meUTC = textBox(grpTime, QStringLiteral("UTC"), 32, 40, 115); // a two-digit day whole
    lblGSTOut = label(grpTime, QStringLiteral("GST"), 6, 68);
    meGST = textBox(grpTime, QStringLiteral("GST"), 32, 65, 110);

    pnlStartClock = new QFrame(grpTime);
    static_cast<QFrame*>(pnlStartClock)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlStartClock->setGeometry(6, 93, 136, 52);
    btnStart = new widgets::SpeedButton(pnlStartClock);
    btnStart->setGeometry(6, 8, 64, 36);
    // Group index 1 with all-up allowed makes this a lone toggle button; btnStartClick reads
    // down() as the running state.
    btnStart->setGroupIndex(1);
    btnStart->setAllowAllUp(true);
    btnStart->setCaption(QStringLiteral("Start"));
    btnStart->onClick = [this](QObject* s) { btnStartClick(s); };
    ledRunning = new widgets::Led(pnlStartClock);
    ledRunning->setGeometry(80, 8, 48, 36);
    ledRunning->setFlashing(true);
}

void TfrmClock::buildStarFinder() {
    grpStarFinder = new QGroupBox(QStringLiteral("Star Finder"), clientArea);
    grpStarFinder->setGeometry(160, 112, 281, 153);
    gradientStarFinder = new widgets::Gradient(grpStarFinder);
    gradientStarFinder->setGeometry(2, 14, 277, 137);
    gradientStarFinder->setColors(toolkit::clCream, toolkit::clSkyBlue);

    // Each read-out shows degrees (or hours), minutes and seconds to one decimal; the star setters
    // fill it from the spin box beside it.
    auto readOut = [this](const char* left, const char* right, int top) {
        auto* n = new widgets::NumLab(grpStarFinder);
        n->setGeometry(8, top, 178, 20);
        n->setDisplayType(widgets::DisplayType::DegMinSec);
        n->setPrecision(1);
        n->setLeftText(QString::fromLatin1(left));
        n->setRightText(QString::fromLatin1(right));
        return n;
    };
    nlStarDEC = readOut("DEC:", "deg.", 20);
    nlStarRa = readOut("RA:", "hrs.", 46);

    // Declination steps by 1 and clamps to just inside ±90.
    nsStarDEC = starSpin(grpStarFinder, "00.00", 190, 19, 1.0, 500);
    nsStarDEC->setClampMin(-89.999);
    nsStarDEC->setClampMax(89.999);
    nsStarDEC->setOptions(widgets::EditOption::ClampMin | widgets::EditOption::ClampMax);
    nsStarDEC->onChange = [this](QObject* s) { nsStarDECChange(s); };

    // The step is a float 0.1 widened to double (0.10000000149...), matching the single-precision
    // FStarRa. The clamp keeps RA below 24 hours.
    nsStarRA = starSpin(grpStarFinder, "00.00", 190, 45, static_cast<double>(0.1f), 0);
    nsStarRA->setClampMin(0);
    nsStarRA->setClampMax(23.99999);
    nsStarRA->setOptions(widgets::EditOption::ClampMin | widgets::EditOption::ClampMax);
    nsStarRA->onChange = [this](QObject* s) { nsStarRAChange(s); };
    nsStarRA->onValueChanged = [this](QObject* s) { nsStarRAValueChanged(s); };

    // The az/el panel starts disabled and is enabled at the end of FormCreate, after the saved
    // values are in place.
    pnlAzEl = new QFrame(grpStarFinder);
    static_cast<QFrame*>(pnlAzEl)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlAzEl->setGeometry(8, 76, 266, 68);
    pnlAzEl->setEnabled(false);
    Label6 = label(pnlAzEl, QStringLiteral("Az"), 10, 12);
    nsStarAz = starSpin(pnlAzEl, "#00.0#", 30, 9, 1.0, 500);
    // Azimuth clamps to 0.0001..359.999 and starts at the lower bound, so it never shows exactly 0
    // or 360.
    nsStarAz->setClampMin(0.0001);
    nsStarAz->setClampMax(359.999);
    nsStarAz->setOptions(widgets::EditOption::ClampMin | widgets::EditOption::ClampMax);
    nsStarAz->setValue(0.0001);
    nsStarAz->onValueChanged = [this](QObject* s) { nsStarAzValueChanged(s); };
    Label7 = label(pnlAzEl, QStringLiteral("El"), 140, 12);
    nsStarEl = starSpin(pnlAzEl, "#0.0#", 160, 9, 1.0, 500);
    nsStarEl->onValueChanged = [this](QObject* s) { nsStarElValueChanged(s); };
    // No limits of its own, but the star and the search use it in single precision.
    nsStarEl->setAcceptedRange(-toolkit::singleRangeBound, toolkit::singleRangeBound);
}

void TfrmClock::buildObserver() {
    gbObserver = new QGroupBox(QStringLiteral("Observer"), clientArea);
    gbObserver->setGeometry(183, 8, 193, 97);
    lblLongitude = label(gbObserver, QStringLiteral("Lon:"), 6, 31);
    lblLatitude = label(gbObserver, QStringLiteral("Lat:"), 100, 31);
    lblLST = label(gbObserver, QStringLiteral("Local Sidereal Time"), 6, 68);
    meLST = textBox(gbObserver, QStringLiteral("meLST"), 110, 65, 77);

    // Read-only mirrors of the mount form's position. They are placed on clientArea over the
    // observer group, and the refresh tick and btnMountClick copy values into them.
    auto location = [this](int left, const char* hint) {
        auto* e = new widgets::NumericEdit(clientArea);
        e->setGeometry(left, 36, 65, 21);
        e->setFormatStr(QStringLiteral("#0.0#"));
        e->setReadOnly(true);
        toolkit::setHint(e, QString::fromLatin1(hint));
        return e;
    };
    neLongitude = location(215, "Longitude|Set in Mount");
    neLatitude = location(308, "Latitude| Set in Mount");
}

// ---- Star setters -------------------------------------------------------------------

void TfrmClock::setStarRa(float value) {
    // The value is stored and passed to the sky map if one exists, and then set in the spin box.
    // The read-out shows what the spin box holds after its own clamping, not the raw argument.
    FStarRa = value;
    if (frmSkyMap) frmSkyMap->setStarRa(FStarRa);
    nsStarRA->setValue(FStarRa);
    nlStarRa->setLabValue(nsStarRA->value());
}

// Same order as setStarRa, for declination.
void TfrmClock::setStarDEC(float value) {
    FStarDEC = value;
    if (frmSkyMap) frmSkyMap->setStarDEC(FStarDEC);
    nsStarDEC->setValue(FStarDEC);
    nlStarDEC->setLabValue(nsStarDEC->value());
}

void TfrmClock::setStarAz(float value) {
    FStarAz = value;
    if (frmSkyMap) frmSkyMap->setStarAz(FStarAz);
    nsStarAz->setValue(FStarAz);
}

void TfrmClock::setStarEl(float value) {
    FStarEl = value;
    if (frmSkyMap) frmSkyMap->setStarEl(FStarEl);
    nsStarEl->setValue(FStarEl);
}

// ---- Creation and close -------------------------------------------------------------

void TfrmClock::FormCreate(QObject*) {
    // inUse points KOVANetReg at this local registry for the rest of the function.
    toolkit::Registry registry(/*lazyWrite=*/false);
    const toolkit::RegistryInUse inUse(KOVANetReg, registry);
    KOVANetReg->setRootKey(toolkit::RootKey::CurrentUser);

    // A throw part-way, e.g. a non-finite float rejected by requireFinite, deletes the whole key.
    // Values already applied by then are overwritten by the defaults below.
    if (KOVANetReg->keyExists(KOVANetClockKey) && KOVANetReg->openKey(KOVANetClockKey, false)) {
        try {
            Hints = KOVANetReg->readBool("Hints");
            setStarDEC(toSingle(requireFinite(KOVANetReg->readFloat("StarDEC"))));
            setStarRa(toSingle(requireFinite(KOVANetReg->readFloat("StarRa"))));
            setStarAz(toSingle(requireFinite(KOVANetReg->readFloat("StarAz"))));
            const float el = toSingle(requireFinite(KOVANetReg->readFloat("StarEl")));
            if (!nsStarEl->accepts(el)) throw toolkit::EInvalidOp(); // beyond what the box takes
            setStarEl(el);
            setLeft(KOVANetReg->readInteger("Left"));
            setTop(KOVANetReg->readInteger("Top"));
        } catch (const std::exception&) {
            // An unreadable key is discarded silently; the defaults below replace it.
            KOVANetReg->closeKey();
            KOVANetReg->deleteKey(KOVANetClockKey);
        }
    }
    // Reached without a key either on a first run or after the catch deleted a bad one. openKey
    // with true creates the key, and these defaults stand until FormClose saves.
    if (!KOVANetReg->keyExists(KOVANetClockKey)) {
        KOVANetReg->openKey(KOVANetClockKey, true);
        Hints = true;
        setStarDEC(0);
        setStarRa(12);
        setStarAz(90);
        setStarEl(45);
        setLeft(100);
        setTop(100);
    }
    // Storage that cannot be written must not cut the start short: say so and go on.
    if (const std::string error = KOVANetReg->closeKeyOrDiscard(); !error.empty())
        toolkit::reportError(QString::fromStdString(error));
    toolkit::reportSetAsideSettings(toolkit::SettingsUse::Start);

    lblDayLight->setText(DayLightSavingsInEffect() ? QStringLiteral("Daylight Savings Time")
                                                   : QStringLiteral("Standard Time"));
    lblDayLight->adjustSize();
    // The Julian read-out is filled once here; afterwards the refresh tick keeps it current.
    numlabJulian->setLabValue(getCurrentJulian());
    mnuHints->setChecked(true);
    pnlAzEl->setEnabled(true);

    // Starts in the running state, the same state that btnStartClick sets when the button is down.
    btnStart->setDown(true);
    tmrRefresh->setEnabled(true);
    btnStart->setCaption(QStringLiteral("Stop"));
    ledRunning->setChecked(true);
    ledRunning->setColorOff(toolkit::clYellow);

    // E.g. appends " (64 Bit)" when a pointer is 8 bytes.
    setCaption(caption() + QStringLiteral(" (") + QString::number(sizeof(void*) * 8) + QStringLiteral(" Bit)"));
}

void TfrmClock::FormClose(QObject*) {
    // A close that fails leaves the clock as it was: if it ran, it goes on ticking.
    const bool wasRunning = tmrRefresh->enabled();
    // Stopped first so that no refresh tick runs while the close is in progress.
    tmrRefresh->setEnabled(false);
    try {
        // The mount form closes first. A throw from it or from any registry call restores the
        // timer and passes the exception on.
        frmMount->closeForm();

        toolkit::Registry registry;
        const toolkit::RegistryInUse inUse(KOVANetReg, registry);
        KOVANetReg->setRootKey(toolkit::RootKey::CurrentUser);
        // The key is deleted and recreated, so it holds only the values written here.
        KOVANetReg->deleteKey(KOVANetClockKey);
        KOVANetReg->openKey(KOVANetClockKey, true);
        KOVANetReg->writeBool("Hints", Hints);
        KOVANetReg->writeFloat("StarAz", FStarAz);
        KOVANetReg->writeFloat("StarEl", FStarEl);
        KOVANetReg->writeFloat("StarDEC", FStarDEC);
        KOVANetReg->writeFloat("StarRA", FStarRa);
        KOVANetReg->writeInteger("Left", left());
        KOVANetReg->writeInteger("Top", top());
        KOVANetReg->closeKey();
        toolkit::reportSetAsideSettings(toolkit::SettingsUse::Save); // spoilt since the start
    } catch (...) {
        tmrRefresh->setEnabled(wasRunning);
        throw;
    }
}

// ---- Mount and Sky Map --------------------------------------------------------------

void TfrmClock::btnMountClick(QObject*) {
    // Toggles the mount form, then copies its latitude and longitude either way.
    if (frmMount->isVisible()) frmMount->hide();
    else frmMount->showAndBringToFront();
    neLatitude->setValue(frmMount->Latitude());
    neLongitude->setValue(frmMount->Longitude());
}

void TfrmClock::btnSkyMapClick(QObject*) {
    // The sky map receives the current star before it is toggled, so opening it shows the clock's
    // star.
    frmSkyMap->setStarAz(FStarAz);
    frmSkyMap->setStarEl(FStarEl);
    frmSkyMap->setStarDEC(FStarDEC);
    frmSkyMap->setStarRa(FStarRa);
    if (frmSkyMap->isVisible()) frmSkyMap->hide();
    else frmSkyMap->showAndBringToFront();
}

void TfrmClock::mnuSkyMapClick(QObject*) { btnSkyMapClick(this); }

// ---- Refresh tick and Start/Stop ----------------------------------------------------

void TfrmClock::tmrRefreshTimer(QObject*) {
    // GST is narrowed to single precision before HrsToSex, and LST is computed from the mount
    // form's longitude.
    numlabJulian->setLabValue(getCurrentJulian());
    meUTC->setText(toolkit::dateTimeToString(GetCurrentUTC()));
    meGST->setText(QString::fromStdString(HrsToSex(toSingle(GetGSidereal()))));
    meLST->setText(QString::fromStdString(HrsToSex(GetLSiderealTime(frmMount->Longitude()))));
    frmSkyMap->DrawSearchArea();
    neLongitude->setValue(frmMount->Longitude());
    neLatitude->setValue(frmMount->Latitude());
    // A star picked on the sky map replaces the clock's star through the setters, which also push
    // it back to the sky map and the spin boxes.
    if (frmSkyMap->getNewStarAvailable()) {
        setStarAz(frmSkyMap->getStarAz());
        setStarEl(frmSkyMap->getStarEl());
        setStarDEC(frmSkyMap->StarDEC());
        setStarRa(frmSkyMap->StarRa());
    }
    frmSkyMap->DrawSearchArea();
    // The search timer follows the sky map's search switch once per tick, so it stops at most
    // about a second after the switch is turned off.
    tmrSearch->setEnabled(frmSkyMap->swSearch->checked());
}

void TfrmClock::btnStartClick(QObject*) {
    // down() is read as the new running state; e.g. pressing "Start" leaves the button down,
    // starts the timer and relabels it "Stop".
    const bool running = btnStart->down();
    tmrRefresh->setEnabled(running);
    btnStart->setCaption(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    ledRunning->setChecked(running);
    // The LED's off colour is yellow while running and silver when stopped.
    ledRunning->setColorOff(running ? toolkit::clYellow : toolkit::clSilver);
}

// ---- Star finder --------------------------------------------------------------------

void TfrmClock::nsStarDECChange(QObject*) { frmSkyMap->setStarDEC(toSingle(nsStarDEC->value())); }

// Typing in the DEC or RA box goes to the sky map only; the clock's own star fields are not
// changed here.
void TfrmClock::nsStarRAChange(QObject*) { frmSkyMap->setStarRa(toSingle(nsStarRA->value())); }

void TfrmClock::nsStarRAValueChanged(QObject*) {}

// frmSkyMap and frmMount are created after this window in main, so a change fired before then
// returns here before frmMount is used. The edited azimuth, the sky map's elevation and the
// mount's position are converted to RA/DEC for the sky map alone.
void TfrmClock::nsStarAzValueChanged(QObject*) {
    if (!frmSkyMap) return;
    const float az = toSingle(nsStarAz->value());
    const float el = frmSkyMap->getStarEl();
    float newStarRa, newStarDEC;
    AzElToRaDec(az, el, frmMount->Latitude(), frmMount->Longitude(), newStarRa, newStarDEC);
    frmSkyMap->setStarDEC(newStarDEC);
    frmSkyMap->setStarRa(newStarRa);
}

// Same conversion, using the edited elevation and the sky map's azimuth.
void TfrmClock::nsStarElValueChanged(QObject*) {
    if (!frmSkyMap) return;
    const float az = frmSkyMap->getStarAz();
    const float el = toSingle(nsStarEl->value());
    float newStarRa, newStarDEC;
    AzElToRaDec(az, el, frmMount->Latitude(), frmMount->Longitude(), newStarRa, newStarDEC);
    frmSkyMap->setStarDEC(newStarDEC);
    frmSkyMap->setStarRa(newStarRa);
}

// ---- Hints --------------------------------------------------------------------------

void TfrmClock::FormActivate(QObject*) {
    // Installed on every activation and cleared in the destructor; DisplayHint ignores its
    // argument.
    toolkit::HintManager::instance().onHint = [this] { DisplayHint(qApp); };
}

void TfrmClock::DisplayHint(QObject*) {
    // Only the status part of the current hint goes to panel 2.
    sbStatus->setPanelText(2, toolkit::statusPart(toolkit::HintManager::instance().currentHint()));
}

void TfrmClock::mnuHintsClick(QObject*) {
    // The action is checkable, so isChecked already holds the toggled state when this runs.
    const bool on = mnuHints->isChecked();
    auto& hints = toolkit::HintManager::instance();
    if (on) {
        toolkit::setShowHint(this, true);
        sbStatus->setPanelText(1, QStringLiteral("Hints are on..."));
    } else {
        sbStatus->setPanelText(1, QStringLiteral("Hints are off..."));
        toolkit::setShowHint(this, false);
    }
    toolkit::setShowHint(btnSkyMap, on);
    hints.setApplicationShowHint(on);
    for (QWidget* w : std::initializer_list<QWidget*>{btnMount, btnSkyMap, grpStarFinder, gbObserver, grpYearDay, grpTime})
        toolkit::setShowHint(w, on);
    // The status bar is made visible when hints turn on and is left as it is when they turn off.
    if (on) sbStatus->setVisible(true);
}

// ---- Search tick --------------------------------------------------------------------

void TfrmClock::tmrSearchTimer(QObject*) {
    // Each tick moves the mount's elevation and azimuth markers at most one degree toward the
    // star's El and Az. An error of 1 degree or less leaves a marker where it is.
    frmSkyMap->DrawSearchArea();
    frmMount->getNewAntennaAzElAvailable();

    const float E = nsStarEl->valueAsSingle();
    const double elBlack = frmMount->getElBlack();
    // The difference is taken in extended precision and then narrowed; e.g. elBlack 40 and E 45
    // give 5, so NextElBlack is 41.
    const float ElError = toSingle(fabsl(toolkit::extended(elBlack) - E));
    if (ElError > 1.0f) {
        const double NextElBlack = elBlack > E ? elBlack - 1 : elBlack + 1;
        // Elevation moves only while the next step lies strictly between the mount's start and
        // stop limits; otherwise the marker stays put.
        if (frmMount->getElStart() < NextElBlack && NextElBlack < frmMount->getElStop()) frmMount->setElBlack(NextElBlack);
    }

    const float A = nsStarAz->valueAsSingle();
    const double azBlack = frmMount->getAzBlack();
    const float AzError = toSingle(fabsl(toolkit::extended(azBlack) - A));
    if (AzError > 1.0f) {
        // E.g. azBlack 350 with A 10 gives an error of 340 and a step down to 349.
        const double NextAzBlack = azBlack > A ? azBlack - 1 : azBlack + 1;
        frmMount->setAzBlack(NextAzBlack); // along the scale: never across north
    }
}

// ---- Menu ---------------------------------------------------------------------------

void TfrmClock::HelpUsing1Click(QObject*) {
    toolkit::showMessage(QStringLiteral("http://www.example.org/html/KOVANet/Engineering/Clock/clock.htm for online help.\r\n"
                                        " For your Lat/Lon check www.example.net/locate/locate.html "));
}

void TfrmClock::mnuAboutClick(QObject*) {
    // before already holds any earlier suffix, so the caption gains another " vers: <FileVersion>"
    // each time About is chosen.
    const QString before = caption();
    const QString version = frmAbout->ShowVersion();
    setCaption(before + QStringLiteral(" vers: ") + version);
}

// Closing runs FormClose through onClose, which saves the settings.
void TfrmClock::mnuExitClick(QObject*) { closeForm(); }
