#include "Gradient.h"

#include <QLinearGradient>
#include <QPainter>

#include "Colors.h"

namespace widgets {

Gradient::Gradient(QWidget* parent)
    : QWidget(parent), from_(toolkit::clNavy), to_(toolkit::clBlack) {}

void Gradient::setColors(const QColor& from, const QColor& to) {
    from_ = from;
    to_ = to;
    update();
}

void Gradient::setStyle(Style value) {
    style_ = value;
    update();
}

void Gradient::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient's end points sit on the centres of the edge pixels, so the first and
    // last rows (or columns) show the two colours exactly.
    const QPointF start(0.5, 0.5);
    const QPointF end = style_ == Style::Vertical ? QPointF(0.5, height() - 0.5)
                                                  : QPointF(width() - 0.5, 0.5);
    QLinearGradient fill(start, end);
    fill.setColorAt(0.0, from_);
    fill.setColorAt(1.0, to_);
    p.fillRect(rect(), fill);
}

} // namespace widgets
