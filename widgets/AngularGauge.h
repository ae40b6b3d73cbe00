#pragma once
// A round dial, read like a compass: the scale runs clockwise over the full circle with
// its minimum and maximum together at the top, so a 0..360 scale shows 90 at the right,
// 180 at the bottom and 270 at the left. Major ticks are labelled (N, E, S, W at the
// cardinal points when compass labels are on), minor ticks lie between them, and the
// caption sits below the pivot at captionPosition() times the radius.
//
// Defaults: scale 0..360, 13 major ticks (one every 30), 2 minor ticks between two majors
// (one every 10), caption at 0.4, main hand black with length 0.9.

#include "Gauge.h"

namespace widgets {

class AngularGauge : public Gauge {
    Q_OBJECT
public:
    explicit AngularGauge(QWidget* parent = nullptr);

    // Letters at 0/360 (N), 90 (E), 180 (S) and 270 (W) in place of their numbers.
    bool compassLabels() const { return compassLabels_; }
    void setCompassLabels(bool on);

    QPointF gripPoint(const GaugeHand* hand) const override;

    QSize sizeHint() const override { return {160, 160}; }
    QSize minimumSizeHint() const override { return {60, 60}; }

protected:
    double valueAt(QPointF pos) const override;
    bool handContains(const GaugeHand* hand, QPointF pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF center() const;
    double outerRadius() const;
    double faceRadius() const;
    // Direction of `value` on the dial, degrees clockwise from the top.
    double angleOf(double value) const;
    QString labelOf(double value) const;
    void paintHand(QPainter& painter, const GaugeHand* hand) const;

    bool compassLabels_ = true;
};

} // namespace widgets
