/*
 * Formats and draws a NumLab's value. Every setter goes through change(), which ignores a value
 * equal to the current one and otherwise asks for a new layout and a repaint. Font and locale
 * changes do the same through changeEvent. formattedValue() picks the separator and the display
 * type's formatter, and valueText() swaps in the overflow text when that result is too wide.
 * paintEvent() draws the side texts at the contents edges and the value right-aligned between
 * them.
 */
#include "NumLab.h"

#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include "FormatFloat.h"

namespace widgets {
namespace {

// A precision of 3 gives "0.000"; zero or a negative precision gives "0".
QString fixedPattern(int decimals) {
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

// Whole units, minutes and seconds with `precision` decimals; the value is rounded to
// the last decimal of a second first, so a carry reaches the minutes and units.
QString degMinSec(double value, int precision, QChar separator) {
    // NaN and infinities have no degree form, so they go to the fixed-point formatter instead.
    if (!std::isfinite(value)) return formatFloat(QStringLiteral("0"), value, separator);
    const int p = qBound(0, precision, 9); // keeps the tick count exact in long double
    const long double ticksPerSecond = powl(10.0L, p);
    const long double ticksPerMinute = 60.0L * ticksPerSecond;
    // Counts whole ticks of 10^-p second so that rounding happens once. For example, 1.5 at p = 1
    // is 1.5 * 3600 * 10 = 54000 ticks.
    const long double ticks = roundl(fabsl(static_cast<long double>(value)) * 3600.0L * ticksPerSecond);
    // The 54000 ticks split at 600 per minute into 0 second ticks and 90 whole minutes. These then
    // split at 60 into 30 minutes and 1 unit, so any rounding carry lands in the higher fields.
    const long double secondTicks = fmodl(ticks, ticksPerMinute);
    const long double totalMinutes = (ticks - secondTicks) / ticksPerMinute;
    const long double minutes = fmodl(totalMinutes, 60.0L);
    const long double units = (totalMinutes - minutes) / 60.0L;

    // Pads to p + 1 digits so a digit precedes the separator, then to p + 3 places. At p = 1, 5
    // ticks become "05", then "0.5", then "00.5".
    QString seconds = QString::number(static_cast<qint64>(secondTicks)).rightJustified(p + 1, u'0');
    if (p > 0) seconds.insert(seconds.size() - p, separator);
    seconds = seconds.rightJustified(p + 3, u'0');

    QString text;
    // The sign comes from the unrounded value, so a negative value that rounds to zero still
    // writes "-0°".
    if (value < 0) text += u'-';
    text += QString::number(static_cast<double>(units), 'f', 0);
    text += QStringLiteral("\u00B0 ");
    text += QString::number(static_cast<int>(minutes)).rightJustified(2, u'0');
    text += QStringLiteral("' ");
    text += seconds;
    text += u'"';
    return text;
}

} // namespace

NumLab::NumLab(QWidget* parent) : QFrame(parent) {}

template <class T>
void NumLab::change(T& field, const T& value) {
    // Equal values return early, so rewriting a property to the value it already has triggers no
    // relayout and no repaint.
    if (field == value) return;
    field = value;
    updateGeometry();
    update();
}

void NumLab::setLabValue(double value) { change(value_, value); }
void NumLab::setDisplayType(DisplayType type) { change(displayType_, type); }
void NumLab::setPrecision(int digits) { change(precision_, digits); }
void NumLab::setComma(bool on) { change(comma_, on); }
void NumLab::setLeftText(const QString& text) { change(leftText_, text); }
void NumLab::setRightText(const QString& text) { change(rightText_, text); }
void NumLab::setOverflowText(const QString& text) { change(overflowText_, text); }

QString NumLab::formattedValue() const {
    QChar separator = u'.';
    if (comma_) {
        // When the locale's decimal point is empty, the point stays; otherwise its first character
        // is used.
        const QString point = locale().decimalPoint();
        if (!point.isEmpty()) separator = point.front();
    }
    if (displayType_ == DisplayType::DegMinSec) return degMinSec(value_, precision_, separator);
    return formatFloat(fixedPattern(precision_), value_, separator);
}

int NumLab::valueFieldWidth() const {
    const QFontMetrics metrics(font());
    return contentsRect().width() - metrics.horizontalAdvance(leftText_) -
           metrics.horizontalAdvance(rightText_);
}

QString NumLab::valueText() const {
    const QString text = formattedValue();
    return QFontMetrics(font()).horizontalAdvance(text) > valueFieldWidth() ? overflowText_ : text;
}

QSize NumLab::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    const int width = metrics.horizontalAdvance(leftText_ + formattedValue() + rightText_);
    return {width + margins.left() + margins.right(), metrics.height() + margins.top() + margins.bottom()};
}

void NumLab::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    const int leftWidth = metrics.horizontalAdvance(leftText_);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, leftText_);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, rightText_);
    // The field starts after the left text and is as wide as valueFieldWidth(), or 0 when the side
    // texts already fill the contents. Right alignment puts the value against the right text.
    const QRect field(area.left() + leftWidth, area.top(), qMax(0, valueFieldWidth()), area.height());
    painter.drawText(field, Qt::AlignRight | Qt::AlignVCenter, valueText());
}

void NumLab::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A font change alters every text width. A locale change can alter the separator when comma is
    // on. Either one can change the size hint and the overflow choice.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        updateGeometry();
        update();
    }
}

} // namespace widgets
