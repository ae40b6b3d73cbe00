#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

#include "Colors.h"
#include "Led.h"
#include "Screenshot.h"

using widgets::Led;

namespace {

// Looks at the lamp every 100 ms for a while (longer than a flash period) and reports
// whether it ever showed anything but `color`. The looks are timers due at fixed times:
// however late the loop comes to them, they fire in due order among the flash ticks.
bool staysAt(const Led& led, const QColor& color, int forMs = 1200) {
    bool stayed = led.currentColor() == color;
    int looks = 0;
    const QObject context;
    for (int at = 100; at <= forMs; at += 100)
        QTimer::singleShot(at, Qt::PreciseTimer, &context, [&] {
            stayed = stayed && led.currentColor() == color;
            ++looks;
        });
    return QTest::qWaitFor([&] { return looks == forMs / 100; }, forMs + 60000) && stayed;
}

} // namespace

TEST(Led, Defaults) {
    Led led;
    EXPECT_EQ(led.colorOn(), QColor(0, 255, 0));
    EXPECT_EQ(led.colorOff(), QColor(192, 192, 192));
    EXPECT_FALSE(led.checked());
    EXPECT_FALSE(led.flashing());
    EXPECT_TRUE(led.indicatorMode());
    EXPECT_EQ(led.currentColor(), led.colorOff());
}

TEST(Led, SteadyStatesShowTheirColour) {
    struct Case {
        bool checked;
        bool flashing;
        QColor shown;
    };
    const Case cases[] = {
        {false, false, toolkit::clYellow},
        {false, true, toolkit::clYellow}, // flashing only while checked
        {true, false, toolkit::clRed},
    };
    for (const auto& c : cases) {
        Led led;
        led.setColorOn(toolkit::clRed);
        led.setColorOff(toolkit::clYellow);
        led.setFlashing(c.flashing);
        led.setChecked(c.checked);
        EXPECT_TRUE(staysAt(led, c.shown)) << "checked " << c.checked << " flashing " << c.flashing;
    }
}

TEST(Led, CheckedAndFlashingAlternatesStartingLit) {
    Led led;
    led.setFlashing(true);
    led.setChecked(true);
    EXPECT_EQ(led.currentColor(), led.colorOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return led.currentColor() == led.colorOff(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return led.currentColor() == led.colorOn(); }, 10000));

    // Caught in its dark half: unchecking shows steady colorOff, checking again lights at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return led.currentColor() == led.colorOff(); }, 10000));
    led.setChecked(false);
    EXPECT_TRUE(staysAt(led, led.colorOff()));
    led.setChecked(true);
    EXPECT_EQ(led.currentColor(), led.colorOn());

    // Stopping the flashing of a checked lamp leaves it steadily lit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return led.currentColor() == led.colorOff(); }, 10000));
    led.setFlashing(false);
    EXPECT_TRUE(staysAt(led, led.colorOn()));
}

TEST(Led, ClicksChangeNothing) {
    for (bool checked : {false, true}) {
        Led led;
        led.resize(20, 20);
        led.setChecked(checked);
        QTest::mouseClick(&led, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseDClick(&led, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(led.checked(), checked);
        EXPECT_TRUE(led.indicatorMode());
    }
}

TEST(Led, PaintsTheCurrentColourAndCaption) {
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&panel);
    auto* running = new Led(&panel);
    running->setCaption(QStringLiteral("Running"));
    running->setChecked(true);
    auto* stopped = new Led(&panel);
    stopped->setCaption(QStringLiteral("Stopped"));
    auto* alarm = new Led(&panel);
    alarm->setCaption(QStringLiteral("Alarm"));
    alarm->setColorOn(toolkit::clBlue);
    alarm->setChecked(true);
    alarm->setColorOn(toolkit::clRed); // a new colour shows without any other change
    for (Led* led : {running, stopped, alarm}) layout->addWidget(led);
    panel.resize(panel.sizeHint());
    EXPECT_TRUE(testing_support::saveScreenshot(panel, QStringLiteral("led")));

    const auto centreOf = [](Led* led) {
        const QImage image = led->grab().toImage();
        return QColor(image.pixel(image.height() / 2, image.height() / 2));
    };
    const QColor green = centreOf(running), silver = centreOf(stopped), red = centreOf(alarm);
    EXPECT_GT(green.green(), 2 * green.red());
    EXPECT_GT(red.red(), 2 * red.green());
    EXPECT_LT(std::abs(silver.red() - silver.blue()), 10);
    EXPECT_GT(silver.red(), 150);

    // The caption is drawn to the right of the lamp.
    const QImage image = running->grab().toImage();
    bool ink = false;
    for (int x = image.height() + running->spacing(); x < image.width() && !ink; ++x)
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);
}
