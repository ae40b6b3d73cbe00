/*
 * Paints a round lamp whose colour currentColor derives from checked_, flashing_ and
 * flashPhaseOn_. A QTimer flips the phase every 500 ms, and updateFlashTimer runs it only while
 * the lamp is both checked and flashing. setChecked and setFlashing go through updateFlashTimer so
 * the timer and the state agree. Caption and spacing changes call updateGeometry because they
 * change sizeHint.
 */
#include "Led.h"

#include <QPainter>
#include <QRadialGradient>

#include "Colors.h"

namespace widgets {

namespace {
constexpr int flashHalfPeriodMs = 500; // 1 Hz
}

Led::Led(QWidget* parent)
    : QWidget(parent), colorOn_(toolkit::clLime), colorOff_(toolkit::clSilver) {
    flashTimer_.setInterval(flashHalfPeriodMs);
    // Connected once here; afterwards the timer is only started and stopped.
    connect(&flashTimer_, &QTimer::timeout, this, &Led::flashTick);
}

void Led::setChecked(bool value) {
    // Writing the same value returns early, so a running flash is not restarted.
    if (checked_ == value) return;
    checked_ = value;
    updateFlashTimer();
    update();
}

void Led::setColorOn(const QColor& color) {
    colorOn_ = color;
    update();
}

void Led::setColorOff(const QColor& color) {
    colorOff_ = color;
    update();
}

void Led::setFlashing(bool value) {
    if (flashing_ == value) return;
    flashing_ = value;
    updateFlashTimer();
    update();
}

void Led::setCaption(const QString& text) {
    caption_ = text;
    updateGeometry();
    update();
}

void Led::setSpacing(int pixels) {
    spacing_ = pixels;
    updateGeometry();
    update();
}

QColor Led::currentColor() const {
    if (!checked_) return colorOff_;
    // flashPhaseOn_ matters only while the lamp is both checked and flashing.
    return (!flashing_ || flashPhaseOn_) ? colorOn_ : colorOff_;
}

void Led::updateFlashTimer() {
    const bool run = checked_ && flashing_;
    // A call that leaves the timer's state as it is returns here, so the phase is not reset in the
    // middle of a flash.
    if (run == flashTimer_.isActive()) return;
    // Every flash sequence starts with the lamp lit, so switching on is seen at once.
    flashPhaseOn_ = true;
    if (run) flashTimer_.start();
    else flashTimer_.stop();
}

void Led::flashTick() {
    flashPhaseOn_ = !flashPhaseOn_;
    update();
}

QSize Led::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The lamp is at least 13 pixels, or one text line. Font height 15, spacing 4 and a caption 14
    // pixels wide give (15+18+2) by 17, where the 2 leaves a 1-pixel margin on each side.
    const int lamp = qMax(13, fm.height());
    const int text = caption_.isEmpty() ? 0 : spacing_ + fm.horizontalAdvance(caption_);
    return {lamp + text + 2, lamp + 2};
}

void Led::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Without a caption the lamp fits the smaller side; with one, only the height counts. One
    // pixel of margin is kept on each side, and the size never falls below 4: a 40x20 lamp without
    // a caption gets 18.
    const int diameter = qMax(4, qMin(height(), caption_.isEmpty() ? width() : height()) - 2);
    const QRectF lamp(1.0, (height() - diameter) / 2.0, diameter, diameter);
    const QColor color = currentColor();

    // A soft highlight towards the upper left makes the lamp read as a glass dome.
    QRadialGradient glass(lamp.center(), diameter / 2.0,
                          lamp.topLeft() + QPointF(diameter * 0.35, diameter * 0.3));
    glass.setColorAt(0.0, color.lighter(160));
    glass.setColorAt(0.6, color);
    glass.setColorAt(1.0, color.darker(130));
    p.setBrush(glass);
    p.setPen(QPen(color.darker(220), 1.0));
    // Inset by half a pixel so the 1-pixel pen stays inside the lamp rectangle.
    p.drawEllipse(lamp.adjusted(0.5, 0.5, -0.5, -0.5));

    if (!caption_.isEmpty()) {
        // The caption starts spacing_ pixels right of the lamp and is elided with an ellipsis when
        // it does not fit.
        const int left = int(lamp.right()) + spacing_;
        const QRect textRect(left, 0, qMax(0, width() - left), height());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(caption_, Qt::ElideRight, textRect.width()));
    }
}

} // namespace widgets
