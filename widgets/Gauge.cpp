/*
 * Implements the base shared by the gauges: a scale range, a main hand whose value is the gauge's
 * value, and a list of draggable hands, with derived classes supplying the geometry through
 * valueAt, handContains and gripPoint. Mouse handling uses handAt to find the hand under the
 * pointer. hovered_ holds the highlighted hand and sets the cursor, and dragged_ holds the hand
 * gripped by the left button. Each move during a drag writes the scale value under the pointer
 * through GaugeHand::setValue. Every setter schedules a repaint with update().
 */
#include "Gauge.h"

#include <cmath>
#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include "Events.h"
#include "Form.h"

namespace widgets {

Gauge::Gauge(QWidget* parent, double minimum, double maximum, int majorTicks, int minorTicks,
             double captionPosition)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), mainHand_(new GaugeHand(this)),
      captionPosition_(captionPosition), majorTicks_(majorTicks), minorTicks_(minorTicks) {
    // Stored directly rather than through setValue, so no clamp applies and no onChange fires
    // while the gauge is built.
    mainHand_->value_ = minimum;
    setMouseTracking(true); // hover colours
}

void Gauge::setRange(double minimum, double maximum) {
    // The ends may come in either order: (90, 0) becomes minimum 0 and maximum 90.
    if (maximum < minimum) std::swap(minimum, maximum);
    minimum_ = minimum;
    maximum_ = maximum;
    update();
    // Runs the current value through setValue so it is clamped into the new range. For example, 80
    // with a new range of 0..50 becomes 50 and fires onChange; a value already inside stays
    // unchanged and fires nothing.
    setValue(value());
}

void Gauge::setValue(double value) {
    // While the window loads, an out-of-range value is stored as given; a later setRange clamps
    // it.
    if (!toolkit::isWindowLoading(this)) {
        if (value < minimum_) value = minimum_;
        if (value > maximum_) value = maximum_;
    }
    // Unlike GaugeHand::setValue, an equal value returns here, so the main hand's onChange fires
    // only on a real change. NaN passes both clamps and never compares equal, so it is always
    // written.
    if (value == mainHand_->value()) return;
    mainHand_->setValue(value);
}

GaugeHand* Gauge::addHand() {
    auto* hand = new GaugeHand(this);
    // Set directly, so a new hand starts at the minimum without firing onChange.
    hand->value_ = minimum_;
    hands_.append(hand);
    update();
    return hand;
}

void Gauge::setCaption(const QString& text) {
    caption_ = text;
    update();
}

void Gauge::setCaptionPosition(double proportion) {
    captionPosition_ = proportion;
    update();
}

void Gauge::setMajorTicks(int count) {
    majorTicks_ = count;
    update();
}

void Gauge::setMinorTicks(int count) {
    minorTicks_ = count;
    update();
}

double Gauge::scaleFraction(double value) const {
    const double span = maximum_ - minimum_;
    // A span of zero or less, or a NaN value, gives 0 rather than dividing by zero. On 0..90, 45
    // gives 0.5 and 100 gives 1.
    if (!(span > 0) || std::isnan(value)) return 0;
    const double f = (value - minimum_) / span;
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

double Gauge::majorTickValue(int index) const {
    // With fewer than two ticks there is no step, so every index gives the minimum. On 0..90 with
    // 10 ticks, index 3 gives 90*3/9 = 30.
    if (majorTicks_ < 2) return minimum_;
    return minimum_ + (maximum_ - minimum_) * index / (majorTicks_ - 1);
}

QString Gauge::tickLabel(double value) {
    if (std::abs(value) < 1e-9) value = 0; // no "-0" or "1e-15" from accumulated steps
    return QString::number(value, 'g', 10);
}

QColor Gauge::paintColor(const GaugeHand* hand) const {
    const quint32 argb = hand == hovered_ ? hand->hoverColor() : hand->color();
    // A default QColor is invalid, and the painters skip a hand with that colour.
    if (alphaOf(argb) == 0) return QColor();
    return colorFromArgb(argb);
}

void Gauge::paintHandShape(QPainter& painter, const QPolygonF& shape, const QColor& color) {
    // The outline takes the fill's alpha, so a translucent hand gets an equally translucent edge.
    QColor outline = color.darker(250);
    outline.setAlpha(color.alpha());
    painter.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPolygon(shape);
}

QList<const GaugeHand*> Gauge::handsInPaintOrder() const {
    QList<const GaugeHand*> list(hands_.cbegin(), hands_.cend());
    // The main hand comes last so it is drawn over every draggable hand. It is not in hands_, so
    // handAt never picks it.
    list.append(mainHand_);
    return list;
}

GaugeHand* Gauge::handAt(QPointF pos) const {
    // The search runs in reverse paint order, because later hands are drawn above earlier ones.
    for (auto it = hands_.crbegin(); it != hands_.crend(); ++it) {
        if (handContains(*it, pos)) return *it; // the topmost first
    }
    return nullptr;
}

void Gauge::setHovered(GaugeHand* hand) {
    // Returns early when nothing changed, avoiding a needless repaint and cursor reset.
    if (hand == hovered_) return;
    hovered_ = hand;
    if (hand) setCursor(Qt::OpenHandCursor);
    else unsetCursor();
    update();
}

void Gauge::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag. Other buttons, and presses that miss every hand, go on
    // to QWidget.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragged_ = handAt(event->position());
    if (!dragged_) return QWidget::mousePressEvent(event);
    setHovered(dragged_);
    // Replaces the open-hand cursor that setHovered just set.
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void Gauge::mouseMoveEvent(QMouseEvent* event) {
    if (!dragged_) {
        setHovered(handAt(event->position()));
        return QWidget::mouseMoveEvent(event);
    }
    // valueAt already keeps the value inside the scale. The hand is captured by value because
    // dragged_ may be cleared on this line.
    const double value = valueAt(event->position());
    GaugeHand* hand = dragged_;
    // A handler that keeps failing would report on every move: the drag ends at the first.
    if (!toolkit::guarded([hand, value] { hand->setValue(value); })) dragged_ = nullptr;
    event->accept();
}

void Gauge::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragged_) return QWidget::mouseReleaseEvent(event);
    dragged_ = nullptr;
    setHovered(handAt(event->position()));
    if (hovered_) setCursor(Qt::OpenHandCursor);
    event->accept();
}

void Gauge::leaveEvent(QEvent* event) {
    // During a drag the hand keeps its hover colour even after the pointer leaves the widget.
    if (!dragged_) setHovered(nullptr);
    QWidget::leaveEvent(event);
}

} // namespace widgets
