// The windows on a 1920 x 1080 screen at the scale factor the environment sets (1, 1.5 and
// 2), on the offscreen test screen and on an X server under the openbox window manager
// (tests/support/under-openbox.sh), there also with a panel along the screen's foot: every
// window the operator opens lies wholly in the screen's available area with its frame, a
// position that fits is kept, one that does not is moved the least; a minimised window comes back by the program's own controls; each window asks
// for the border buttons its layout gives.

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <xcb/xcb.h>

#include "ProgramFixture.h"
#include "QtPrinters.h"

using testing_support::ProgramFixture;

namespace {

// Read as Qt reads it: with a point, whatever the locale.
double scaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

bool underX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// How long a wait may take on a loaded machine before it counts as a failure; a wait whose
// condition holds returns at once.
constexpr int patienceMs = 30000;

// Sees the window manager's answer to a request for a window's frame extents.
class FrameExtentsAnswer : public QAbstractNativeEventFilter {
public:
    FrameExtentsAnswer(xcb_window_t window, xcb_atom_t extents) : window_(window), extents_(extents) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameExtentsAnswer() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == window_ && change->atom == extents_) answered = true;
        }
        return false;
    }

    bool answered = false;

private:
    xcb_window_t window_;
    xcb_atom_t extents_;
};

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, qstrlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Waits for the window manager to answer a request sent after all that the program asked
// of it so far. It takes requests in turn, and whatever it did on the way reaches the
// program before its answer: a move it made of a window has then been seen.
bool windowManagerCaughtUp() {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A window of its own that the manager never saw, so that the answer is surely to this request.
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    FrameExtentsAnswer answer(probe, internAtom(c, "_NET_FRAME_EXTENTS"));
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    const bool answered = QTest::qWaitFor([&] { return answer.answered; }, patienceMs);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    QGuiApplication::sync(); // what came before the answer is delivered to the windows
    return answered;
}

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where each window's frame opens, worked out by hand. The screen is 1920 x 1080, in the
// windows' pixels 1280 x 720 at scale 1.5 and 960 x 540 at scale 2. The windows' own sizes
// are 445 x 306 (clock), 531 x 272 (mount), 997 x 535 (sky map). The offscreen test screen
// frames a window with 2 screen pixels all round (1 at 1.5 and 2: 449 x 310 or 447 x 308);
// openbox's default theme with a 20-pixel title bar over 1-pixel borders, 5 at the foot of
// the sizeable mount window (clock 447 x 327, 447 x 320, 447 x 317 at 1, 1.5, 2). At 1.5
// a window against the right or bottom edge keeps one pixel off it: sizes in the windows'
// pixels are rounded there, and a window whole on the screen must not end a pixel beyond.
//
// With a panel 80 screen pixels high at the foot, windows have the top 1920 x 1000: Qt says
// 1280 x 667 at 1.5 (666.7 rounded) and 960 x 500 at 2. A clock frame against the panel:
// at 1, 1000 - 327 = 673; at 1.5 its 320 pixels are 480 screen pixels, which must end by
// screen pixel 1000: (1000 - 480) / 1.5 = 346.7, so 346 (its foot at 999); at 2,
// 500 - 317 = 183. The mount at 2 (frame 533 x 285, 540 - 285 = 255 without the panel)
// rises to 500 - 285 = 215; the About box there (275 x 311) still ends by 187 + 311 = 498.
//
// The clock stored at 1473, 753 fits the whole screen at 1 under openbox exactly
// (1473 + 447 = 1920, 753 + 327 = 1080) and stays; offscreen its 449-wide frame moves to
// 1920 - 449 = 1471 and its 310-high one stays (753 + 310 = 1063); at 1.5 and 2 it lies
// beyond the screen and goes where the far place goes; above a panel at 1, to 673.
struct Corners {
    const char* platform;
    double scale;
    int panel;  // screen pixels reserved at the screen's foot
    QSize area; // the screen's available area from 0, 0, in the windows' pixels
    QPoint clock, mount, skyMap, about;
    QPoint clockFromAfar; // stored at 3000, 2000: the screen's far corner
    QPoint clockAtFoot;   // stored at 1473, 753: against the foot of the whole screen at 1
};
const Corners corners[] = {
    {"offscreen", 1, 0, {1920, 1080}, {100, 100}, {720, 332}, {919, 0}, {440, 187}, {1471, 770}, {1471, 753}},
    {"offscreen", 1.5, 0, {1280, 720}, {100, 100}, {720, 332}, {280, 0}, {440, 187}, {832, 411}, {832, 411}},
    {"offscreen", 2, 0, {960, 540}, {100, 100}, {427, 266}, {0, 0}, {440, 187}, {513, 232}, {513, 232}},
    {"xcb", 1, 0, {1920, 1080}, {100, 100}, {720, 332}, {920, 0}, {440, 187}, {1473, 753}, {1473, 753}},
    {"xcb", 1.5, 0, {1280, 720}, {100, 100}, {720, 332}, {280, 0}, {440, 187}, {832, 399}, {832, 399}},
    {"xcb", 2, 0, {960, 540}, {100, 100}, {427, 255}, {0, 0}, {440, 187}, {513, 223}, {513, 223}},
    {"xcb", 1, 80, {1920, 1000}, {100, 100}, {720, 332}, {920, 0}, {440, 187}, {1473, 673}, {1473, 673}},
    {"xcb", 1.5, 80, {1280, 667}, {100, 100}, {720, 332}, {280, 0}, {440, 187}, {832, 346}, {832, 346}},
    {"xcb", 2, 80, {960, 500}, {100, 100}, {427, 215}, {0, 0}, {440, 187}, {513, 183}, {513, 183}},
};

// The panel that tests/support/under-openbox.sh reserved, if any.
int bottomPanel() { return qEnvironmentVariableIntValue("TEST_SCREEN_BOTTOM_PANEL"); }

const Corners* expectedCorners() {
    for (const Corners& c : corners) {
        if (QGuiApplication::platformName() == QLatin1String(c.platform) && c.scale == scaleFactor() &&
            c.panel == bottomPanel())
            return &c;
    }
    return nullptr;
}

// A window manager moves windows when it gets round to it: wait for the place, then make
// sure the window is still there once the window manager has caught up with the program.
void expectFrameAt(QWidget* window, const QPoint& corner) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == corner; }, patienceMs))
        << "the frame never came to the corner";
    if (underX11()) {
        ASSERT_TRUE(windowManagerCaughtUp()) << "the window manager did not answer";
    }
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.topLeft(), corner);
    if (frame.width() <= screenArea().width() && frame.height() <= screenArea().height()) {
        EXPECT_TRUE(screenArea().contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                                  << frame.width() << "x" << frame.height();
    }
    EXPECT_GT(frame.height(), window->height()) << "the window has no frame"; // so it was placed with it
}

void waitForActive(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, patienceMs));
}

// A menu item chosen with the pointer, as an operator does.
void choose(QMenu* menu, QAction* item) {
    QMenuBar* bar = frmClock->MainMenu1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, patienceMs));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void chooseAbout() { choose(frmClock->mnuHelp, frmClock->mnuAbout); }

} // namespace

class Placement : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        expected_ = expectedCorners();
        ASSERT_NE(expected_, nullptr) << "no corners for " << qPrintable(QGuiApplication::platformName())
                                      << " at scale " << scaleFactor() << " with a panel of " << bottomPanel();
        // Else the corners are not for this screen: a 1920 x 1080 screen less the panel.
        ASSERT_EQ(screenArea(), QRect(QPoint(0, 0), expected_->area))
            << "available " << screenArea().width() << "x" << screenArea().height() << " at "
            << screenArea().x() << "," << screenArea().y();
    }

    const Corners* expected_ = nullptr;
};

// At their designed places, opened with the buttons and the Help menu.
TEST_F(Placement, EveryWindowOpensWhollyOnTheScreenWithItsFrame) {
    startProgram();
    showWindow(frmClock);
    waitForActive(frmClock);
    QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
    QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton);
    chooseAbout();
    for (QWidget* w : std::initializer_list<QWidget*>{frmClock, frmMount, frmSkyMap, frmAbout})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, patienceMs)) << w->windowTitle().toStdString();

    expectFrameAt(frmClock, expected_->clock); // the first start's place
    expectFrameAt(frmMount, expected_->mount);
    expectFrameAt(frmSkyMap, expected_->skyMap);
    expectFrameAt(frmAbout, expected_->about);
}

// A place saved on a larger screen: the clock window opens in the screen's far corner,
// and that is what is saved.
TEST_F(Placement, ASavedPlaceBeyondTheScreen) {
    writeClockKeyOnly(3000, 2000);
    startProgram();
    showWindow(frmClock);
    expectFrameAt(frmClock, expected_->clockFromAfar);

    EXPECT_TRUE(frmClock->close());
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(KOVANetClockKey, false));
    EXPECT_EQ(QPoint(reg.readInteger("Left"), reg.readInteger("Top")), expected_->clockFromAfar);
}

// A place saved against the foot of the whole screen: kept where the frame fits the screen's
// available area, moved above a panel that reserves the foot.
TEST_F(Placement, ASavedPlaceAtTheScreensFoot) {
    writeClockKeyOnly(1473, 753);
    startProgram();
    showWindow(frmClock);
    expectFrameAt(frmClock, expected_->clockAtFoot);
}

// Minimised by the window manager (as its title bar's button does), each window comes back
// whole and in front by the controls that show it: pressed twice where they toggle (the
// first press hides the window), once for About, which only shows.
TEST_F(Placement, AMinimisedWindowComesBackByTheProgramsControls) {
    startProgram();
    showWindow(frmClock);
    struct Route {
        const char* what;
        QWidget* (*window)();
        void (*open)();
        int presses;
    };
    const Route routes[] = {
        {"Sky Map button", []() -> QWidget* { return frmSkyMap; },
         [] { QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton); }, 2},
        {"Config > Sky Map", []() -> QWidget* { return frmSkyMap; }, [] { choose(frmClock->mnuConfig, frmClock->mnuSkyMap); }, 2},
        {"Mount button", []() -> QWidget* { return frmMount; },
         [] { QTest::mouseClick(frmClock->btnMount, Qt::LeftButton); }, 2},
        {"Config > Antenna Mount", []() -> QWidget* { return frmMount; }, [] { choose(frmClock->mnuConfig, frmClock->mnuMount); }, 2},
        {"Help > About", []() -> QWidget* { return frmAbout; }, [] { chooseAbout(); }, 1},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        QWidget* window = r.window();
        window->hide();
        // Exposed again only once the window manager has taken the window back, so that it
        // hears the request to minimise it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window->windowHandle() || !window->windowHandle()->isExposed(); }, patienceMs));
        r.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, patienceMs));
        window->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, patienceMs));
        if (underX11()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowHandle()->isExposed(); }, patienceMs));
        }

        for (int i = 0; i < r.presses; ++i) r.open();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }, patienceMs));
        if (underX11()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window, patienceMs));
        }
    }
}

// What each window asks the window manager for (the Motif hints: openbox, for one, offers a
// minimise button whatever it is told, but keeps maximising to what is asked).
TEST_F(Placement, EachWindowAsksForTheBorderButtonsOfItsLayout) {
    if (!underX11()) GTEST_SKIP() << "the hints are an X11 window property";
    startProgram();
    showWindow(frmClock);
    frmMount->show();
    frmSkyMap->show();
    frmAbout->show();
    enum : unsigned { Minimise = 0x08, Maximise = 0x10, Close = 0x20 }; // the hints' function bits
    const struct {
        QWidget* window;
        unsigned buttons;
    } cases[] = {
        {frmClock, Minimise | Close},
        {frmMount, Minimise | Close},
        {frmSkyMap, Close},
        {frmAbout, Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window, patienceMs));
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(c.window->winId()), QStringLiteral("_MOTIF_WM_HINTS")});
        ASSERT_TRUE(xprop.waitForFinished(patienceMs)) << "xprop (x11-utils) did not run";
        const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x26, 0x1e, 0x0, 0x0": flags, functions, ...
        const QStringList fields = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        ASSERT_GE(fields.size(), 2) << out.toStdString();
        bool ok = false;
        const unsigned functions = fields[1].trimmed().toUInt(&ok, 16);
        ASSERT_TRUE(ok) << out.toStdString();
        EXPECT_EQ(functions & (Minimise | Maximise | Close), c.buttons) << out.toStdString();
    }
}
