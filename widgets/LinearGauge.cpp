/*
 * Draws a vertical bar gauge. layout() works out, from the font and the widget size, columns for
 * the caption, the labels, the ticks, the bar and the pointer zone to its right, plus the scale's
 * top and bottom. Painting, hit tests, grip points and valueAt each recompute the layout, so they
 * agree with what is drawn. Hands are horizontal wedges narrow at the bar's left edge and reaching
 * into the zone by their length proportion. The bar is filled from the bottom up to the gauge's
 * value.
 */
#include "LinearGauge.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

namespace widgets {

// Defaults to a 0..90 scale with 10 labelled ticks (every 10), one minor tick between each pair,
// and the caption centred.
LinearGauge::LinearGauge(QWidget* parent) : Gauge(parent, 0, 90, 10, 1, 0.5) {
    mainHand()->setTailWidth(7);
    mainHand()->setTipWidth(2);
}

void LinearGauge::setBarColor(quint32 argb) {
    barColor_ = argb;
    update();
}

LinearGauge::Layout LinearGauge::layout() const {
    const QFontMetricsF metrics(font());
    Layout l{};
    // Half a text line plus 6 pixels keeps the end labels, centred on their ticks, inside the
    // widget. Keeping scaleBottom at least 1 pixel below scaleTop stops valueAt from dividing by
    // zero.
    const double margin = metrics.height() / 2 + 6;
    l.scaleTop = margin;
    l.scaleBottom = std::max(margin + 1, height() - margin);
    double x = 6;
    if (!caption().isEmpty()) {
        // The caption column is one line wide; captionX is its centre, the point the rotated
        // caption is drawn around.
        l.captionX = x + metrics.height() / 2;
        x += metrics.height() + 2;
    }
    double labelWidth = 0;
    // The widest label over all major ticks sets the column, so every label can be right-aligned
    // at labelRight.
    for (int i = 0; i < std::max(2, majorTicks()); ++i)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tickLabel(majorTickValue(i))));
    l.labelRight = x + labelWidth;
    // A 3-pixel gap, then 8 pixels for the longest tick.
    l.tickRight = l.labelRight + 3 + 8;
    l.barLeft = l.tickRight;
    // The bar takes 14% of the width, kept within 8..16: a width of 100 gives 14, a width of 200
    // gives 16.
    l.barRight = l.barLeft + std::clamp(width() * 0.14, 8.0, 16.0);
    // The zone reaches to 6 pixels from the right edge, but never left of the bar's right edge.
    l.zoneRight = std::max(l.barRight, width() - 6.0);
    return l;
}

QPolygonF LinearGauge::handShape(const Layout& l, const GaugeHand* hand) const {
    const double y = l.yOf(scaleFraction(hand->value()));
    const double end = l.barLeft + hand->length() * (l.zoneRight - l.barLeft);
    const double tip = hand->tipWidth() / 2.0;
    const double body = hand->tailWidth() / 2.0;
    // The notch is capped at the hand's length, so it never reaches back past barLeft.
    const double indent = std::min<double>(hand->tailIndentSize(), end - l.barLeft);
    QPolygonF shape;
    // Five points: tip-wide at the bar, widening to tail width at the far end, with the notch cut
    // back to the centre line.
    shape << QPointF(l.barLeft, y - tip) << QPointF(end, y - body) << QPointF(end - indent, y)
          << QPointF(end, y + body) << QPointF(l.barLeft, y + tip);
    return shape;
}

double LinearGauge::valueAt(QPointF pos) const {
    const Layout l = layout();
    // scaleBottom is the minimum. With scaleTop 14, scaleBottom 114 and the pointer at y 64, f is
    // 0.5, which gives 45 on 0..90; a pointer above the top clamps to the maximum.
    const double f = std::clamp((l.scaleBottom - pos.y()) / (l.scaleBottom - l.scaleTop), 0.0, 1.0);
    return minimum() + f * (maximum() - minimum());
}

QPointF LinearGauge::gripPoint(const GaugeHand* hand) const {
    const Layout l = layout();
    // The grip lies 70% of the way along the hand, at its value's height.
    return {l.barLeft + hand->length() * (l.zoneRight - l.barLeft) * 0.7, l.yOf(scaleFraction(hand->value()))};
}

bool LinearGauge::handContains(const GaugeHand* hand, QPointF pos) const {
    const Layout l = layout();
    const double y = l.yOf(scaleFraction(hand->value()));
    const double end = l.barLeft + hand->length() * (l.zoneRight - l.barLeft);
    const double halfWidth = std::max(hand->tipWidth(), hand->tailWidth()) / 2.0;
    // Tests a rectangle around the whole wedge, widened by 4 pixels on every side so thin hands
    // are easy to catch.
    return pos.x() >= l.barLeft - 4 && pos.x() <= end + 4 && std::abs(pos.y() - y) <= halfWidth + 4;
}

void LinearGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Layout l = layout();

    // Panel.
    const QRectF panel = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient panelFill(panel.topLeft(), panel.bottomRight());
    panelFill.setColorAt(0, QColor(255, 255, 255));
    panelFill.setColorAt(1, QColor(222, 228, 236));
    painter.setPen(QPen(QColor(96, 100, 108), 1.0));
    painter.setBrush(panelFill);
    painter.drawRoundedRect(panel, 5, 5);

    // Bar: sunken track, filled up to the value.
    const QRectF track(QPointF(l.barLeft, l.scaleTop), QPointF(l.barRight, l.scaleBottom));
    painter.setPen(QPen(QColor(120, 126, 136), 1.0));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(track);
    // A bar colour with zero alpha leaves the track empty.
    if (alphaOf(barColor_) != 0) {
        const double level = l.yOf(scaleFraction(value()));
        QLinearGradient fill(track.topLeft(), track.topRight());
        const QColor base = colorFromArgb(barColor_);
        fill.setColorAt(0, base.lighter(115));
        fill.setColorAt(1, base.darker(115));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Inset by 1 pixel so the track outline stays visible around the fill.
        painter.drawRect(QRectF(QPointF(l.barLeft + 1, level), QPointF(l.barRight - 1, l.scaleBottom - 1)));
    }

    // Ticks and labels.
    const int majors = std::max(2, majorTicks());
    const int minors = std::max(0, minorTicks());
    // With 10 majors and 1 minor there are 9*2 = 18 steps, and every even step is a major tick.
    const int steps = (majors - 1) * (minors + 1);
    for (int s = 0; s <= steps; ++s) {
        const bool major = s % (minors + 1) == 0;
        const double y = l.yOf(double(s) / steps);
        painter.setPen(major ? QPen(QColor(30, 32, 36), 1.5, Qt::SolidLine, Qt::FlatCap) : QPen(QColor(90, 96, 106), 1.0));
        painter.drawLine(QPointF(l.tickRight - (major ? 8 : 4), y), QPointF(l.tickRight, y));
    }
    painter.setFont(font());
    painter.setPen(QColor(30, 32, 36));
    const QFontMetricsF metrics(font());
    for (int i = 0; i < majors; ++i) {
        const double y = l.yOf(double(i) / (majors - 1));
        // Each label box is one line high, centred on its tick and right-aligned at labelRight.
        const QRectF box(QPointF(0, y - metrics.height() / 2), QPointF(l.labelRight, y + metrics.height() / 2));
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tickLabel(majorTickValue(i)));
    }

    // Caption, read upwards along the left edge.
    if (!caption().isEmpty()) {
        QFont captionFont = font();
        captionFont.setBold(true);
        painter.setFont(captionFont);
        painter.setPen(QColor(60, 66, 78));
        // A caption position outside 0..1 is held at the scale's ends.
        const double centreY = l.yOf(std::clamp(captionPosition(), 0.0, 1.0));
        painter.save();
        painter.translate(l.captionX, centreY);
        painter.rotate(-90);
        // After the -90 degree rotation, a box as wide as the widget and centred on the origin
        // makes the text read bottom to top, centred at centreY.
        painter.drawText(QRectF(-height() / 2.0, -metrics.height() / 2, height(), metrics.height()), Qt::AlignCenter,
                         caption());
        painter.restore();
    }

    for (const GaugeHand* hand : handsInPaintOrder()) {
        const QColor color = paintColor(hand);
        // An invalid colour means zero alpha, so the hand is not drawn.
        if (!color.isValid()) continue;
        paintHandShape(painter, handShape(l, hand), color);
    }
}

} // namespace widgets
