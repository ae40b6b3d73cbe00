/*
 * Runs the antenna mount window: loadLayout builds the mount group and the pointing half, then
 * binds create and close handlers that load and store the settings under a current-user registry
 * key. Box callbacks copy values into single-precision fields such as FLongitude and FElStart. The
 * elevation gauge's hands and the El Start and El Stop boxes set each other, checking the start
 * against the stop. The sky map reads the zone, elevation limits, beam width and pointing through
 * the getters here, and getNewAntennaAzElAvailable pulls a clicked position back from it.
 */
#include "uMount.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include <QLocale>
#include <QScopedValueRollback>

#include "Beep.h"
#include "Colors.h"
#include "ErrorHandler.h"
#include "FloatMath.h"
#include "Fonts.h"
#include "Formatting.h"
#include "Hints.h"
#include "Label.h"
#include "uSkyMap.h"
#include "uTime.h"

using toolkit::extended;
using toolkit::toDouble;
using toolkit::label;
using toolkit::requireFinite;
using toolkit::toSingle;

TfrmMount* frmMount = nullptr;

namespace {

// Builds on toolkit::label, then switches the font to 13-pixel bold and the text colour through
// the WindowText palette role; adjustSize comes last so the label is sized for the bolder font.
QLabel* boldLabel(QWidget* parent, const QString& caption, int left, int top, const QColor& colour) {
    QLabel* l = label(parent, caption, left, top);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(13);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->adjustSize();
    return l;
}

// Common setup of the window's spin boxes: geometry, display pattern, an increment of 1, and the
// start delay and interval values 500 and 100.
widgets::NumericSpin* spin(QWidget* parent, const char* pattern, int left, int top, int width, int height) {
    auto* s = new widgets::NumericSpin(parent);
    s->setGeometry(left, top, width, height);
    s->setFormatStr(QString::fromLatin1(pattern));
    s->setIncrement(1);
    s->setStartDelay(500);
    s->setInterval(100);
    return s;
}

// The largest longitude or latitude the boxes accept. Each is kept and saved as a single,
// and the bound is one itself (2^18 * 5^9), so that every accepted location comes back
// accepted after a restart, the largest as it was shown. There the longitude still has a
// sidereal time at every instant.
constexpr double LocationBound = 5.12e11;
// Checks both conditions at compile time: the bound comes back unchanged from a round trip through
// float, and it does not exceed MaxSiderealLongitude.
static_assert(double(float(LocationBound)) == LocationBound && LocationBound <= MaxSiderealLongitude);

// The elevation limits are kept as whole degrees in 32 bits.
constexpr double ElLimitLowest = INT32_MIN;
constexpr double ElLimitHighest = INT32_MAX;

// A stored location is the single its box's value was kept as. It counts as unreadable
// unless the box accepts it.
double storedLocation(const widgets::NumericEdit* box, double value) {
    // Only the check uses the single; the double is returned as read, so the box gets the stored
    // value unchanged.
    const float kept = toSingle(requireFinite(value));
    // The throw skips the rest of FormCreate's try block, so a rejected longitude also leaves the
    // latitude unread.
    if (!box->accepts(kept)) throw toolkit::EInvalidOp();
    return value;
}

} // namespace

TfrmMount::TfrmMount(QWidget* owner) : Form(owner) {}

// Both build steps run before onCreate and onClose are bound, so the handlers find every widget
// they touch already made.
void TfrmMount::loadLayout() {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Mount Pointing Angles"));
    move(720, 332);
    setClientSize(531, 272);
    setInitiallyVisible(false);
    toolkit::setShowHint(this, false); // no tooltips in this window; status texts still show
    setFont(toolkit::standardFont());

    buildMountGroup();
    buildPointing();

    onCreate = [this](QObject* s) { FormCreate(s); };
    onClose = [this](QObject* s) { FormClose(s); };
}

void TfrmMount::buildMountGroup() {
    gbMount = new QGroupBox(QStringLiteral("Mount"), this);
    gbMount->setGeometry(8, 8, 201, 221);

    edGridSquare = new QLineEdit(QStringLiteral("Your Grid Square Here"), gbMount);
    edGridSquare->setGeometry(8, 18, 110, 21);
    label(gbMount, QStringLiteral(" Grid Square"), 120, 21);

    label(gbMount, QStringLiteral("Lon:"), 8, 47);
    nsLongitude = spin(gbMount, "#0.0#", 44, 44, 80, 21);
    toolkit::setHint(nsLongitude, QStringLiteral("Longitude|Enter you current Longitude (decimal only)"));
    // Each change copies the box's value into FLongitude rounded to single, so Longitude() follows
    // the box without a separate save step.
    nsLongitude->onValueChanged = [this](QObject* s) { nsLongitudeValueChanged(s); };
    // Every tick needs the local sidereal time of the longitude.
    nsLongitude->setAcceptedRange(-LocationBound, LocationBound);

    label(gbMount, QStringLiteral("Lat:"), 8, 71);
    nsLatitude = spin(gbMount, "#0.0#", 44, 68, 80, 21);
    toolkit::setHint(nsLatitude, QStringLiteral("Latitude|Enter your current Latitude (decimal only)"));
    nsLatitude->onValueChanged = [this](QObject* s) { nsLatitudeValueChanged(s); };
    nsLatitude->setAcceptedRange(-LocationBound, LocationBound);

    label(gbMount, QStringLiteral("Freq"), 8, 95);
    nsOpFreq = spin(gbMount, "#0.#", 44, 92, 80, 21);
    // Unlike the dish diameter, the frequency is clamped to 0.1..10000, which keeps getHPBW's
    // divisor above zero; the starting 1420 lies inside that range.
    nsOpFreq->setClampMin(0.1);
    nsOpFreq->setClampMax(10000);
    nsOpFreq->setOptions(widgets::EditOption::ClampMin | widgets::EditOption::ClampMax);
    nsOpFreq->setValue(1420);
    toolkit::setHint(nsOpFreq, QStringLiteral("Frequency|Receiving Freq (optional)"));

    nsDishDia = spin(gbMount, "#0.#", 44, 116, 80, 21);
    nsDishDia->setValue(3.2);
    toolkit::setHint(nsDishDia, QStringLiteral("Diameter|Dish Diameter (mtrs)"));
    label(gbMount, QStringLiteral(" DishDia(mtr)"), 126, 119);

    lblHPBW = label(gbMount, QStringLiteral("HPBW:"), 8, 142);
    toolkit::setHint(lblHPBW, QStringLiteral("HPBW|Half Power Beam Width"));

    // The item order matches rgMountClick's switch: index 0 drift, 1 bird bath, 2 Az El.
    rgMount = new widgets::RadioGroup(gbMount);
    rgMount->setTitle(QStringLiteral("Type"));
    rgMount->setGeometry(8, 156, 185, 60);
    rgMount->setItems({QStringLiteral("Drift Scan"), QStringLiteral("Bird Bath"), QStringLiteral("Az El")});
    rgMount->setItemIndex(2);
    toolkit::setHint(rgMount, QStringLiteral("Type|Mount Type in use"));
    rgMount->onClick = [this](QObject* s) { rgMountClick(s); };

    btnReset = new QPushButton(QStringLiteral("Factory Reset"), this);
    btnReset->setGeometry(8, 235, 89, 22);
    toolkit::setHint(btnReset, QStringLiteral("Reset | Resets to DM12jw location"));
    connect(btnReset, &QPushButton::clicked, this, [this] { toolkit::guarded([this] { btnResetClick(btnReset); }); });
}

void TfrmMount::buildPointing() {
    gZone = new widgets::AngularGauge(this);
    gZone->setGeometry(215, 27, 176, 190);
    gZone->setRange(0, 360);
    gZone->setMajorTicks(13);
    gZone->setCaption(QStringLiteral("Az"));
    gZone->setCaptionPosition(0.4);
    gZone->setValue(275);

    // The hand's value is the zone centre: ndlZoneChange mirrors it into neZoneCenter, and
    // getAzStart and getAzStop read that box rather than the hand.
    ndlZone = gZone->addHand();
    ndlZone->setValue(100);
    ndlZone->setLength(0.8);
    ndlZone->setTailLength(1);
    ndlZone->setTipWidth(10);
    ndlZone->setTailIndentSize(1);
    ndlZone->setTailWidth(0.01);
    ndlZone->setColor(0x00000000);          // fully transparent: seen only under the pointer
    ndlZone->setHoverColor(0xFFF5F5F5);     // white smoke
    ndlZone->onChange = [this](QObject* s, double v, double lo, double hi) { ndlZoneChange(s, v, lo, hi); };

    lblZoneCenter = boldLabel(this, QStringLiteral("Zone Center"), 213, 223, toolkit::clNavy);
    neZoneCenter = new widgets::NumericEdit(this);
    neZoneCenter->setGeometry(215, 245, 38, 21);
    // Read-only, so the centre changes only through the hand, which the spin button moves one
    // degree at a time.
    neZoneCenter->setReadOnly(true);
    neZoneCenter->setFormatStr(QStringLiteral("#0.#"));
    neZoneCenter->setClampMin(0);
    neZoneCenter->setClampMax(360);
    neZoneCenter->setOptions(widgets::EditOption::ClampMin | widgets::EditOption::ClampMax);

    spinZoneCenter = new widgets::SpinButton(this);
    spinZoneCenter->setGeometry(259, 245, 20, 22);
    spinZoneCenter->onTopClick = [this](QObject* s) { spinZoneCenterTopClick(s); };
    spinZoneCenter->onBottomClick = [this](QObject* s) { spinZoneCenterBottomClick(s); };

    lblZoneWidth = boldLabel(this, QStringLiteral("Width"), 309, 223, toolkit::clNavy);
    // Whole-degree display; the tip of the zone hand is this width plus 5, set by
    // nsZoneWidthValueChanged.
    nsZoneWidth = spin(this, "#0#", 304, 245, 45, 22);
    nsZoneWidth->setValue(10);
    nsZoneWidth->onValueChanged = [this](QObject* s) { nsZoneWidthValueChanged(s); };
    // The width is kept as whole degrees in 32 bits, as the limits are.
    nsZoneWidth->setAcceptedRange(INT32_MIN, INT32_MAX);

    gElMinMax = new widgets::LinearGauge(this);
    gElMinMax->setGeometry(426, -2, 97, 219);
    // A range of 0..90 with 10 major ticks gives a tick every 10 degrees, just as the azimuth
    // gauge's 0..360 with 13 gives one every 30.
    gElMinMax->setRange(0, 90);
    gElMinMax->setMajorTicks(10);
    gElMinMax->setCaption(QStringLiteral("Elevation"));
    gElMinMax->setValue(45);
    ndlElStop = gElMinMax->addHand();
    ndlElStop->setValue(90);
    ndlElStop->setColor(0xFFFF0000);
    // Each hand and its box feed each other: dragging a hand sets the box through ndlElStopChange
    // or ndlElStartChange, and the box's handler sets the hand, so the same check runs whichever
    // side moves.
    ndlElStop->onChange = [this](QObject* s, double v, double lo, double hi) { ndlElStopChange(s, v, lo, hi); };
    ndlElStart = gElMinMax->addHand();
    ndlElStart->setValue(20);
    ndlElStart->setColor(0xFF0000FF);
    ndlElStart->onChange = [this](QObject* s, double v, double lo, double hi) { ndlElStartChange(s, v, lo, hi); };

    lblElStart = boldLabel(this, QStringLiteral("El Start"), 384, 223, toolkit::clRed);
    nsElStart = spin(this, "#0.0#", 392, 245, 65, 22);
    nsElStart->onValueChanged = [this](QObject* s) { nsElStartValueChanged(s); };
    nsElStart->setAcceptedRange(ElLimitLowest, ElLimitHighest);
    lblElStop = boldLabel(this, QStringLiteral("El Stop"), 464, 223, toolkit::clRed);
    nsElStop = spin(this, "#0.0#", 463, 245, 65, 22);
    nsElStop->onValueChanged = [this](QObject* s) { nsElStopValueChanged(s); };
    nsElStop->setAcceptedRange(ElLimitLowest, ElLimitHighest);
}

// ---- Parameters and location --------------------------------------------------------

float TfrmMount::getHPBW() {
    // The box's value times 1e6 in extended precision, kept as FOpFreq; OpFreq() reports whatever
    // the last call here stored, 0 before the first.
    FOpFreq = toSingle(extended(nsOpFreq->value()) * 1.0e6L);
    // The speed of light in m/s over the frequency: a box value of 1000 gives 299792458 / 1e9,
    // about 0.2998.
    const double W = toDouble(299792458.0L / FOpFreq);
    // Ratio of wavelength to diameter turned into degrees: 0.2998 / 3.2 is about 0.0937, and times
    // RadToDeg that is about 5.37.
    const extended hpbw = extended(W) / nsDishDia->value() * RadToDeg;
    // The first character of the system locale's decimal point, so the label matches how the
    // user's numbers are written.
    const QChar separator = QLocale::system().decimalPoint().at(0);
    // A zero diameter divides to infinity, and anything beyond about 3.4e38 would not fit in a
    // single; both take the undefined branch instead of reaching toSingle.
    if (!std::isfinite(static_cast<double>(hpbw)) || std::fabs(hpbw) > 3.4e38L) {
        // No beam width for a dish of (almost) no size: report it and let redraws go on.
        FHPBW = 0;
        lblHPBW->setText(QStringLiteral("HPBW: undefined for this dish"));
    } else {
        FHPBW = toSingle(hpbw);
        lblHPBW->setText(QStringLiteral("HPBW: ") + toolkit::formatGeneral(FHPBW, 2, separator) + QStringLiteral(" deg."));
    }
    lblHPBW->adjustSize();
    return FHPBW;
}

void TfrmMount::setLongitude(float value) {
    FLongitude = value;
    nsLongitude->setValue(FLongitude);
}

void TfrmMount::setLatitude(float value) {
    FLatitude = value;
    nsLatitude->setValue(FLatitude);
}

void TfrmMount::setAzimuth(float value) {
    // gZone's main value is also what getAzBlack reads and setAzBlack writes, so the azimuth and
    // the antenna pointing share one gauge value while FAzimuth is kept apart.
    FAzimuth = value;
    gZone->setValue(FAzimuth);
}

void TfrmMount::setElevation(float value) {
    FElevation = value;
    gElMinMax->setValue(FElevation);
}

QString TfrmMount::getGridSquare() const { return edGridSquare->text(); }

void TfrmMount::nsLongitudeValueChanged(QObject*) { FLongitude = toSingle(nsLongitude->value()); }

void TfrmMount::nsLatitudeValueChanged(QObject*) { FLatitude = toSingle(nsLatitude->value()); }

void TfrmMount::rgMountClick(QObject*) {
    // Any other index leaves Mount as it was.
    switch (rgMount->itemIndex()) {
    case 0: Mount = mtDrift; break;
    case 1: Mount = mtBirdBath; break;
    case 2: Mount = mtAzEl; break;
    default: break;
    }
}

// ---- Settings -----------------------------------------------------------------------

void TfrmMount::FormCreate(QObject*) {
    toolkit::Registry registry;
    const toolkit::RegistryInUse inUse(KOVANetReg, registry);
    KOVANetReg->setRootKey(toolkit::RootKey::CurrentUser);

    // Reading starts only when the key exists and opens; otherwise, and after a discard, the
    // first-run block below fills in defaults.
    if (KOVANetReg->keyExists(KOVANetMountKey) && KOVANetReg->openKey(KOVANetMountKey, false)) {
        try {
            // Only the low 8 bits are used, so a stored 258 becomes 2; Mount takes the value
            // regardless, but the radio group moves only for an index below its item count, 3.
            const auto mountType = static_cast<std::uint8_t>(KOVANetReg->readInteger("MountType"));
            Mount = static_cast<TMount>(mountType);
            if (mountType < rgMount->items().size()) rgMount->setItemIndex(mountType); // others leave the group as it is
            ndlZone->setValue(KOVANetReg->readInteger("ZoneCenter"));
            nsZoneWidth->setValueAsInt(KOVANetReg->readInteger("ZoneWidth"));
            {
                // The lower limit's box still holds the layout's 0, no limit of the operator's:
                // the stored upper limit is taken as it is, and the lower one is checked against it.
                const QScopedValueRollback readingElStop(ReadingElStop, true);
                nsElStop->setValueAsInt(KOVANetReg->readInteger("ElStop"));
            }
            // Read after ElStop, so this box's check compares with the stored upper limit rather
            // than the layout's.
            nsElStart->setValueAsInt(KOVANetReg->readInteger("ElStart"));
            edGridSquare->setText(QString::fromStdString(KOVANetReg->readString("GridSquare")));
            nsLongitude->setValue(storedLocation(nsLongitude, KOVANetReg->readFloat("Longitude")));
            nsLatitude->setValue(storedLocation(nsLatitude, KOVANetReg->readFloat("Latitude")));
        } catch (const std::exception&) {
            // An unreadable key is discarded silently; the first-run values follow.
            KOVANetReg->closeKey();
            // Deleting the key makes the next test true, so the first-run values overwrite
            // whatever the partial read had set.
            KOVANetReg->deleteKey(KOVANetMountKey);
        }
    }
    if (!KOVANetReg->keyExists(KOVANetMountKey)) {
        // Creates the key empty; in this window only FormClose writes values into it.
        KOVANetReg->openKey(KOVANetMountKey, true);
        setLongitude(CLongitude);
        setLatitude(CLatitude);
        ndlZone->setValue(180);
        nsZoneWidth->setValueAsInt(10);
        ndlElStop->setValue(90);
        ndlElStart->setValue(0);
        setAzimuth(180);
        setElevation(19.7f);
        Mount = mtAzEl;
        edGridSquare->setText(QStringLiteral("DM12jw"));
    }
    // Storage that cannot be written must not cut the start short: say so and go on.
    if (const std::string error = KOVANetReg->closeKeyOrDiscard(); !error.empty())
        toolkit::reportError(QString::fromStdString(error));
    toolkit::reportSetAsideSettings(toolkit::SettingsUse::Start);
}

void TfrmMount::FormClose(QObject*) {
    toolkit::Registry registry;
    const toolkit::RegistryInUse inUse(KOVANetReg, registry);
    KOVANetReg->setRootKey(toolkit::RootKey::CurrentUser);
    KOVANetReg->deleteKey(KOVANetMountKey);
    KOVANetReg->openKey(KOVANetMountKey, true);
    // Written as a full integer, but FormCreate keeps only its low 8 bits.
    KOVANetReg->writeInteger("MountType", Mount);
    KOVANetReg->writeFloat("OpFreq", nsOpFreq->value());
    KOVANetReg->writeFloat("Latitude", FLatitude);
    KOVANetReg->writeFloat("Longitude", FLongitude);
    KOVANetReg->writeFloat("Azimuth", FAzimuth);
    KOVANetReg->writeFloat("Elevation", FElevation);
    KOVANetReg->writeInteger("ElStart", nsElStart->valueAsInt());
    KOVANetReg->writeInteger("ElStop", nsElStop->valueAsInt());
    // The hand's value truncated toward zero, so 180.9 is stored as 180.
    KOVANetReg->writeInteger("ZoneCenter", toolkit::truncToInt32(ndlZone->value()));
    KOVANetReg->writeInteger("ZoneWidth", nsZoneWidth->valueAsInt());
    KOVANetReg->writeString("GridSquare", edGridSquare->text().toStdString());
    KOVANetReg->closeKey();
    toolkit::reportSetAsideSettings(toolkit::SettingsUse::Save); // spoilt since the start
}

// The reset values differ from FormCreate's first-run ones: El Start 9 instead of 0, zone centre
// 181 instead of 180, width 2 instead of 10.
void TfrmMount::btnResetClick(QObject*) {
    edGridSquare->setText(QStringLiteral("DM12jw"));
    setLongitude(CLongitude);
    setLatitude(CLatitude);
    Mount = mtAzEl;
    nsElStart->setValue(9);
    nsElStop->setValue(90);
    rgMount->setItemIndex(2);
    setElevation(toSingle(nsElStart->value()));
    ndlZone->setValue(181);
    nsZoneWidth->setValueAsInt(2);
    nsOpFreq->setValue(1420);
    nsDishDia->setValue(3.2);
    setElBlack(toSingle(nsElStart->value()));
    ndlZone->setColor(255);
    ndlZone->setLength(0.8);
    ndlZone->setTailIndentSize(1.0);
    ndlZone->setTailLength(1.0);
    ndlZone->setTailWidth(0.01);
    ndlZone->setTipWidth(10.0);
    // Called directly so the tip width is brought to 2 + 5 = 7 even if setting the width raised no
    // change event.
    nsZoneWidthValueChanged(this);
}

// ---- Zone and elevation range -------------------------------------------------------

void TfrmMount::ndlZoneChange(QObject*, double, double, double) {
    neZoneCenter->setValueAsInt(toolkit::truncToInt32(ndlZone->value()));
}

void TfrmMount::spinZoneCenterTopClick(QObject*) { ndlZone->setValue(ndlZone->value() + 1); }

void TfrmMount::spinZoneCenterBottomClick(QObject*) { ndlZone->setValue(ndlZone->value() - 1); }

// Tip width is the zone width plus 5: a width of 10 gives 15.
void TfrmMount::nsZoneWidthValueChanged(QObject*) { ndlZone->setTipWidth(toSingle(extended(nsZoneWidth->value()) + 5)); }

namespace {
// 32-bit integer sum and difference that wrap around instead of overflowing.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    // Unsigned arithmetic wraps modulo 2^32, so INT32_MAX + 1 comes back as INT32_MIN instead of
    // overflowing a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
} // namespace

// Centre plus half the width: centre 180 with width 11 gives 11 / 2 = 5 and a start of 185.
float TfrmMount::getAzStart() const {
    const int C = neZoneCenter->valueAsInt();
    const int H = nsZoneWidth->valueAsInt() / 2; // truncates toward zero
    return static_cast<float>(wrappingAdd(C, H));
}

// Centre less half the width, 175 in the same example; without wraparound a non-negative width
// keeps the stop at or below the start.
float TfrmMount::getAzStop() const {
    const int C = neZoneCenter->valueAsInt();
    const int H = nsZoneWidth->valueAsInt() / 2;
    return static_cast<float>(wrappingSub(C, H));
}

float TfrmMount::getElStart() const { return toSingle(nsElStart->value()); }

float TfrmMount::getElStop() const { return toSingle(nsElStop->value()); }

namespace {
// The other limit as the check compares with it: rounded to single, but no further than
// the whole degrees a limit is kept as (near 2^31 the single lies beyond them).
double asCompared(float limit) { return std::clamp(double(limit), ElLimitLowest, ElLimitHighest); }

// A corrected limit, kept inside the range its box accepts.
double corrected(extended value) { return std::clamp(toDouble(value), ElLimitLowest, ElLimitHighest); }
} // namespace

// A value up to the stop goes into FElStart; a larger one moves the hand to stop - 0.1 and beeps,
// leaving FElStart as it was. With the stop at 30, typing 40 puts the hand at 29.9.
void TfrmMount::nsElStartValueChanged(QObject*) {
    const double v = nsElStart->value();
    const double U = asCompared(getElStop());
    if (v <= U) {
        ndlElStart->setValue(v);
        FElStart = toSingle(v);
    } else {
        ndlElStart->setValue(corrected(extended(U) - 0.1L));
        toolkit::beep();
    }
}

void TfrmMount::nsElStopValueChanged(QObject*) {
    const double v = nsElStop->value();
    // Mirror of the start's check, with the bound raised by 0.1 instead of lowered; ReadingElStop
    // lets FormCreate's stored upper limit through unchecked.
    const double L = asCompared(getElStart());
    if (v >= L || ReadingElStop) {
        ndlElStop->setValue(v);
        FElStop = toSingle(v);
    } else {
        ndlElStop->setValue(corrected(extended(L) + 0.1L));
        toolkit::beep();
    }
}

// A dragged hand goes back through its box's handler, so a hand dragged past the other limit is
// pulled back by that check.
void TfrmMount::ndlElStartChange(QObject*, double AValue, double, double) { nsElStart->setValue(AValue); }

void TfrmMount::ndlElStopChange(QObject*, double AValue, double, double) { nsElStop->setValue(AValue); }

// ---- Pointing -----------------------------------------------------------------------

double TfrmMount::getAzBlack() const { return gZone->value(); }

void TfrmMount::setAzBlack(double value) { gZone->setValue(value); }

double TfrmMount::getElBlack() const { return gElMinMax->value(); }

void TfrmMount::setElBlack(double value) { gElMinMax->setValue(value); }

// ---- Take-over of a target picked on the sky map ------------------------------------

bool TfrmMount::getNewAntennaAzElAvailable() {
    // The sky map clears its flag as it reports it, so each left click is taken over at most once.
    if (!frmSkyMap->getNewAntAvailable()) return false;
    // MouseAz and MouseEl are the values last computed while the pointer moved over the map, not
    // at the click itself.
    setAzBlack(frmSkyMap->MouseAz());
    setElBlack(frmSkyMap->MouseEl());
    return true;
}
