#pragma once
// A vertical bar gauge: the scale runs from its minimum at the bottom to its maximum at the
// top, labelled major ticks and minor ticks on the left of the bar, the bar filled up to
// the gauge's value, the caption written upwards along the left edge at captionPosition()
// of the scale's height (0 bottom, 1 top). Hands lie across the bar at their value,
// pointing left: the tip on the scale side of the bar, the body reaching length() of the
// zone from there to the right edge, the tail width at the right end. A hand value outside
// the scale is drawn at the scale's nearer end.
//
// Defaults: scale 0..90, 10 major ticks (one every 10), 1 minor tick between two majors,
// caption at 0.5, main hand black with length 0.9.

#include "Gauge.h"

namespace widgets {

class LinearGauge : public Gauge {
    Q_OBJECT
public:
    explicit LinearGauge(QWidget* parent = nullptr);

    // The bar's fill below the gauge's value (ARGB; alpha 0 leaves the bar empty).
    quint32 barColor() const { return barColor_; }
    void setBarColor(quint32 argb);

    QPointF gripPoint(const GaugeHand* hand) const override;

    QSize sizeHint() const override { return {90, 200}; }
    QSize minimumSizeHint() const override { return {50, 80}; }

protected:
    double valueAt(QPointF pos) const override;
    bool handContains(const GaugeHand* hand, QPointF pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        double scaleTop, scaleBottom; // y of the maximum and of the minimum
        double captionX;              // centre line of the caption
        double labelRight;            // labels end here
        double tickRight;             // ticks end here, at the bar's left edge
        double barLeft, barRight;
        double zoneRight;             // hands reach at most here
        double yOf(double fraction) const { return scaleBottom - fraction * (scaleBottom - scaleTop); }
    };
    Layout layout() const;
    QPolygonF handShape(const Layout& l, const GaugeHand* hand) const;

    quint32 barColor_ = argb(255, 120, 170, 220);
};

} // namespace widgets
