/*
 * Tests two gauge widgets through their shared Gauge interface: a dial whose scale runs 0 to 360
 * and a bar whose scale runs 0 to 90. The main value is clamped into the scale, while added hands
 * keep any value and call onChange on every write. Dragging a hand with the pointer moves it, and
 * a failing handler is reported. Drawing is checked by comparing grabbed pictures or locating red
 * pixels. Each test builds its gauge through a GaugeKind factory or directly, adds hands with
 * addHand, sets handlers, then drives values by setValue or by mouse events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "AngularGauge.h"
#include "Form.h"
#include "LinearGauge.h"
#include "Screenshot.h"
#include "TestSupport.h"

using namespace widgets;

namespace {

// Pairs a factory with the scale ends it should report, so one loop can run a test on both kinds
// and compare minimum() and maximum() against these numbers.
struct GaugeKind {
    const char* name;
    std::function<std::unique_ptr<Gauge>()> make;
    double minimum, maximum;
};

const GaugeKind dial{"dial", [] { return std::make_unique<AngularGauge>(); }, 0, 360};
const GaugeKind bar{"bar", [] { return std::make_unique<LinearGauge>(); }, 0, 90};
// The order here is the order in which the looping tests visit the kinds, and so the order of
// their failure messages.
const GaugeKind kinds[] = {dial, bar};

// The size is set before show so the later grab has exactly these pixels. The gauge has no parent,
// so it becomes its own top-level window, owned and destroyed by the returned pointer.
std::unique_ptr<Gauge> shown(const GaugeKind& kind, QSize size) {
    auto gauge = kind.make();
    gauge->resize(size);
    gauge->show();
    return gauge;
}

// Rendering goes through grab, and comparisons use QImage equality, so every drawing check here is
// pixel-exact.
QImage picture(QWidget& widget) { return widget.grab().toImage(); }

// A move of the pointer with no button held, as the window system sends it.
void hover(QWidget& widget, QPointF pos) {
    // The same point is passed in local and global coordinates. Both button arguments being
    // NoButton means nothing caused the move and nothing is held. sendEvent delivers
    // synchronously, so the next grab already sees any hover state.
    QMouseEvent move(QEvent::MouseMove, pos, widget.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// One recorded onChange call: its sender, value and the scale it reported, compared element by
// element afterwards.
struct Change {
    QObject* sender;
    double value, min, max;
};

// A window whose layout writes into its gauges, as a stored layout does.
class LoadingForm : public toolkit::Form {
public:
    // The window has no parent. The test expects create() to run loadLayout, so the gauges exist
    // once create returns.
    explicit LoadingForm() : Form(nullptr) {}
    AngularGauge* dial = nullptr;
    LinearGauge* bar = nullptr;
    GaugeHand* hand = nullptr;
    int changes = 0;

protected:
    // Writes values outside the scales (400 on the dial, -3 on the bar) and a hand value, and the
    // test expects all three stored as written while loading.
    void loadLayout() override {
        dial = new AngularGauge(this);
        bar = new LinearGauge(this);
        dial->setValue(400);
        bar->setValue(-3);
        hand = dial->addHand();
        // The handler is attached before the hand's write, so a firing during loading would show
        // up as a nonzero count.
        hand->onChange = [this](QObject*, double, double, double) { ++changes; };
        hand->setValue(200);
    }
};

} // namespace

// Each case writes one value and expects the clamped one. For example, the dial turns 400 and 365
// into 360 and -5 into 0, and the bar turns 95 into 90. The ends themselves (360, 90) and values
// inside the scale such as 123.5 are kept exactly.
TEST(Gauge, ValueIsClampedIntoTheScale) {
    struct Case {
        const GaugeKind& kind;
        double written, stored;
    };
    const Case cases[] = {{dial, 400, 360}, {dial, -5, 0},  {dial, 365, 360}, {dial, 123.5, 123.5}, {dial, 360, 360},
                          {bar, 95, 90},    {bar, -3, 0},   {bar, 45.25, 45.25}, {bar, 90, 90}};
    for (const Case& c : cases) {
        // A fresh gauge for each case, so no earlier value leaks into the next case.
        auto gauge = c.kind.make();
        EXPECT_EQ(gauge->minimum(), c.kind.minimum);
        EXPECT_EQ(gauge->maximum(), c.kind.maximum);
        gauge->setValue(c.written);
        EXPECT_EQ(gauge->value(), c.stored) << c.kind.name << " " << c.written;
    }
}

TEST(Gauge, WhileTheWindowLoadsValuesAreNotClampedAndHandsFireNothing) {
    LoadingForm form;
    form.create();
    EXPECT_EQ(form.dial->value(), 400);
    EXPECT_EQ(form.bar->value(), -3);
    EXPECT_EQ(form.hand->value(), 200);
    EXPECT_EQ(form.changes, 0);

    // Loaded: clamping and events resume.
    form.dial->setValue(400);
    // Once create has returned, the same 400 now clamps to 360, and one hand write fires exactly
    // one handler call.
    EXPECT_EQ(form.dial->value(), 360);
    form.hand->setValue(200);
    EXPECT_EQ(form.changes, 1);
}

// Hand values outside the scale, such as -1 and 361 on the dial, are stored as written. Each call
// passes the hand as sender and the gauge's own minimum and maximum.
TEST(GaugeHand, WritesAreNotClampedAndEachFiresOnChangeWithTheScale) {
    for (const GaugeKind& kind : kinds) {
        auto gauge = kind.make();
        GaugeHand* hand = gauge->addHand();
        std::vector<Change> changes;
        hand->onChange = [&](QObject* sender, double value, double min, double max) {
            changes.push_back({sender, value, min, max});
        };
        // The repeats (361 twice, 10 three times) show that no change check suppresses a write:
        // six writes must give six calls.
        const double writes[] = {-1, 361, 361, 10, 10, 10};
        for (double v : writes) {
            hand->setValue(v);
            EXPECT_EQ(hand->value(), v) << kind.name;
        }
        ASSERT_EQ(changes.size(), std::size(writes)) << kind.name; // equal values fire too
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].sender, hand);
            EXPECT_EQ(changes[i].value, writes[i]);
            EXPECT_EQ(changes[i].min, kind.minimum);
            EXPECT_EQ(changes[i].max, kind.maximum);
        }
    }
}

// The expected log shows the order. The hand's value is already stored when its handler starts ("a
// begin 20 20"). The write to b runs b's handler to completion inside a's handler, with b as
// sender, printed as 1. setValue returns only after both handlers have finished.
TEST(GaugeHand, OnChangeIsSynchronousAndNestsWhenAHandlerWritesAnotherHand) {
    AngularGauge gauge;
    GaugeHand* a = gauge.addHand();
    GaugeHand* b = gauge.addHand();
    QStringList log;
    a->onChange = [&](QObject*, double value, double, double) {
        log << QStringLiteral("a begin %1 %2").arg(value).arg(a->value());
        b->setValue(value + 1);
        log << QStringLiteral("a end b=%1").arg(b->value());
    };
    b->onChange = [&](QObject* sender, double value, double, double) {
        log << QStringLiteral("b %1 %2").arg(value).arg(sender == b);
    };
    a->setValue(20);
    log << QStringLiteral("returned");
    EXPECT_EQ(log, QStringList({"a begin 20 20", "b 21 1", "a end b=21", "returned"}));
}

// The exception leaves setValue and reaches the caller, yet the value 30 is already stored, so
// storing happens before the handler is called.
TEST(GaugeHand, ExceptionFromOnChangeReachesTheProgramWriterAfterTheValueIsStored) {
    LinearGauge gauge;
    GaugeHand* hand = gauge.addHand();
    hand->onChange = [](QObject*, double, double, double) { throw std::runtime_error("limit"); };
    EXPECT_THROW(hand->setValue(30), std::runtime_error);
    EXPECT_EQ(hand->value(), 30);
}

// On the 200 by 200 dial the centre is (100,100), and the press at (100,45) lies on the hand
// pointing up. Angles run clockwise from the top: (195,100) is right of the centre, giving 90;
// (100,195) is below, giving 180; (5,100) is left, giving 270. (171,29) is 71 right and 71 up,
// giving 45, within one degree.
TEST(AngularGauge, DraggingAHandFollowsThePointerAngle) {
    auto gauge = shown(dial, {200, 200});
    GaugeHand* hand = gauge->addHand();
    hand->setValue(0); // pointing up
    std::vector<double> changes;
    hand->onChange = [&](QObject*, double value, double, double) { changes.push_back(value); };

    QTest::mousePress(gauge.get(), Qt::LeftButton, {}, QPoint(100, 45));
    // A press alone fires nothing.
    EXPECT_TRUE(changes.empty()); // taking hold does not move the hand
    struct Move {
        QPoint to;
        double expected;
    };
    const Move moves[] = {{{195, 100}, 90}, {{100, 195}, 180}, {{5, 100}, 270}, {{171, 29}, 45}};
    for (const Move& m : moves) {
        QTest::mouseMove(gauge.get(), m.to);
        EXPECT_NEAR(hand->value(), m.expected, 1.0) << m.to.x() << "," << m.to.y();
    }
    QTest::mouseRelease(gauge.get(), Qt::LeftButton, {}, QPoint(171, 29));
    // Exactly one call per move, none for the press or the release.
    ASSERT_EQ(changes.size(), std::size(moves)); // once per move
    EXPECT_EQ(changes.back(), hand->value());

    // Released: moving the pointer no longer drags.
    QTest::mouseMove(gauge.get(), QPoint(100, 195));
    // After the release, a move to the bottom leaves the hand at 45 and fires nothing.
    EXPECT_NEAR(hand->value(), 45, 1.0);
    EXPECT_EQ(changes.size(), std::size(moves));
}

// The main hand points right at 90, and the press at (160,100) lies on it. The drag to the bottom
// changes neither the main value nor the added hand, which stays at 0, and no handler runs.
TEST(AngularGauge, MainHandIsNotDraggable) {
    auto gauge = shown(dial, {200, 200});
    gauge->setValue(90); // pointing right
    GaugeHand* hand = gauge->addHand();
    int changes = 0;
    hand->onChange = [&](QObject*, double, double, double) { ++changes; };
    QTest::mousePress(gauge.get(), Qt::LeftButton, {}, QPoint(160, 100));
    QTest::mouseMove(gauge.get(), QPoint(100, 195));
    QTest::mouseRelease(gauge.get(), Qt::LeftButton, {}, QPoint(100, 195));
    EXPECT_EQ(gauge->value(), 90);
    EXPECT_EQ(hand->value(), 0);
    EXPECT_EQ(changes, 0);
}

// The handler throws on its first call. The first move still stores about 90, which matches
// storing before the handler. The error lands in the test's reported-error list instead of
// escaping event delivery. The second move no longer drags, so the count stays at 1.
TEST(Gauge, FailingHandlerDuringADragIsReportedAndEndsTheDrag) {
    // The error list is shared across tests, so it is emptied before this test counts on it.
    testing_support::reportedErrors().clear();
    auto gauge = shown(dial, {200, 200});
    GaugeHand* hand = gauge->addHand();
    int changes = 0;
    hand->onChange = [&](QObject*, double, double, double) {
        ++changes;
        throw std::runtime_error("Azimuth out of range");
    };
    QTest::mousePress(gauge.get(), Qt::LeftButton, {}, QPoint(100, 45));
    QTest::mouseMove(gauge.get(), QPoint(195, 100));
    QTest::mouseMove(gauge.get(), QPoint(100, 195));
    QTest::mouseRelease(gauge.get(), Qt::LeftButton, {}, QPoint(100, 195));
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(hand->value(), 90, 1.0);
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"Azimuth out of range"});
}

// The bar is 220 high, so y 110 is mid-height and maps to 45 of 0..90 within one unit. y -40 lies
// above the widget and gives exactly 90; y 300 lies below and gives exactly 0. Three moves give
// three calls.
TEST(LinearGauge, DraggingAHandFollowsThePointerHeight) {
    auto gauge = shown(bar, {90, 220});
    GaugeHand* hand = gauge->addHand();
    hand->setValue(10);
    std::vector<double> changes;
    hand->onChange = [&](QObject*, double value, double, double) { changes.push_back(value); };

    // The grip point is a QPointF, rounded here because QTest takes integer pixels.
    const QPoint grip = gauge->gripPoint(hand).toPoint();
    QTest::mousePress(gauge.get(), Qt::LeftButton, {}, grip);
    struct Move {
        int y;
        double expected, tolerance;
    };
    // Mid-height is the middle of the scale; beyond the bar's ends the scale's ends.
    const Move moves[] = {{110, 45, 1.0}, {-40, 90, 0}, {300, 0, 0}};
    for (const Move& m : moves) {
        QTest::mouseMove(gauge.get(), QPoint(grip.x(), m.y));
        EXPECT_NEAR(hand->value(), m.expected, m.tolerance) << m.y;
    }
    QTest::mouseRelease(gauge.get(), Qt::LeftButton, {}, QPoint(grip.x(), 300));
    EXPECT_EQ(changes.size(), std::size(moves));
}

// The colour is written as alpha, red, green, blue bytes. 0x00FF0000 is red with zero alpha and
// must leave the picture identical, even with widths of 8. The same hand with alpha FF must change
// it.
TEST(Gauge, HandWithZeroAlphaDrawsNothingWhateverItsColourBytes) {
    for (const GaugeKind& kind : kinds) {
        auto gauge = shown(kind, {160, 160});
        const QImage without = picture(*gauge);
        GaugeHand* hand = gauge->addHand();
        hand->setValue(kind.maximum / 4);
        hand->setTipWidth(8);
        hand->setTailWidth(8);
        hand->setColor(0x00FF0000);
        EXPECT_EQ(picture(*gauge), without) << kind.name;
        hand->setColor(0xFFFF0000); // the same hand, opaque, shows
        EXPECT_NE(picture(*gauge), without) << kind.name;
    }
}

// The hand's normal colour is fully transparent, and only its opaque near-white hover colour can
// make it visible. A hover at the grip point must alter the picture, and a Leave event must
// restore it exactly.
TEST(Gauge, HoverColourShowsWhileThePointerIsOverTheHand) {
    for (const GaugeKind& kind : kinds) {
        auto gauge = shown(kind, {160, 160});
        GaugeHand* zone = gauge->addHand();
        zone->setValue(kind.maximum / 4);
        zone->setColor(0x00000000);
        zone->setHoverColor(0xFFF5F5F5);
        zone->setTailWidth(8);
        const QImage hidden = picture(*gauge);
        hover(*gauge, gauge->gripPoint(zone));
        EXPECT_NE(picture(*gauge), hidden) << kind.name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(gauge.get(), &leave);
        EXPECT_EQ(picture(*gauge), hidden) << kind.name;
    }
}

// A hand beyond the scale must be drawn pixel-identical to one at the nearer end. For example, 725
// on the dial looks like 360, and -3 on the bar looks like 0.
TEST(Gauge, HandValueOutsideTheScaleIsDrawnAtTheScaleEnd) {
    struct Case {
        const GaugeKind& kind;
        double outside, end;
    };
    const Case cases[] = {{dial, 361, 360}, {dial, -1, 0}, {dial, 725, 360}, {bar, 95, 90}, {bar, -3, 0}};
    for (const Case& c : cases) {
        auto gauge = shown(c.kind, {160, 160});
        GaugeHand* hand = gauge->addHand();
        hand->setColor(0xFFFF0000);
        // The picture at the scale end is captured first as the reference.
        hand->setValue(c.end);
        const QImage atEnd = picture(*gauge);
        hand->setValue(c.outside);
        EXPECT_EQ(picture(*gauge), atEnd) << c.kind.name << " " << c.outside;
    }
}

// Where opaque red lies in the picture: the mean position of its pixels.
static QPointF redCentre(const QImage& image) {
    // Sums the coordinates of pixels that count as red (red above 200, green and blue below 60)
    // and averages them. For example, red pixels at (10,5) and (12,7) give (11,6). With no red
    // pixels it returns (-1,-1).
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) sx += x, sy += y, ++n;
        }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// Compass labels are turned off and the main hand is parked at 225 so that no other red lands near
// the four tested directions. With the centre at (100,100), each hand's pixels should centre about
// 45 pixels away: above for 0, right for 90, below for 180, left for 270, within 12.
TEST(AngularGauge, ScaleRunsClockwiseFromTheTop) {
    auto gauge = shown(dial, {200, 200});
    auto* angular = static_cast<AngularGauge*>(gauge.get());
    angular->setCompassLabels(false); // no red N
    gauge->setValue(225);             // the main hand out of the way
    GaugeHand* hand = gauge->addHand();
    hand->setColor(0xFFFF0000);
    hand->setTipWidth(6);
    hand->setTailWidth(6);
    struct Case {
        double value;
        QPointF where; // rough centre of the hand's pixels
    };
    const Case cases[] = {{0, {100, 55}}, {90, {145, 100}}, {180, {100, 145}}, {270, {55, 100}}};
    for (const Case& c : cases) {
        hand->setValue(c.value);
        const QPointF at = redCentre(picture(*gauge));
        EXPECT_NEAR(at.x(), c.where.x(), 12) << c.value;
        EXPECT_NEAR(at.y(), c.where.y(), 12) << c.value;
    }
}

// The red centre must rise (smaller y) as the value grows. previousY starts huge so the first
// value always passes. At 45 the hand sits at mid-height, y 110 within 1.5.
TEST(LinearGauge, ScaleRunsUpwardsFromTheBottom) {
    auto gauge = shown(bar, {90, 220});
    gauge->setValue(30); // the main hand out of the way
    GaugeHand* hand = gauge->addHand();
    hand->setColor(0xFFFF0000);
    const double values[] = {0, 45, 90};
    double previousY = 1e9;
    for (double v : values) {
        hand->setValue(v);
        const double y = redCentre(picture(*gauge)).y();
        EXPECT_LT(y, previousY) << v;
        previousY = y;
        if (v == 45) {
            EXPECT_NEAR(y, 110, 1.5);
        }
    }
}

// Saves pictures of a dial with a transparent zone hand, before and during a hover, and of a bar
// with two limit hands of zero tip width.
TEST(Gauge, Screenshots) {
    AngularGauge azimuth;
    azimuth.resize(180, 180);
    azimuth.setCaption(QStringLiteral("Az"));
    azimuth.setValue(123);
    GaugeHand* zone = azimuth.addHand();
    zone->setColor(0x00000000);
    zone->setHoverColor(0xFFF5F5F5);
    zone->setValue(300);
    zone->setTipWidth(3);
    zone->setTailWidth(8);
    zone->setTailLength(14);
    zone->setTailIndentSize(5);
    zone->setLength(0.85);
    azimuth.show();
    EXPECT_TRUE(testing_support::saveScreenshot(azimuth, QStringLiteral("angular-gauge")));
    hover(azimuth, azimuth.gripPoint(zone));
    EXPECT_TRUE(testing_support::saveScreenshot(azimuth, QStringLiteral("angular-gauge-hover")));

    LinearGauge elevation;
    elevation.resize(90, 200);
    elevation.setCaption(QStringLiteral("Elevation"));
    elevation.setValue(35);
    GaugeHand* upper = elevation.addHand();
    GaugeHand* lower = elevation.addHand();
    upper->setValue(80);
    lower->setValue(10);
    // Both limit hands get identical styling and differ only in value.
    for (GaugeHand* limit : {upper, lower}) {
        limit->setColor(0xFFD03030);
        limit->setTipWidth(0);
        limit->setTailWidth(10);
        limit->setLength(1.0);
    }
    elevation.show();
    EXPECT_TRUE(testing_support::saveScreenshot(elevation, QStringLiteral("linear-gauge")));
}
