/*
 * Draws a round, compass-style dial on top of Gauge and maps between scale values and screen
 * positions in both directions. center(), outerRadius() and faceRadius() derive all geometry from
 * the current widget size, so every tick, label, hand and hit test scales with the widget. A value
 * becomes an angle through angleOf() (a full turn for the whole scale), and valueAt() turns a
 * pointer position back into a value by linear interpolation; handContains() and gripPoint() use
 * the same angle mapping for pointer interaction. paintEvent() draws in a fixed order: bezel,
 * face, ticks, labels, caption, hands, and the hub last so it covers the pivot.
 */
#include "AngularGauge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace widgets {
namespace {

constexpr double degToRad = std::numbers::pi / 180;

// Unit vector pointing `degrees` clockwise from the top (screen y grows downwards).
QPointF direction(double degrees) {
    // sin/−cos turns clockwise-from-top degrees into screen axes: 0° gives (0,−1), straight up,
    // and 90° gives (1,0), to the right.
    return {std::sin(degrees * degToRad), -std::cos(degrees * degToRad)};
}

// Projects p onto the line through a and b and clamps the parameter to [0,1], so points beyond
// either end are measured to that endpoint; a zero-length segment yields t = 0 and the distance to
// a.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

} // namespace

// The main hand gets a counterweight tail behind the pivot; tailLength is used in pixels by
// paintHand, not scaled by the face, so the tail stays 12 px at any widget size.
AngularGauge::AngularGauge(QWidget* parent) : Gauge(parent, 0, 360, 13, 2, 0.4) {
    mainHand()->setTailLength(12);
    mainHand()->setTailWidth(5);
    mainHand()->setTipWidth(1);
}

void AngularGauge::setCompassLabels(bool on) {
    compassLabels_ = on;
    // Repaint, because the letter-or-number choice is made in labelOf() during painting.
    update();
}

QPointF AngularGauge::center() const { return QRectF(rect()).center(); }

// Half the shorter side minus 1.5 keeps the bezel's 1 px outline inside the widget; for a 160×120
// widget this gives 58.5. The floor of 1 keeps the radius positive when the widget is tiny or
// empty.
double AngularGauge::outerRadius() const { return std::max(1.0, std::min(width(), height()) / 2.0 - 1.5); }

// The remaining 7 % is the bezel ring: 58.5 × 0.93 ≈ 54.4.
double AngularGauge::faceRadius() const { return outerRadius() * 0.93; }

double AngularGauge::angleOf(double value) const { return 360.0 * scaleFraction(value); }

// atan2(x, −y) measures clockwise from the top, matching direction(). Negative results on the left
// half are moved into [0, 360): a point straight left of centre gives −90, then 270, which is
// value 270 on a 0..360 scale. The top itself maps to minimum(), never to maximum().
double AngularGauge::valueAt(QPointF pos) const {
    const QPointF d = pos - center();
    double degrees = std::atan2(d.x(), -d.y()) / degToRad;
    if (degrees < 0) degrees += 360;
    return minimum() + (maximum() - minimum()) * degrees / 360;
}

QPointF AngularGauge::gripPoint(const GaugeHand* hand) const {
    // The grip sits 70 % of the way along the hand's visible length.
    return center() + direction(angleOf(hand->value())) * (hand->length() * faceRadius() * 0.7);
}

bool AngularGauge::handContains(const GaugeHand* hand, QPointF pos) const {
    const QPointF c = center();
    const QPointF d = pos - c;
    // Near the pivot every hand meets and the pointer's angle means nothing.
    if (std::hypot(d.x(), d.y()) < faceRadius() * 0.12) return false;
    // The tested segment runs from the pivot to the tip, so the tail behind the pivot does not
    // take hits.
    const QPointF tip = c + direction(angleOf(hand->value())) * (hand->length() * faceRadius());
    const double halfWidth = std::max(hand->tipWidth(), hand->tailWidth()) / 2.0;
    // A pointer hits when it is within half the wider of tip and tail width, plus 5 px of slack.
    return distanceToSegment(pos, c, tip) <= halfWidth + 5;
}

QString AngularGauge::labelOf(double value) const {
    if (compassLabels_) {
        // fmod keeps the sign, so −90 becomes −90 + 360 = 270 and is labelled W. The 1e-9
        // tolerance absorbs tiny rounding in tick values.
        const double turn = std::fmod(value, 360.0);
        const double t = turn < 0 ? turn + 360 : turn;
        if (std::abs(t) < 1e-9) return QStringLiteral("N");
        if (std::abs(t - 90) < 1e-9) return QStringLiteral("E");
        if (std::abs(t - 180) < 1e-9) return QStringLiteral("S");
        if (std::abs(t - 270) < 1e-9) return QStringLiteral("W");
    }
    // Any value that is not a cardinal point, or any value at all when compass labels are off,
    // gets the base class's numeric label.
    return tickLabel(value);
}

void AngularGauge::paintHand(QPainter& painter, const GaugeHand* hand) const {
    const QColor color = paintColor(hand);
    // An invalid colour from paintColor() means the hand is not drawn.
    if (!color.isValid()) return;
    const QPointF c = center();
    const double angle = angleOf(hand->value());
    const QPointF u = direction(angle);
    // n is perpendicular to the hand, 90° clockwise of u; it offsets the polygon's edges sideways.
    const QPointF n = direction(angle + 90);
    const double length = hand->length() * faceRadius();
    const double tail = hand->tailLength();
    const double tip = hand->tipWidth() / 2.0;
    const double body = hand->tailWidth() / 2.0;
    // The notch depth is capped at the tail length so the notch point never goes past the pivot.
    const double indent = std::min<double>(hand->tailIndentSize(), tail);

    // Tapers from the tail's width at the pivot to the tip's; the tail keeps its width
    // and ends in a notch.
    QPolygonF shape;
    // Vertices trace tip (one side), pivot at tail width, tail end, notch point, tail end (other
    // side), pivot, tip. With tail 12 and indent 4, the notch point lies 8 px behind the pivot.
    shape << c + u * length + n * tip << c + n * body << c - u * tail + n * body << c - u * (tail - indent)
          << c - u * tail - n * body << c - n * body << c + u * length - n * tip;
    paintHandShape(painter, shape, color);
}

void AngularGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c = center();
    const double outer = outerRadius();
    const double face = faceRadius();

    // Bezel: a ring lit from the top left, then the face.
    QLinearGradient bezel(c - QPointF(outer, outer), c + QPointF(outer, outer));
    bezel.setColorAt(0, QColor(236, 238, 242));
    bezel.setColorAt(1, QColor(112, 118, 128));
    painter.setPen(QPen(QColor(80, 84, 92), 1.0));
    painter.setBrush(bezel);
    painter.drawEllipse(c, outer, outer);
    // The face highlight is offset to the upper left, like the bezel's light.
    QRadialGradient faceFill(c - QPointF(face * 0.3, face * 0.3), face * 1.4);
    faceFill.setColorAt(0, QColor(255, 255, 255));
    faceFill.setColorAt(1, QColor(226, 232, 240));
    painter.setPen(QPen(QColor(96, 100, 108), 1.0));
    painter.setBrush(faceFill);
    painter.drawEllipse(c, face, face);

    // Ticks: the last major tick of the full circle is the first one again.
    const int majors = std::max(2, majorTicks());
    const int intervals = majors - 1;
    const int minors = std::max(0, minorTicks());
    const double majorStep = 360.0 / intervals;
    // Tick pen widths grow with the face but never drop below 1 px (minor) or 1.5 px (major).
    painter.setPen(QPen(QColor(90, 96, 106), std::max(1.0, face / 90)));
    for (int i = 0; i < intervals; ++i) {
        for (int k = 1; k <= minors; ++k) {
            const QPointF u = direction(majorStep * (i + double(k) / (minors + 1)));
            painter.drawLine(c + u * face * 0.97, c + u * face * 0.90);
        }
    }
    // FlatCap makes the major ticks end exactly at 0.97 and 0.84 of the face radius instead of
    // overshooting by half the pen width.
    painter.setPen(QPen(QColor(30, 32, 36), std::max(1.5, face / 45), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < intervals; ++i) {
        const QPointF u = direction(majorStep * i);
        painter.drawLine(c + u * face * 0.97, c + u * face * 0.84);
    }

    // Labels.
    QFont labelFont = font();
    labelFont.setPixelSize(std::max(7, int(std::lround(face * 0.15))));
    QFont cardinalFont = labelFont;
    cardinalFont.setBold(true);
    cardinalFont.setPixelSize(std::max(8, int(std::lround(face * 0.19))));
    for (int i = 0; i < intervals; ++i) {
        const double value = majorTickValue(i);
        const QString text = labelOf(value);
        // Any label that starts with a letter is styled as a cardinal point: bold, larger, and red
        // when it is N.
        const bool cardinal = !text.isEmpty() && text[0].isLetter();
        painter.setFont(cardinal ? cardinalFont : labelFont);
        painter.setPen(cardinal && text == QLatin1String("N") ? QColor(200, 30, 30) : QColor(30, 32, 36));
        // Cardinal letters sit slightly nearer the pivot (0.66 of the face) than numbers (0.68) to
        // allow for their larger font.
        const QPointF at = c + direction(majorStep * i) * face * (cardinal ? 0.66 : 0.68);
        // A box 0.8 × 0.4 of the face radius, centred on the anchor point, so centred text of
        // varying width stays on the tick's radius.
        const QRectF box(at.x() - face * 0.4, at.y() - face * 0.2, face * 0.8, face * 0.4);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    // Caption below the pivot.
    if (!caption().isEmpty()) {
        QFont captionFont = font();
        captionFont.setPixelSize(std::max(8, int(std::lround(face * 0.17))));
        painter.setFont(captionFont);
        painter.setPen(QColor(60, 66, 78));
        // Positive y points down on screen, so a positive captionPosition() puts the caption below
        // the pivot.
        const QPointF at = c + QPointF(0, captionPosition() * face);
        painter.drawText(QRectF(at.x() - face * 0.6, at.y() - face * 0.15, face * 1.2, face * 0.3), Qt::AlignCenter,
                         caption());
    }

    // Hands are drawn after the labels and caption so they pass over them.
    for (const GaugeHand* hand : handsInPaintOrder()) paintHand(painter, hand);

    // Pivot cap over the hands.
    const double hub = std::max(3.0, face * 0.06);
    QRadialGradient hubFill(c - QPointF(hub * 0.4, hub * 0.4), hub * 1.5);
    hubFill.setColorAt(0, QColor(150, 156, 166));
    hubFill.setColorAt(1, QColor(30, 32, 36));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hubFill);
    painter.drawEllipse(c, hub, hub);
}

} // namespace widgets
