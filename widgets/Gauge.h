#pragma once
// What the dial and the bar share: a scale from minimum to maximum, the gauge's own main
// hand (its value), draggable hands, a caption, and the mouse handling of the hands.
//
// The gauge's value is clamped into the scale, except while its window loads its layout,
// and is stored only when it differs. The main hand is not draggable; the hands added
// with addHand() are: pressing on or near one and moving the pointer writes the value
// under the pointer into the hand through GaugeHand::setValue (so its onChange fires on
// each move), until the button is released. A hand shows its hover colour while the
// pointer is over it or while it is dragged.

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "GaugeHand.h"

class QPainter;
class QPolygonF;

namespace widgets {

class Gauge : public QWidget {
    Q_OBJECT
public:
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The gauge's value is clamped into the new range.
    void setRange(double minimum, double maximum);

    double value() const { return mainHand_->value(); }
    void setValue(double value);

    // The main hand's look (its value is the gauge's value: write it with setValue).
    GaugeHand* mainHand() const { return mainHand_; }

    // Adds a draggable hand, owned by the gauge, drawn above the earlier ones.
    GaugeHand* addHand();
    const QList<GaugeHand*>& hands() const { return hands_; }

    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    double captionPosition() const { return captionPosition_; }
    void setCaptionPosition(double proportion);

    // Labelled ticks, both ends of the scale included; unlabelled ticks between two of them.
    int majorTicks() const { return majorTicks_; }
    void setMajorTicks(int count);
    int minorTicks() const { return minorTicks_; }
    void setMinorTicks(int count);

    // A point on the hand where a press takes hold of it.
    virtual QPointF gripPoint(const GaugeHand* hand) const = 0;

protected:
    Gauge(QWidget* parent, double minimum, double maximum, int majorTicks, int minorTicks,
          double captionPosition);

    // The scale value under the pointer, within the scale.
    virtual double valueAt(QPointF pos) const = 0;
    virtual bool handContains(const GaugeHand* hand, QPointF pos) const = 0;

    // Where `value` lies along the scale, 0 at the minimum to 1 at the maximum; values
    // outside the scale lie at its ends.
    double scaleFraction(double value) const;
    double majorTickValue(int index) const;
    static QString tickLabel(double value);

    // The colour the hand is drawn in now; an invalid colour when it draws nothing.
    QColor paintColor(const GaugeHand* hand) const;
    // Fills the hand's shape in `color` with a darker outline, so a pale hand still reads
    // on the pale face.
    static void paintHandShape(QPainter& painter, const QPolygonF& shape, const QColor& color);
    // Every hand in drawing order: the draggable ones, then the main hand.
    QList<const GaugeHand*> handsInPaintOrder() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GaugeHand* handAt(QPointF pos) const;
    void setHovered(GaugeHand* hand);

    double minimum_;
    double maximum_;
    GaugeHand* mainHand_;
    QList<GaugeHand*> hands_;
    QString caption_;
    double captionPosition_;
    int majorTicks_;
    int minorTicks_;
    GaugeHand* hovered_ = nullptr;
    GaugeHand* dragged_ = nullptr;
};

} // namespace widgets
