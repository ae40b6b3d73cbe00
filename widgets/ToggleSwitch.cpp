/*
 * An on/off switch drawn as a rounded track with a knob, laid out horizontally or vertically. A
 * left press followed by a release inside toggles it through setChecked. setChecked repaints and
 * fires onStatusChanged unless toolkit::isWindowLoading reports the window as loading. paintEvent
 * fills the track in the state's colour, puts the knob at the on end (right or top) when checked,
 * and writes the state's text on the rest, dark or light according to the fill's brightness.
 */
#include "ToggleSwitch.h"

#include <QMouseEvent>
#include <QPainter>

#include "Colors.h"
#include "Form.h"

namespace widgets {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QWidget(parent),
      textOn_(QStringLiteral("On")),
      textOff_(QStringLiteral("Off")),
      colorOn_(toolkit::clLime),
      colorOff_(toolkit::clRed) {}

void ToggleSwitch::setChecked(bool value) {
    // Writing the current value fires nothing.
    if (checked_ == value) return;
    checked_ = value;
    update();
    // Values set by the program fire too, except while the window is loading.
    if (!toolkit::isWindowLoading(this)) toolkit::fire(onStatusChanged, this);
}

void ToggleSwitch::setOrientation(Qt::Orientation value) {
    orientation_ = value;
    updateGeometry();
    update();
}

void ToggleSwitch::setTexts(const QString& on, const QString& off) {
    textOn_ = on;
    textOff_ = off;
    updateGeometry();
    update();
}

void ToggleSwitch::setColors(const QColor& on, const QColor& off) {
    colorOn_ = on;
    colorOff_ = off;
    update();
}

void ToggleSwitch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // pressed_ makes a release count only after a press on this widget.
    pressed_ = true;
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // Releasing outside cancels the toggle.
    if (rect().contains(event->position().toPoint()))
        toolkit::guarded([this] { setChecked(!checked_); });
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The widest of the two texts sets the size, so switching states never changes the hint.
    const int text = qMax(fm.horizontalAdvance(textOn_), fm.horizontalAdvance(textOff_));
    const int knob = fm.height() + 6;
    // Texts 30 px wide in a 14 px font give knob 20 and a 64 x 24 horizontal hint.
    if (orientation_ == Qt::Horizontal) return {knob + text + 14, knob + 4};
    // With the same numbers, the vertical hint is max(20, 38) + 4 = 42 wide and 44 high.
    return {qMax(knob, text + 8) + 4, 2 * knob + 4};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool horizontal = orientation_ == Qt::Horizontal;
    // The 1.5 px inset keeps the 1 px antialiased rim inside the widget.
    const QRectF track = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // A radius of half the short side makes the track's ends round.
    const qreal radius = qMin(track.width(), track.height()) / 2.0;
    const QColor fill = checked_ ? colorOn_ : colorOff_;
    p.setPen(QPen(fill.darker(170), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);

    // The knob is a square-ish cap filling the track's short side, at the "on" end
    // (right or top) when checked.
    const qreal side = horizontal ? track.height() : track.width();
    // The knob is capped at half the track's length, so the text always keeps at least the other
    // half.
    const qreal knobLength = horizontal ? qMin(side, track.width() / 2.0) : qMin(side, track.height() / 2.0);
    QRectF knob;
    if (horizontal) {
        const qreal x = checked_ ? track.right() - knobLength : track.left();
        knob = QRectF(x, track.top(), knobLength, side);
    } else {
        // Vertical is inverted against screen y: checked puts the knob at the top.
        const qreal y = checked_ ? track.top() : track.bottom() - knobLength;
        knob = QRectF(track.left(), y, side, knobLength);
    }
    // The face sits 2 px inside the knob's cell, which leaves a band of track colour around it.
    const QRectF knobFace = knob.adjusted(2, 2, -2, -2);
    QLinearGradient shine(knobFace.topLeft(), knobFace.bottomLeft());
    shine.setColorAt(0.0, QColor(250, 250, 250));
    shine.setColorAt(1.0, QColor(200, 200, 200));
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(shine);
    const qreal knobRadius = qMin(knobFace.width(), knobFace.height()) / 2.0;
    p.drawRoundedRect(knobFace, knobRadius, knobRadius);

    // The state's text on the free part of the track.
    QRectF textArea = track;
    if (horizontal) {
        if (checked_) textArea.setRight(knob.left());
        else textArea.setLeft(knob.right());
    } else {
        if (checked_) textArea.setTop(knob.bottom());
        else textArea.setBottom(knob.top());
    }
    // Integer-weighted brightness: a fill of (255, 0, 0) gives 76, so the text is light; (255,
    // 255, 0) gives 225, so the text is dark.
    const int luma = (299 * fill.red() + 587 * fill.green() + 114 * fill.blue()) / 1000;
    p.setPen(luma > 128 ? QColor(20, 20, 20) : QColor(245, 245, 245));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // The text is centred in the part of the track that the knob leaves free.
    p.drawText(textArea, Qt::AlignCenter, checked_ ? textOn_ : textOff_);
}

} // namespace widgets
