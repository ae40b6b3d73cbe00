/*
 * Stores a hand's value and look; every setter asks the owning gauge to repaint, and setValue also
 * calls onChange with the gauge's current range.
 */
#include "GaugeHand.h"

#include "Form.h"
#include "Gauge.h"

namespace widgets {

// The gauge is the QObject parent, so deleting the gauge deletes its hands.
GaugeHand::GaugeHand(Gauge* gauge) : QObject(gauge), gauge_(gauge) {}

void GaugeHand::updateGauge() { gauge_->update(); }

void GaugeHand::setValue(double value) {
    value_ = value;
    updateGauge();
    // The value passed is the stored one, which is not clamped, so it may lie outside the min and
    // max passed with it.
    if (onChange && !toolkit::isWindowLoading(gauge_)) onChange(this, value_, gauge_->minimum(), gauge_->maximum());
}

void GaugeHand::setColor(quint32 argb) {
    color_ = argb;
    updateGauge();
}

void GaugeHand::setHoverColor(quint32 argb) {
    hoverColor_ = argb;
    updateGauge();
}

void GaugeHand::setLength(double proportion) {
    length_ = proportion;
    updateGauge();
}

void GaugeHand::setTailLength(double pixels) {
    tailLength_ = pixels;
    updateGauge();
}

void GaugeHand::setTailWidth(double pixels) {
    tailWidth_ = pixels;
    updateGauge();
}

void GaugeHand::setTipWidth(double pixels) {
    tipWidth_ = pixels;
    updateGauge();
}

void GaugeHand::setTailIndentSize(double pixels) {
    tailIndentSize_ = pixels;
    updateGauge();
}

} // namespace widgets
