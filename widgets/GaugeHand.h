#pragma once
// A hand of a gauge: a value on the gauge's scale and how the hand looks.
//
// A hand belongs to its gauge, which draws it and, for the hands added with
// Gauge::addHand(), lets the operator drag it with the mouse. The hand's value is not
// clamped: a program may store -1 or 361 in a 0..360 hand; the gauge draws such a value at
// the end of its scale.
//
// onChange fires synchronously on every write of the value, changed or not, by the
// program or by a mouse drag, after the value is stored (a handler that reads value() sees
// the new one; a handler may write other hands, whose handlers run nested). While the
// gauge's window loads its layout the value is stored but nothing fires. An exception from
// the handler propagates to the writer.

#include <functional>
#include <optional>

#include <QColor>
#include <QObject>

namespace widgets {

class Gauge;

// Colours of hands are 32-bit ARGB values, alpha in the top byte (the layout of QRgb).
constexpr quint32 argb(quint8 alpha, quint8 red, quint8 green, quint8 blue) {
    return (quint32(alpha) << 24) | (quint32(red) << 16) | (quint32(green) << 8) | quint32(blue);
}
constexpr int alphaOf(quint32 color) { return int(color >> 24); }
inline QColor colorFromArgb(quint32 color) { return QColor::fromRgba(color); }
inline quint32 argbFromColor(const QColor& color) { return color.rgba(); }

class GaugeHand : public QObject {
    Q_OBJECT
public:
    using ChangeEvent = std::function<void(QObject* sender, double value, double min, double max)>;

    Gauge* gauge() const { return gauge_; }

    double value() const { return value_; }
    void setValue(double value);

    // Alpha 0 draws nothing at all, whatever the colour bytes.
    quint32 color() const { return color_; }
    void setColor(quint32 argb);
    // The colour while the pointer is over the hand; the normal colour until set.
    quint32 hoverColor() const { return hoverColor_.value_or(color_); }
    void setHoverColor(quint32 argb);

    // Length from the pivot (dial) or the scale (bar) to the tip, as a part of the radius
    // (dial) or of the pointer zone (bar).
    double length() const { return length_; }
    void setLength(double proportion);
    // Pixels: the part behind the pivot, its width, the width at the tip, and the depth of
    // the notch cut into the tail's end.
    double tailLength() const { return tailLength_; }
    void setTailLength(double pixels);
    double tailWidth() const { return tailWidth_; }
    void setTailWidth(double pixels);
    double tipWidth() const { return tipWidth_; }
    void setTipWidth(double pixels);
    double tailIndentSize() const { return tailIndentSize_; }
    void setTailIndentSize(double pixels);

    ChangeEvent onChange;

private:
    friend class Gauge;
    explicit GaugeHand(Gauge* gauge);
    void updateGauge();

    Gauge* gauge_;
    double value_ = 0;
    quint32 color_ = argb(255, 0, 0, 0);
    std::optional<quint32> hoverColor_;
    double length_ = 0.9;
    double tailLength_ = 0;
    double tailWidth_ = 6;
    double tipWidth_ = 1;
    double tailIndentSize_ = 0;
};

} // namespace widgets
