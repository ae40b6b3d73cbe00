/*
 * Checks SpeedButton clicks, the down state of latching buttons, exclusive groups, and how a down
 * button is drawn. In these tests a button latches once it has group index 1 and all-up allowed,
 * and buttons with the same group index in one parent widget act as a group. Recorder stores the
 * down state seen inside onClick, which shows whether the state changed before the handler ran.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <QHBoxLayout>
#include <QTest>

#include "Screenshot.h"
#include "SpeedButton.h"
#include "TestSupport.h"

using widgets::SpeedButton;

namespace {

// Clicks at the centre so that the release is over the button.
void click(SpeedButton& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center()); }

struct Recorder {
    std::vector<bool> downAtClick;
    void attach(SpeedButton& b) {
        b.onClick = [this, &b](QObject* sender) {
            EXPECT_EQ(sender, &b);
            downAtClick.push_back(b.down());
        };
    }
};

} // namespace

TEST(SpeedButton, LatchingClicksToggleDownBeforeTheHandler) {
    SpeedButton b;
    b.resize(60, 24);
    b.setGroupIndex(1);
    b.setAllowAllUp(true);
    Recorder r;
    r.attach(b);

    // Each click flips the down state before onClick runs, giving true and then false, and Space
    // then clicks like the mouse.
    click(b);
    EXPECT_TRUE(b.down());
    click(b);
    EXPECT_FALSE(b.down());
    // Space is a click too.
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_TRUE(b.down());
    EXPECT_EQ(r.downAtClick, (std::vector<bool>{true, false, true}));
}

TEST(SpeedButton, PlainButtonOnlyClicks) {
    SpeedButton b;
    b.resize(60, 24);
    Recorder r;
    r.attach(b);
    click(b);
    QTest::keyClick(&b, Qt::Key_Space);
    // Without a group index the button stays up on every click, but onClick still fires.
    EXPECT_EQ(r.downAtClick, (std::vector<bool>{false, false}));
}

TEST(SpeedButton, ProgramWritesOfDownFireNothing) {
    SpeedButton b;
    b.setGroupIndex(1);
    b.setAllowAllUp(true);
    Recorder r;
    r.attach(b);
    b.setDown(true);
    EXPECT_TRUE(b.down());
    b.setDown(false);
    EXPECT_FALSE(b.down());
    EXPECT_TRUE(r.downAtClick.empty());
}

TEST(SpeedButton, OnlyAReleaseOverTheButtonClicks) {
    SpeedButton b;
    b.resize(60, 24);
    b.setGroupIndex(1);
    b.setAllowAllUp(true);
    Recorder r;
    r.attach(b);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // The release at x = 200 is outside the 60-pixel width, so it is no click, and a right-button
    // click is ignored as well.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 10));
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(b.down());
    EXPECT_TRUE(r.downAtClick.empty());
}

TEST(SpeedButton, GroupWithoutAllUpKeepsExactlyOneDown) {
    QWidget bar;
    SpeedButton a(&bar), b(&bar), other(&bar);
    for (SpeedButton* s : {&a, &b, &other}) {
        s->resize(60, 24);
        s->setGroupIndex(1);
    }
    // other sits in group 2, so clicks in group 1 must not release it.
    other.setGroupIndex(2);
    other.setDown(true);

    click(a);
    EXPECT_TRUE(a.down());
    click(a); // a down button stays down
    EXPECT_TRUE(a.down());
    // b going down in group 1 releases a.
    click(b);
    EXPECT_TRUE(b.down());
    EXPECT_FALSE(a.down());
    EXPECT_TRUE(other.down()); // another group is left alone
    a.setDown(true);           // so does a program write
    EXPECT_FALSE(b.down());
}

TEST(SpeedButton, HandlerErrorIsReportedAndTheStateStays) {
    testing_support::reportedErrors().clear();
    SpeedButton b;
    b.resize(60, 24);
    b.setGroupIndex(1);
    b.setAllowAllUp(true);
    b.onClick = [](QObject*) { throw std::runtime_error("Mount not responding"); };
    click(b);
    // The toggle happened before the handler threw and is not undone.
    EXPECT_TRUE(b.down());
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Mount not responding"});
}

TEST(SpeedButton, DrawnSunkenWhileDown) {
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&panel);
    auto* start = new SpeedButton(&panel);
    start->setCaption(QStringLiteral("Start"));
    auto* stop = new SpeedButton(&panel);
    stop->setCaption(QStringLiteral("Stop"));
    stop->setGroupIndex(1);
    stop->setAllowAllUp(true);
    stop->setDown(true);
    layout->addWidget(start);
    layout->addWidget(stop);
    panel.resize(panel.sizeHint());
    EXPECT_TRUE(testing_support::saveScreenshot(panel, QStringLiteral("speedbutton")));

    // Same spot of the face, clear of the caption: darker on the down button.
    const QImage up = start->grab().toImage();
    const QImage down = stop->grab().toImage();
    // x = 3 at mid-height lies on the face left of the caption, and the down face there must be
    // more than 10 grey levels darker.
    const QPoint spot(3, up.height() / 2);
    EXPECT_LT(qGray(down.pixel(spot)) + 10, qGray(up.pixel(spot)));
    stop->setDown(false);
    // Once it is back up, the same spot matches the plain button exactly.
    EXPECT_EQ(qGray(stop->grab().toImage().pixel(spot)), qGray(up.pixel(spot)));
}
