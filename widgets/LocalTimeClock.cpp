/*
 * Runs the clock display. A single-shot precise timer repaints the widget and re-arms itself for
 * just past the next full second. Each paint reads the local time once, draws the digits scaled to
 * the widget and, with autoHint on, refreshes the hint with the date. The colour setters only
 * store the colour and request a repaint.
 */
#include "LocalTimeClock.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

#include "Colors.h"
#include "DateTime.h"
#include "Hints.h"
#include "SystemClock.h"

namespace widgets {

namespace {
constexpr int pastTheSecondMs = 20; // fire just after the second changes, not just before

QString timeOfDay(const toolkit::TSystemTime& st) {
    return QStringLiteral("%1:%2:%3")
        .arg(st.wHour, 2, 10, QLatin1Char('0'))
        .arg(st.wMinute, 2, 10, QLatin1Char('0'))
        .arg(st.wSecond, 2, 10, QLatin1Char('0'));
}
} // namespace

LocalTimeClock::LocalTimeClock(QWidget* parent)
    : QWidget(parent), digitColor_(toolkit::clLime), backgroundColor_(QColor(16, 20, 16)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // Each shot repaints and then computes a fresh delay, so every shot is aimed at the next
    // second boundary rather than at a fixed interval after the last one.
    connect(&timer_, &QTimer::timeout, this, [this] {
        update();
        armTimer();
    });
    armTimer();
}

void LocalTimeClock::armTimer() {
    const auto st = toolkit::toSystemTime(toolkit::readLocalDateTime());
    // At 14:05:09.730 the delay is 1000 - 730 + 20 = 290 ms, which lands at 14:05:10.020.
    timer_.start(1000 - st.wMilliseconds + pastTheSecondMs);
}

void LocalTimeClock::setDigitColor(const QColor& color) {
    digitColor_ = color;
    update();
}

void LocalTimeClock::setBackgroundColor(const QColor& color) {
    backgroundColor_ = color;
    update();
}

QString LocalTimeClock::timeText() const {
    return timeOfDay(toolkit::toSystemTime(toolkit::readLocalDateTime()));
}

QSize LocalTimeClock::sizeHint() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 2);
    const QFontMetrics fm(f);
    return {fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16, fm.height() + 8};
}

void LocalTimeClock::paintEvent(QPaintEvent*) {
    // One reading for both the digits and the date, so they never straddle midnight apart.
    const auto now = toolkit::toSystemTime(toolkit::readLocalDateTime());
    const QString text = timeOfDay(now);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColor_);
    p.drawRoundedRect(QRectF(rect()), 4, 4);

    // The digits fill the height and shrink to fit the width.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    f.setPixelSize(qMax(6, height() * 7 / 10));
    const int room = width() - 8;
    const int needed = QFontMetrics(f).horizontalAdvance(text);
    // Shrinks the font in proportion to the shortfall, never below 6 px: a 40 px font that needs
    // 200 px in 150 px of room becomes 40 * 150 / 200 = 30 px.
    if (needed > room && needed > 0) f.setPixelSize(qMax(6, f.pixelSize() * room / needed));
    p.setFont(f);
    p.setPen(digitColor_);
    p.drawText(rect(), Qt::AlignCenter, text);

    if (autoHint_) {
        const QString hint = QLocale::system().toString(QDate(now.wYear, now.wMonth, now.wDay),
                                                         QLocale::ShortFormat);
        // Writes the hint only when the date text differs, so the repaints every second leave an
        // unchanged hint alone.
        if (hint != toolkit::hintOf(this)) toolkit::setHint(this, hint);
    }
}

} // namespace widgets
