// The windows on a 1920 x 1080 screen at the scale factor the environment sets (the test
// program runs at 1, 1.5 and 2): every window the operator opens lies wholly on the
// screen, a position that fits is kept, and one that does not is moved the least.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ProgramFixture.h"

using testing_support::ProgramFixture;

namespace {

// Read as Qt reads it: with a point, whatever the locale.
double scaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Where a window whose frame was at `designed` must open: unchanged when it fits; else
// against the edge it crossed, or at the left or top edge when it is larger than the area.
QPoint expectedPosition(const QRect& designed, const QRect& area) {
    auto axis = [](int at, int size, int first, int room) {
        if (size >= room) return first;
        if (at < first) return first;
        if (at + size > first + room) return first + room - size;
        return at;
    };
    return {axis(designed.x(), designed.width(), area.x(), area.width()),
            axis(designed.y(), designed.height(), area.y(), area.height())};
}

void expectWhollyOnScreen(QWidget* window, const QPoint& designed) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    const QRect frame = window->frameGeometry();
    const QRect area = screenArea();
    EXPECT_EQ(frame.topLeft(), expectedPosition(QRect(designed, frame.size()), area));
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        EXPECT_TRUE(area.contains(frame));
    }
}

} // namespace

class Placement : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        const double scale = scaleFactor();
        ASSERT_EQ(screenArea().size(), QSize(qRound(1920 / scale), qRound(1080 / scale)))
            << "not the screen of tests/support/screen-1920x1080.json at scale " << scale;
    }
};

// At their designed places, opened with the buttons and the Help menu.
TEST_F(Placement, EveryWindowOpensWhollyOnTheScreen) {
    startProgram();
    showWindow(frmClock);
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    QTest::mouseClick(frmClock->btnMount, Qt::LeftButton);
    QTest::mouseClick(frmClock->btnSkyMap, Qt::LeftButton);
    frmClock->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmClock));
    QTest::keyClick(frmClock, Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(frmClock->mnuHelp, Qt::Key_A);
    for (QWidget* w : std::initializer_list<QWidget*>{frmClock, frmMount, frmSkyMap, frmAbout})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->windowTitle().toStdString();

    expectWhollyOnScreen(frmClock, {100, 100}); // the first start's place
    expectWhollyOnScreen(frmMount, {720, 332});
    expectWhollyOnScreen(frmSkyMap, {920, 0});
}

// A place saved on a larger screen: the clock window opens in the screen's far corner.
TEST_F(Placement, ASavedPlaceBeyondTheScreen) {
    {
        toolkit::Registry reg;
        reg.openKey(KOVANetClockKey, true);
        reg.writeBool("Hints", true);
        for (const char* name : {"StarAz", "StarEl", "StarDEC", "StarRA"}) reg.writeFloat(name, 10.0);
        reg.writeInteger("Left", 3000);
        reg.writeInteger("Top", 2000);
        reg.closeKey();
    }
    startProgram();
    showWindow(frmClock);
    expectWhollyOnScreen(frmClock, {3000, 2000});
    EXPECT_EQ(frmClock->frameGeometry().bottomRight(), screenArea().bottomRight());

    // What is saved is where the window is.
    const QPoint shown = frmClock->pos();
    EXPECT_TRUE(frmClock->close());
    toolkit::Registry reg;
    ASSERT_TRUE(reg.openKey(KOVANetClockKey, false));
    EXPECT_EQ(QPoint(reg.readInteger("Left"), reg.readInteger("Top")), shown);
}
