// The whole program: all four windows started as the program start does, driven by
// simulated clicks and keys, and by the ticks of its two timers.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QHelpEvent>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "Colors.h"
#include "FloatMath.h"
#include "Hints.h"
#include "MessageBox.h"
#include "ProgramFixture.h"
#include "Typing.h"
#include "uTime.h"

using testing_support::ProgramFixture;
using testing_support::reportedErrors;
using testing_support::typeInto;

namespace {

// Clicks a chart pixel with a real pointer press.
void clickChart(Qt::MouseButton button, QPoint pixel) {
    if (!frmSkyMap->isVisible()) frmSkyMap->show();
    if (!QTest::qWaitForWindowExposed(frmSkyMap)) ADD_FAILURE() << "the sky map was not shown";
    QTest::mouseMove(frmSkyMap->imgSkyMap, pixel);
    QTest::mouseClick(frmSkyMap->imgSkyMap, button, {}, pixel);
}

QPoint pixelOf(float az, float el) {
    float ra, dec;
    AzElToRaDec(az, el, frmMount->Latitude(), frmMount->Longitude(), ra, dec);
    int x, y;
    frmSkyMap->RAToPix(ra, x);
    frmSkyMap->DECToPix(dec, y);
    return {x, y};
}


// The sky map's star in azimuth and elevation now.
std::pair<float, float> skyMapStarAzEl() {
    float az, el;
    RaDecToAzEl(frmSkyMap->StarRa(), frmSkyMap->StarDEC(), frmMount->Latitude(), frmMount->Longitude(), az, el);
    return {az, el};
}

// How far azimuth b lies from a, in [0, 360).
double azimuthTurn(double a, double b) { return std::fmod(b - a + 720, 360); }

// A pointer move as the window system delivers it (the widget form of QTest::mouseMove
// moves the cursor instead, whose synthesized moves a menu bar does not highlight on).
void pointerMove(QWidget* widget, QPoint at) {
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}

// What the window system delivers to a window that the pointer leaves.
void pointerLeaves(QWidget* window) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->windowHandle(), &leave);
}

// Which items of a menu bar are drawn highlighted, told from how each looked with no item
// current: their captions, or "none".
class BarLooks {
public:
    explicit BarLooks(QMenuBar* bar) : bar_(bar) {
        for (QAction* item : bar->actions()) plain_.append(look(item));
    }
    std::string highlighted() const {
        QStringList drawn;
        const QList<QAction*> items = bar_->actions();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (look(items[i]) != plain_[i]) drawn.append(items[i]->text());
        return drawn.isEmpty() ? "none" : drawn.join(", ").toStdString();
    }

private:
    QImage look(QAction* item) const { return bar_->grab(bar_->actionGeometry(item)).toImage(); }
    QMenuBar* bar_;
    QList<QImage> plain_;
};

// A key as the window system delivers it: to the open menu, else to the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = frmClock;
    QTest::keyClick(target, key, modifiers);
}

void refreshTick() { frmClock->tmrRefreshTimer(frmClock->tmrRefresh); }
void searchTick() { frmClock->tmrSearchTimer(frmClock->tmrSearch); }

} // namespace

class Program : public ProgramFixture {};

TEST_F(Program, PickAStarAndSearchUntilLocked) {
    startProgram();
    frmClock->btnSkyMapClick(frmClock->btnSkyMap);
    ASSERT_TRUE(frmSkyMap->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmSkyMap));

    clickChart(Qt::RightButton, pixelOf(200, 40));
    refreshTick();
    const float starAz = frmClock->StarAz(), starEl = frmClock->StarEl();
    EXPECT_NEAR(starAz, 200, 1.5);
    EXPECT_NEAR(starEl, 40, 1.5);
    EXPECT_NEAR(frmSkyMap->getStarAz(), starAz, 1e-3); // the star finder follows the chart
    EXPECT_EQ(frmClock->nsStarAz->value(), double(starAz));
    EXPECT_EQ(frmClock->nsStarEl->value(), double(starEl));

    QTest::mouseClick(frmSkyMap->swSearch, Qt::LeftButton);
    ASSERT_TRUE(frmSkyMap->swSearch->checked());
    EXPECT_FALSE(frmClock->tmrSearch->enabled());
    refreshTick();
    EXPECT_TRUE(frmClock->tmrSearch->enabled());

    int ticks = 0;
    while ((std::fabs(frmMount->getAzBlack() - starAz) > 1 || std::fabs(frmMount->getElBlack() - starEl) > 1) && ticks < 100) {
        searchTick();
        ++ticks;
    }
    EXPECT_LT(ticks, 100);
    EXPECT_NEAR(ticks, std::max(std::fabs(starAz - 180), std::fabs(starEl - 19.7f)), 1.5);
    refreshTick();
    EXPECT_TRUE(frmSkyMap->Locked());
    EXPECT_EQ(frmSkyMap->ledLocked->currentColor(), toolkit::clLime);

    frmMount->show();
    frmAbout->ShowVersion();
    for (auto [w, name] : {std::pair<QWidget*, const char*>{frmClock, "search-clock"}, {frmMount, "search-mount"},
                           {frmSkyMap, "search-skymap"}, {frmAbout, "search-about"}})
        screenshot(w, QString::fromLatin1(name));
}

TEST_F(Program, WithTheClockStoppedTheSearchGoesOnTowardsTheBoxes) {
    startProgram();
    frmSkyMap->swSearch->setChecked(true);
    refreshTick();
    QTest::mouseClick(frmClock->btnStart, Qt::LeftButton);
    ASSERT_FALSE(frmClock->tmrRefresh->enabled());
    frmClock->nsStarAz->setValue(190);
    frmClock->nsStarEl->setValue(25);
    // Real search ticks from the message loop, 100 ms apart.
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(frmMount->getAzBlack() - 190) <= 1 && std::fabs(frmMount->getElBlack() - 25) <= 1, 30000);
    EXPECT_TRUE(frmClock->tmrSearch->enabled());
    EXPECT_TRUE(reportedErrors().isEmpty());
}

TEST_F(Program, SearchSteps) {
    startProgram();
    struct Case {
        const char* what;
        double elStart, elStop, pointing, star;
        std::vector<double> path; // pointing after each tick
    };
    const Case cases[] = {
        {"one step up", 0, 90, 30.0, 31.5, {31.0, 31.0}},
        {"one step down", 0, 90, 31.5, 30.0, {30.5, 30.5}},
        {"exactly one degree off", 0, 90, 31.0, 30.0, {31.0}},
        {"upper limit not reached", 0, 90, 89.0, 95, {89.0}},
        {"one step below the upper limit", 0, 90, 88.5, 95, {89.5, 89.5}},
        {"star below the horizon", 0, 90, 5.3, -10, {4.3, 3.3, 2.3, 1.3, 0.3, 0.3}},
        {"pointing below the lower limit", 9, 90, 5, 45, {5, 5}},
        {"lower limit not reached", 0, 90, 1.0, -10, {1.0}},
        {"lower limit 9 not reached", 9, 90, 10.0, 0, {10.0}},
        {"one step above the lower limit", 9, 90, 10.5, 0, {9.5, 9.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmMount->nsElStart->setValue(0);
        frmMount->nsElStop->setValue(c.elStop);
        frmMount->nsElStart->setValue(c.elStart);
        frmMount->setElBlack(c.pointing);
        frmMount->setAzBlack(180);
        frmClock->nsStarAz->setValue(180);
        frmClock->nsStarEl->setValue(c.star);
        for (double expected : c.path) {
            searchTick();
            EXPECT_NEAR(frmMount->getElBlack(), expected, 1e-9);
        }
    }

    // Azimuth from 350 towards 10 turns down through 180, never across north.
    frmMount->setAzBlack(350);
    frmClock->nsStarAz->setValue(10);
    int ticks = 0;
    double previous = 350;
    while (std::fabs(frmMount->getAzBlack() - 10) > 1 && ticks < 400) {
        searchTick();
        EXPECT_EQ(frmMount->getAzBlack(), previous - 1);
        previous = frmMount->getAzBlack();
        ++ticks;
    }
    EXPECT_EQ(ticks, 339);
    EXPECT_EQ(frmMount->getAzBlack(), 11.0);

    struct AzimuthCase {
        double pointing, star, after;
    };
    const AzimuthCase azimuthCases[] = {
        {0.5, 0.0001, 0.5}, {181, 180, 181}, {179, 180, 179}, {181.5, 180, 180.5}, {178.5, 180, 179.5},
    };
    for (const AzimuthCase& c : azimuthCases) {
        frmMount->setAzBlack(c.pointing);
        frmClock->nsStarAz->setValue(c.star);
        searchTick();
        EXPECT_EQ(frmMount->getAzBlack(), c.after) << c.pointing << " towards " << c.star;
    }
}

// A real clock moves on between any two readings. Each tick is one event and sees one
// present instant, so the take-over's azimuth and elevation convert back to the same RA
// and DEC however long the rest of the tick takes.
TEST_F(Program, AFollowedStarKeepsItsRaAndDecForAnHour) {
    startProgram();
    // Shared with the source, which outlives this body until the fixture pins the clock again.
    auto now = std::make_shared<std::int64_t>(toolkit::unixMilliseconds(testing_support::systemTime(2020, 5, 26, 12)));
    toolkit::setUtcSource([now] { return *now += 3; }); // 3 ms of work between readings
    frmClock->btnSkyMapClick(frmClock->btnSkyMap);
    const float ra = frmClock->StarRa(), dec = frmClock->StarDEC();
    float lastAz = frmClock->StarAz();
    bool azimuthMoved = false;
    for (int second = 0; second < 3600; ++second) {
        *now += 1000;
        const toolkit::InstantScope oneTick;
        refreshTick();
        azimuthMoved = azimuthMoved || frmClock->StarAz() != lastAz;
        lastAz = frmClock->StarAz();
    }
    EXPECT_TRUE(azimuthMoved); // the sky turned under the star
    EXPECT_NEAR(frmSkyMap->StarRa(), ra, 0.5 / 3600);
    EXPECT_NEAR(frmSkyMap->StarDEC(), dec, 5.0 / 3600);
    EXPECT_NEAR(frmClock->StarRa(), ra, 0.5 / 3600);
    EXPECT_NEAR(frmClock->StarDEC(), dec, 5.0 / 3600);
    EXPECT_TRUE(reportedErrors().isEmpty());
}

// A target picked during a search is taken over at the next search tick, and that same
// tick steps from it towards the star finder's values.
TEST_F(Program, APickedTargetDuringASearch) {
    startProgram();
    frmSkyMap->swSearch->setChecked(true);
    refreshTick();
    ASSERT_TRUE(frmClock->tmrSearch->enabled());
    frmClock->nsStarAz->setValue(180);
    frmClock->nsStarEl->setValue(30);
    frmMount->setAzBlack(180);
    frmMount->setElBlack(30);

    const QPoint target = pixelOf(220, 50);
    frmSkyMap->imgSkyMapMouseMove(frmSkyMap->imgSkyMap, {}, target.x(), target.y());
    frmSkyMap->imgSkyMapMouseDown(frmSkyMap->imgSkyMap, widgets::MouseButton::Left, {}, target.x(), target.y());
    const double az = frmSkyMap->MouseAz(), el = frmSkyMap->MouseEl();
    ASSERT_NEAR(az, 220, 2);
    ASSERT_NEAR(el, 50, 2);
    EXPECT_EQ(frmMount->getAzBlack(), 180.0); // not before the tick
    for (int tick = 1; tick <= 3; ++tick) {
        searchTick();
        EXPECT_EQ(frmMount->getAzBlack(), az - tick) << tick;
        EXPECT_EQ(frmMount->getElBlack(), el - tick) << tick;
    }
}

// While the clock runs, an edit of the star finder's azimuth or elevation moves the sky
// map's star at once, and the next refresh tick brings the whole star finder in step.
TEST_F(Program, StarFinderEditsWhileTheClockRuns) {
    startProgram();
    frmSkyMap->setStarRa(19.5f);
    frmSkyMap->setStarDEC(10);
    refreshTick();
    const float el0 = frmClock->StarEl();
    ASSERT_GT(el0, 30);
    ASSERT_LT(el0, 80);

    // An azimuth: the star moves to it at the sky map's elevation.
    typeInto(frmClock->nsStarAz, "200");
    auto [az, el] = skyMapStarAzEl();
    EXPECT_NEAR(az, 200, 1e-3);
    EXPECT_NEAR(el, el0, 1e-3);
    refreshTick();
    EXPECT_NEAR(frmClock->nsStarAz->value(), 200, 1e-3);
    EXPECT_NEAR(frmClock->nsStarEl->value(), el0, 1e-3);

    // From then on RA and DEC stay put, and azimuth and elevation follow the sky.
    const float ra = frmSkyMap->StarRa(), dec = frmSkyMap->StarDEC();
    pin(2020, 5, 26, 12, 20, 0);
    refreshTick();
    refreshTick();
    EXPECT_NEAR(frmSkyMap->StarRa(), ra, 1e-4);
    EXPECT_NEAR(frmSkyMap->StarDEC(), dec, 1e-3);
    EXPECT_EQ(frmClock->StarRa(), frmSkyMap->StarRa());
    std::tie(az, el) = skyMapStarAzEl();
    EXPECT_GT(std::fabs(az - 200), 1);
    EXPECT_NEAR(frmClock->nsStarAz->value(), az, 1e-3);
    EXPECT_NEAR(frmClock->nsStarEl->value(), el, 1e-3);

    // An elevation beyond the zenith: the star at 180 - 95 = 85 on the opposite azimuth.
    const double azBefore = frmClock->nsStarAz->value();
    typeInto(frmClock->nsStarEl, "95");
    std::tie(az, el) = skyMapStarAzEl();
    EXPECT_NEAR(el, 85, 1e-3);
    EXPECT_NEAR(azimuthTurn(azBefore, az), 180, 0.05);
    EXPECT_EQ(frmClock->nsStarEl->value(), 95.0); // until the tick
    refreshTick();
    EXPECT_NEAR(frmClock->nsStarEl->value(), 85, 1e-3);
    EXPECT_NEAR(azimuthTurn(azBefore, frmClock->nsStarAz->value()), 180, 0.05);
    EXPECT_TRUE(reportedErrors().isEmpty()) << reportedErrors().join(" | ").toStdString();
}

TEST_F(Program, AStarAboveTheDeclinationLimit) {
    startProgram();
    frmSkyMap->setStarDEC(89.9995f);
    frmSkyMap->setStarRa(3);
    refreshTick();
    EXPECT_EQ(frmClock->StarDEC(), 89.9995f);
    EXPECT_EQ(frmClock->nsStarDEC->value(), 89.999);
    EXPECT_EQ(frmClock->nsStarDEC->text(), "90.00");
    EXPECT_EQ(frmClock->nlStarDEC->valueText(), QStringLiteral("89° 59' 56.4\""));
}

TEST_F(Program, ATypedElevationBeyondTheSingleRangeIsRefused) {
    startProgram();
    frmSkyMap->setStarRa(3);
    frmSkyMap->setStarDEC(10);
    const float ra = frmSkyMap->StarRa();
    const QString shown = frmClock->nsStarEl->text();
    frmClock->nsStarEl->setFocus();
    frmClock->nsStarEl->selectAll();
    QTest::keyClicks(frmClock->nsStarEl, "1e39");
    QTest::keyClick(frmClock->nsStarEl, Qt::Key_Return);
    EXPECT_EQ(reportedErrors(), QStringList{"'1e39' is out of range: enter a value from -3.4e+38 to 3.4e+38"});
    EXPECT_EQ(frmClock->nsStarEl->text(), shown);
    EXPECT_EQ(frmSkyMap->StarRa(), ra);
}

TEST_F(Program, HintsInEveryWindow) {
    startProgram();
    showWindow(frmClock);
    // The activation installs the status bar's hint handler.
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    auto& hints = toolkit::HintManager::instance();
    auto hover = [&](QWidget* w) {
        QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
        hints.updateNow();
    };
    auto panel2 = [] { return frmClock->sbStatus->panelText(2); };

    hover(frmClock->btnMount);
    EXPECT_EQ(panel2(), "Set antenna pointing angles");
    EXPECT_EQ(toolkit::tooltipFor(frmClock->btnMount), "Open Antenna");
    hover(frmClock->lblGSTOut);
    EXPECT_EQ(panel2(), "Greenwich Sidereal Time");
    EXPECT_EQ(toolkit::tooltipFor(frmClock->lblGSTOut), "Greenwich Sidereal Time");
    hover(frmClock->lblLST);
    EXPECT_EQ(panel2(), "Enter Your Lat/Lon");
    EXPECT_EQ(toolkit::tooltipFor(frmClock->lblLST), "");
    hover(frmClock->sbStatus);
    EXPECT_EQ(panel2(), "");

    showWindow(frmMount);
    hover(frmMount->nsLatitude);
    EXPECT_EQ(panel2(), "Enter your current Latitude (decimal only)");
    EXPECT_EQ(toolkit::tooltipFor(frmMount->nsLatitude), ""); // the mount window shows no tooltips
    showWindow(frmSkyMap);
    hover(frmSkyMap->btnCloseMap);
    EXPECT_EQ(panel2(), "Close this picture");
    EXPECT_EQ(toolkit::tooltipFor(frmSkyMap->btnCloseMap), "Close Map");

    // Hints off: no tooltip anywhere, the status part goes on.
    frmClock->mnuHints->trigger();
    EXPECT_EQ(frmClock->sbStatus->panelText(1), "Hints are off...");
    for (QWidget* w : std::initializer_list<QWidget*>{frmClock->btnStart, frmClock->btnMount, frmClock->nsStarDEC,
                                                      frmSkyMap->btnCloseMap})
        EXPECT_EQ(toolkit::tooltipFor(w), "") << w->objectName().toStdString();
    hover(frmClock->btnStart);
    EXPECT_EQ(panel2(), "Run");
    // A real tooltip request shows nothing.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), frmClock->btnStart->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(frmClock->btnStart, &help);
    EXPECT_FALSE(QToolTip::isVisible());

    frmClock->mnuHints->trigger();
    EXPECT_EQ(frmClock->sbStatus->panelText(1), "Hints are on...");
    EXPECT_EQ(toolkit::tooltipFor(frmClock->btnStart), "Run");
    EXPECT_EQ(toolkit::tooltipFor(frmClock->nsStarDEC), "DEC");
    EXPECT_EQ(toolkit::tooltipFor(frmSkyMap->btnCloseMap), "Close Map");

    // A highlighted menu item shows its status part.
    frmClock->mnuHelp->popup(QPoint(0, 0));
    frmClock->mnuHelp->setActiveAction(frmClock->mnuHints);
    hints.updateNow();
    EXPECT_EQ(panel2(), "Turn Hint On or Off");
    frmClock->mnuHelp->hide();
}

// With no menu open the bar draws no item highlighted (the pointer over an item only makes
// it current), so no item speaks: the panel follows the control under the pointer, the
// bar itself having no hint, and empties once the pointer has left the program's windows.
TEST_F(Program, StatusPanelAfterTheMenuBar) {
    startProgram();
    showWindow(frmClock);
    frmClock->FormActivate(frmClock);
    auto& hints = toolkit::HintManager::instance();
    auto panel2 = [] { return frmClock->sbStatus->panelText(2).toStdString(); };
    QMenuBar* bar = frmClock->MainMenu1;
    ASSERT_EQ(bar->activeAction(), nullptr);
    const BarLooks looks(bar);
    QWidget* button = frmClock->btnMount;
    const QPoint onExit = bar->actionGeometry(frmClock->mnuExit).center();
    const QPoint onConfig = bar->actionGeometry(frmClock->mnuConfig->menuAction()).center();
    const QPoint offItems(bar->width() - 5, bar->height() / 2);
    ASSERT_EQ(bar->actionAt(offItems), nullptr);

    struct Case {
        const char* what;
        QWidget* widget;
        QPoint at;
        const char* status;
    };
    const Case cases[] = {
        {"button", button, button->rect().center() + QPoint(1, 1), "Set antenna pointing angles"},
        {"Exit", bar, onExit, ""},
        {"Config", bar, onConfig, ""},
        {"the bar's empty end", bar, offItems, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pointerMove(button, button->rect().center()); // a text in the panel first, to be replaced
        hints.updateNow();
        ASSERT_EQ(panel2(), "Set antenna pointing angles");
        pointerMove(c.widget, c.at);
        hints.updateNow();
        if (c.widget == bar) {
            ASSERT_EQ(bar->activeAction(), bar->actionAt(c.at)); // the bar took the pointer
        }
        EXPECT_EQ(looks.highlighted(), "none");
        EXPECT_EQ(panel2(), c.status);
        pointerLeaves(frmClock);
        hints.updateNow();
        EXPECT_EQ(panel2(), "");
    }
}

// The panel shows the hint of what is drawn highlighted: the open menu's item when it has
// one, else the bar's item. Once nothing is (the bar merely keeping an item for the keys
// after its menu closed), the control under the pointer speaks again.
TEST_F(Program, StatusPanelFollowsWhatTheMenuDrawsHighlighted) {
    startProgram();
    showWindow(frmClock);
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    auto& hints = toolkit::HintManager::instance();
    QMenuBar* bar = frmClock->MainMenu1;
    QMenu* config = frmClock->mnuConfig;
    QWidget* button = frmClock->btnMount;
    ASSERT_EQ(bar->activeAction(), nullptr);
    const BarLooks looks(bar);
    auto onBar = [bar](QAction* item) { return bar->actionGeometry(item).center(); };
    // While a menu is open it takes the pointer, and hands on what lies outside it.
    auto pointerTo = [](QWidget* widget, QPoint at) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            QTest::mouseMove(menu->windowHandle(), menu->mapFromGlobal(widget->mapToGlobal(at)));
        else
            pointerMove(widget, at);
    };
    const QPoint barEnd(bar->width() - 5, bar->height() / 2);
    const char* const buttonHint = "Set antenna pointing angles";

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* drawn; // the bar's items drawn highlighted
        const char* status;
    };
    struct Route {
        const char* what;
        std::vector<Step> steps;
    };
    const Route routes[] = {
        {"by the pointer",
         {
             {"Config clicked",
              [&] {
                  pointerMove(bar, onBar(config->menuAction()));
                  QTest::mouseClick(bar, Qt::LeftButton, {}, onBar(config->menuAction()));
                  if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == config; }, 10000))
                      ADD_FAILURE() << "the Config menu did not open";
              },
              "&Config", "Set up the running options"},
             {"onto Antenna Mount", [&] { pointerTo(config, config->actionGeometry(frmClock->mnuMount).center()); },
              "&Config", "Bring up the Antenna mount dialog"},
             {"off the menu, to the bar's empty end", [&] { pointerTo(bar, barEnd); }, "&Config",
              "Set up the running options"},
             {"onto Exit", [&] { pointerTo(bar, onBar(frmClock->mnuExit)); }, "&Exit", "Quit the clock"},
             {"onto Help", [&] { pointerTo(bar, onBar(frmClock->mnuHelp->menuAction())); }, "&Help", ""},
             {"back onto Config", [&] { pointerTo(bar, onBar(config->menuAction())); }, "&Config",
              "Set up the running options"},
             {"Escape", [] { pressKey(Qt::Key_Escape); }, "none", ""},
             {"onto the button, the bar still keeping Config", [&] { pointerTo(button, button->rect().center()); },
              "none", buttonHint},
         }},
        {"by the keys",
         {
             {"Alt+C", [] { pressKey(Qt::Key_C, Qt::AltModifier); }, "&Config", "Bring up the Antenna mount dialog"},
             {"Left", [] { pressKey(Qt::Key_Left); }, "&Exit", "Quit the clock"},
             {"Left", [] { pressKey(Qt::Key_Left); }, "&Help", " Where to get help using KOVA Net Clock"},
             {"Up", [] { pressKey(Qt::Key_Up); }, "&Help", "Turn Hint On or Off"},
             {"Escape", [] { pressKey(Qt::Key_Escape); }, "none", buttonHint},
             {"Left, the bar keeping Config for the keys", [] { pressKey(Qt::Key_Left); }, "none", buttonHint},
             {"Down", [] { pressKey(Qt::Key_Down); }, "&Config", "Bring up the Antenna mount dialog"},
             {"Escape", [] { pressKey(Qt::Key_Escape); }, "none", buttonHint},
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        pointerTo(button, button->rect().center());
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (bar->activeAction()) QTest::keyClick(bar, Qt::Key_Escape);
        ASSERT_EQ(bar->activeAction(), nullptr);
        hints.updateNow();
        ASSERT_EQ(frmClock->sbStatus->panelText(2).toStdString(), buttonHint);
        for (const Step& s : r.steps) {
            SCOPED_TRACE(s.what);
            s.act();
            hints.updateNow(); // as at the next idle moment
            EXPECT_EQ(looks.highlighted(), s.drawn);
            EXPECT_EQ(frmClock->sbStatus->panelText(2).toStdString(), s.status);
        }
    }
}

// A menu item's status text lasts as long as its highlight, in an open menu as on the bar:
// with the pointer off the open menu its bar item speaks again, and once the menu is closed
// with Escape no item speaks.
TEST_F(Program, AMenuItemsStatusEndsWithItsHighlight) {
    startProgram();
    showWindow(frmClock);
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    auto& hints = toolkit::HintManager::instance();
    auto panel2 = [&] {
        hints.updateNow(); // as at the next idle moment
        return frmClock->sbStatus->panelText(2).toStdString();
    };
    QMenuBar* bar = frmClock->MainMenu1;
    QMenu* config = frmClock->mnuConfig;
    const QPoint onConfig = bar->actionGeometry(config->menuAction()).center();
    const QPoint barEnd = bar->mapToGlobal(QPoint(bar->width() - 5, bar->height() / 2));

    // Opened with the pointer.
    pointerMove(bar, onConfig);
    QTest::mouseClick(bar, Qt::LeftButton, {}, onConfig);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == config; }, 10000));
    const QPoint onMount = config->actionGeometry(frmClock->mnuMount).center();
    QTest::mouseMove(config->windowHandle(), onMount);
    EXPECT_EQ(panel2(), "Bring up the Antenna mount dialog");
    QTest::mouseMove(config->windowHandle(), config->mapFromGlobal(barEnd));
    ASSERT_EQ(config->activeAction(), nullptr);
    EXPECT_EQ(panel2(), "Set up the running options");
    QTest::keyClick(config, Qt::Key_Down);
    EXPECT_EQ(panel2(), "Bring up the Antenna mount dialog");
    QTest::keyClick(config, Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(panel2(), "");

    // Opened with the keys.
    QTest::keyClick(frmClock, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == config; }, 10000));
    QTest::keyClick(config, Qt::Key_Down);
    EXPECT_EQ(panel2(), "Show the SkyMap and search area available.");
    QTest::keyClick(config, Qt::Key_Escape);
    EXPECT_EQ(panel2(), "");
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(panel2(), "");
}

// A control's tooltip shows over any window of the program, whichever of its windows is
// active, and over none while no window of the program is active.
TEST_F(Program, TooltipsWhicheverWindowIsActive) {
    startProgram();
    for (QWidget* w : std::initializer_list<QWidget*>{frmClock, frmMount, frmSkyMap}) showWindow(w);
    struct Case {
        const char* what;
        QWidget* active;
        QWidget* control;
        const char* tooltip;
    };
    const Case cases[] = {
        {"clock window, itself active", frmClock, frmClock->btnMount, "Open Antenna"},
        {"clock window, mount window active", frmMount, frmClock->btnMount, "Open Antenna"},
        {"clock window, sky map active", frmSkyMap, frmClock->btnSkyMap, "Open Sky Map"},
        {"sky map, mount window active", frmMount, frmSkyMap->btnCloseMap, "Close Map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        c.active->activateWindow();
        // Not qWaitForWindowActive: an owner window counts as active while its owned one is.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.active; }));
        pointerMove(c.control, QPoint(1, 1)); // a move to where the pointer is already is dropped
        pointerMove(c.control, c.control->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
        EXPECT_EQ(QToolTip::text().toStdString(), c.tooltip);
    }

    // Another program in front: no tooltip, even when one is asked for.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QApplication::setActiveWindow(nullptr);
    QWidget* button = frmClock->btnMount;
    QHelpEvent help(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(Program, MenusHelpAndExit) {
    startProgram();
    QStringList messages;
    auto previous = toolkit::setMessageSink([&](const QString& text) { messages.append(text); });
    frmClock->HelpUsing1->trigger();
    toolkit::setMessageSink(previous);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages.first().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("http://"));
    EXPECT_TRUE(lines[0].endsWith("/html/KOVANet/Engineering/Clock/clock.htm for online help."));
    EXPECT_TRUE(lines[1].startsWith(" For your Lat/Lon check "));
    EXPECT_TRUE(lines[1].endsWith("/locate/locate.html "));

    // The trailing separator of the Config menu is hidden: two items show.
    int visible = 0;
    for (QAction* a : frmClock->mnuConfig->actions()) visible += a->isVisible() && !a->isSeparator();
    EXPECT_EQ(visible, 2);

    frmClock->mnuMount->trigger();
    EXPECT_TRUE(frmMount->isVisible());
    frmClock->mnuMount->trigger();
    EXPECT_FALSE(frmMount->isVisible());
    EXPECT_FALSE(frmClock->mnuMount->isChecked());

    // Exit on the menu bar ends the message loop, and both keys hold what the windows show.
    frmClock->move(210, 150);
    showWindow(frmClock);
    QTimer::singleShot(0, [] {
        typeInto(frmMount->nsLongitude, "11.25");
        frmMount->edGridSquare->setText("JN58td");
        clickChart(Qt::RightButton, QPoint(300, 150)); // the next tick takes this star over
        if (!QTest::qWaitFor([] { return frmClock->StarRa() != 12.0f; }, 10000)) ADD_FAILURE() << "no tick";
        QMenuBar* bar = frmClock->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(frmClock->mnuExit).center());
        if (frmClock->isVisible()) QCoreApplication::exit(99); // Exit did not end the program
    });
    const QObject watchdog; // only a stall comes here
    QTimer::singleShot(120000, &watchdog, [] { QCoreApplication::exit(98); });
    EXPECT_EQ(toolkit::Application::instance().run(), 0);

    EXPECT_FALSE(frmClock->isVisible());
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(KOVANetClockKey, false));
    EXPECT_TRUE(reg.readBool("Hints"));
    EXPECT_EQ(reg.readFloat("StarRA"), frmClock->nsStarRA->value());
    EXPECT_EQ(reg.readFloat("StarDEC"), frmClock->nsStarDEC->value());
    EXPECT_EQ(reg.readFloat("StarAz"), frmClock->nsStarAz->value());
    EXPECT_EQ(reg.readFloat("StarEl"), frmClock->nsStarEl->value());
    EXPECT_NEAR(reg.readFloat("StarRA"), 16.357, 1e-3); // the picked star
    EXPECT_EQ(reg.readInteger("Left"), 210);
    EXPECT_EQ(reg.readInteger("Top"), 150);
    reg.closeKey();
    ASSERT_TRUE(reg.openKey(KOVANetMountKey, false));
    EXPECT_EQ(reg.readFloat("Longitude"), 11.25);
    EXPECT_EQ(reg.readFloat("Latitude"), double(CLatitude));
    EXPECT_EQ(reg.readString("GridSquare"), "JN58td");
    EXPECT_EQ(reg.readInteger("MountType"), 2);
    EXPECT_EQ(reg.readInteger("ZoneCenter"), 180);
    EXPECT_EQ(reg.readInteger("ZoneWidth"), 10);
    EXPECT_EQ(reg.readInteger("ElStart"), 0);
    EXPECT_EQ(reg.readInteger("ElStop"), 90);
}

TEST_F(Program, ClosingSavesBothKeysAndTheNextStartAppliesThem) {
    startProgram();
    frmMount->setLongitude(11.25f);
    frmMount->edGridSquare->setText("JN58td");
    clickChart(Qt::RightButton, QPoint(300, 150));
    refreshTick();
    const float dec = frmClock->StarDEC(), ra = frmClock->StarRa();
    frmClock->close();
    EXPECT_TRUE(reportedErrors().isEmpty());

    restartProgram();
    EXPECT_EQ(frmMount->Longitude(), 11.25f);
    EXPECT_EQ(frmMount->getGridSquare(), "JN58td");
    EXPECT_EQ(frmClock->StarDEC(), dec);
    EXPECT_EQ(frmClock->StarRa(), ra);
}
