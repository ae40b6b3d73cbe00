// The image control: mouse events in picture pixels, the canvas that outlives a picture
// change, and repaints after drawing.

#include <memory>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "PaintCounter.h"

#include "ImageControl.h"
#include "TestSupport.h"

using widgets::ImageControl;
using widgets::MouseButton;

namespace {

// Records of onMouseMove and onMouseDown arguments, kept in arrival order for the tests to
// inspect.
struct Move { QObject* sender; Qt::KeyboardModifiers shift; int x, y; };
struct Press { QObject* sender; MouseButton button; Qt::KeyboardModifiers shift; int x, y; };

// Puts a 40 by 30 control at (20,10) inside a 120 by 100 window and gives it a 40 by 30 picture,
// so picture pixels equal control pixels unless a test changes the picture. The handlers append
// every event to the vectors.
class ImageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::reportedErrors().clear();
        window_ = std::make_unique<QWidget>();
        window_->resize(120, 100);
        control_ = new ImageControl(window_.get());
        control_->setGeometry(20, 10, 40, 30);
        QImage blank(40, 30, QImage::Format_RGB888);
        blank.fill(Qt::black);
        control_->setPicture(blank);
        control_->onMouseMove = [this](QObject* s, Qt::KeyboardModifiers shift, int x, int y) {
            moves_.push_back({s, shift, x, y});
        };
        control_->onMouseDown = [this](QObject* s, MouseButton b, Qt::KeyboardModifiers shift, int x, int y) {
            presses_.push_back({s, b, shift, x, y});
        };
        window_->show();
        // The window must be exposed before synthetic events are sent, or they would not be routed
        // to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    std::unique_ptr<QWidget> window_;
    ImageControl* control_ = nullptr;
    std::vector<Move> moves_;
    std::vector<Press> presses_;
};

} // namespace

// With a picture the size of the control, positions arrive unchanged, (7,9) as (7,9), and with no
// modifiers.
TEST_F(ImageControlTest, MovesOverTheControlArriveInPicturePixels) {
    QTest::mouseMove(control_, QPoint(7, 9));
    ASSERT_FALSE(moves_.empty());
    EXPECT_EQ(moves_.back().sender, control_);
    EXPECT_EQ(moves_.back().x, 7);
    EXPECT_EQ(moves_.back().y, 9);
    EXPECT_EQ(moves_.back().shift, Qt::NoModifier);

    QTest::mouseMove(control_, QPoint(39, 0));
    EXPECT_EQ(moves_.back().x, 39);
    EXPECT_EQ(moves_.back().y, 0);
    EXPECT_TRUE(presses_.empty()) << "moving presses nothing";

    // Without a button held, a move beside the control is not the control's.
    const std::size_t before = moves_.size();
    QTest::mouseMove(window_.get(), QPoint(90, 80));
    EXPECT_EQ(moves_.size(), before);
}

// Each Qt button maps to its MouseButton value, and modifiers and position pass through. A release
// adds nothing. In the double click, the click gives one press and the double click adds the
// second, making two. BackButton is ignored.
TEST_F(ImageControlTest, PressReportsButtonModifiersAndPosition) {
    struct Case { Qt::MouseButton qt; MouseButton button; Qt::KeyboardModifiers shift; QPoint at; };
    const Case cases[] = {
        {Qt::LeftButton, MouseButton::Left, Qt::NoModifier, {3, 4}},
        {Qt::RightButton, MouseButton::Right, Qt::ShiftModifier, {38, 29}},
        {Qt::MiddleButton, MouseButton::Middle, Qt::ControlModifier | Qt::AltModifier, {0, 15}},
    };
    for (const auto& c : cases) {
        presses_.clear();
        QTest::mousePress(control_, c.qt, c.shift, c.at);
        QTest::mouseRelease(control_, c.qt, c.shift, c.at);
        ASSERT_EQ(presses_.size(), 1u) << "one event per press, none on release";
        EXPECT_EQ(presses_[0].sender, control_);
        EXPECT_EQ(presses_[0].button, c.button);
        EXPECT_EQ(presses_[0].shift, c.shift);
        EXPECT_EQ(presses_[0].x, c.at.x());
        EXPECT_EQ(presses_[0].y, c.at.y());
    }

    // The second press of a double click is a press too.
    presses_.clear();
    QTest::mouseClick(control_, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QTest::mouseDClick(control_, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QTest::mouseRelease(control_, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(presses_.size(), 2u);

    presses_.clear();
    QTest::mousePress(control_, Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(control_, Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(presses_.empty()) << "only the left, right and middle buttons";
}

// Sent to the window, as the platform does, so that Qt's own routing decides who gets them.
TEST_F(ImageControlTest, MovesWhileTheLeftButtonIsHeldArriveOffTheControl) {
    // The control's origin in window coordinates is (20,10). While the left button is held, moves
    // outside the control still reach it, with positions relative to the control that may exceed
    // 40 by 30 or be negative, such as (60,40) and (-15,-8).
    QWindow* window = window_->windowHandle();
    const QPoint origin = control_->mapTo(window_.get(), QPoint(0, 0));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, origin + QPoint(5, 5));
    ASSERT_EQ(presses_.size(), 1u);
    moves_.clear();
    // Right of and below the control, then above and left of it: over the window only.
    QTest::mouseMove(window, origin + QPoint(60, 40));
    QTest::mouseMove(window, origin + QPoint(-15, -8));
    ASSERT_EQ(moves_.size(), 2u);
    EXPECT_EQ(moves_[0].x, 60);
    EXPECT_EQ(moves_[0].y, 40);
    EXPECT_EQ(moves_[1].x, -15);
    EXPECT_EQ(moves_[1].y, -8);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, origin + QPoint(-15, -8));

    // Released, the same move is no longer the control's.
    moves_.clear();
    QTest::mouseMove(window, origin + QPoint(60, 41));
    EXPECT_TRUE(moves_.empty());
}

// An 80 by 60 picture on the 40 by 30 control doubles each coordinate: (10,7) reports (20,14), and
// (39,29) reports (78,58).
TEST_F(ImageControlTest, ControlOfAnotherSizeConvertsToPicturePixels) {
    control_->setPicture(QImage(80, 60, QImage::Format_RGB32));
    QTest::mousePress(control_, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
    ASSERT_EQ(presses_.size(), 1u);
    EXPECT_EQ(presses_[0].x, 20);
    EXPECT_EQ(presses_[0].y, 14);
    QTest::mouseMove(control_, QPoint(39, 29));
    EXPECT_EQ(moves_.back().x, 78);
    EXPECT_EQ(moves_.back().y, 58);
    QTest::mouseRelease(control_, Qt::LeftButton, Qt::NoModifier, QPoint(39, 29));
}

// Exceptions from both handlers must reach the error list, in order, instead of escaping event
// delivery.
TEST_F(ImageControlTest, HandlerExceptionGoesToTheErrorHandler) {
    control_->onMouseDown = [](QObject*, MouseButton, Qt::KeyboardModifiers, int, int) {
        throw std::runtime_error("press failed");
    };
    control_->onMouseMove = [](QObject*, Qt::KeyboardModifiers, int, int) { throw std::runtime_error("move failed"); };
    QTest::mousePress(control_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(control_, QPoint(6, 6));
    QTest::mouseRelease(control_, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_EQ(testing_support::reportedErrors(), (QStringList{"press failed", "move failed"}));
}

// The canvas object, its pen colour, pen mode and pen position must survive setPicture. The test
// also expects the picture to stay in the first picture's RGB888 format even though the
// replacement is ARGB32.
TEST_F(ImageControlTest, CanvasOutlivesAPictureChange) {
    toolkit::Canvas& canvas = control_->canvas();
    canvas.setPenColor(QColor(255, 0, 0));
    canvas.setPenMode(toolkit::PenMode::White);
    canvas.moveTo(2, 3);

    QImage replacement(40, 30, QImage::Format_ARGB32);
    replacement.fill(QColor(0, 0, 64));
    control_->setPicture(replacement);
    EXPECT_EQ(control_->picture().image().format(), QImage::Format_RGB888);
    EXPECT_EQ(&control_->canvas(), &canvas);
    EXPECT_EQ(canvas.penColor(), QColor(255, 0, 0));
    EXPECT_EQ(canvas.penMode(), toolkit::PenMode::White);
    EXPECT_EQ(canvas.penPos(), QPoint(2, 3));

    // With the white pen mode, the line from (2,3) to (6,3) turns pixel 5 white but leaves pixel 6
    // with the picture's colour, so the end point is not drawn.
    canvas.lineTo(6, 3);
    EXPECT_EQ(control_->picture().pixel(5, 3), QColor(255, 255, 255)) << "draws into the new picture";
    EXPECT_EQ(control_->picture().pixel(6, 3), QColor(0, 0, 64));
}

namespace {

using testing_support::PaintCounter;

} // namespace

// The first processEvents flushes paints that were already pending, and the second must find none.
// After that, a single lineTo must schedule at least one paint. A 20 by 15 picture stretched over
// the 40 by 30 control covers 2 by 2 pixels per picture pixel, so picture pixel (3,4) fills (6..7,
// 8..9), while (5,8) and (8,10) stay black.
TEST_F(ImageControlTest, DrawingRepaintsAndShowsThePictureStretched) {
    PaintCounter counter;
    control_->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "nothing to repaint";

    control_->canvas().setPenColor(QColor(0, 200, 0));
    control_->canvas().moveTo(0, 0);
    control_->canvas().lineTo(10, 0);
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << "a drawing operation schedules a repaint";

    // A 20 x 15 picture shown on the 40 x 30 control: each picture pixel covers 2 x 2.
    QImage small(20, 15, QImage::Format_RGB888);
    small.fill(QColor(0, 0, 0));
    small.setPixelColor(3, 4, QColor(250, 10, 10));
    control_->setPicture(small);
    const QImage shown = control_->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    for (const QPoint p : {QPoint(6, 8), QPoint(7, 8), QPoint(6, 9), QPoint(7, 9)})
        EXPECT_EQ(shown.pixelColor(p), QColor(250, 10, 10)) << p.x() << "," << p.y();
    EXPECT_EQ(shown.pixelColor(5, 8), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(8, 10), QColor(0, 0, 0));
}
