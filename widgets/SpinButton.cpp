/*
 * Two arrow halves that fire onTopClick or onBottomClick while held. A left press picks the half
 * by comparing y with the middle, repaints it sunken, starts the timer at firstRepeatMs and fires
 * once at once. Each timeout resets the interval to repeatMs and fires again. A release, being
 * disabled, or a failing handler calls stop(), which ends the repeat and clears held_.
 */
#include "SpinButton.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace widgets {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    connect(&repeat_, &QTimer::timeout, this, [this] {
        // The timer starts at 400 ms. The first timeout switches it to 100 ms, so later repeats
        // come every 100 ms. Setting the interval again on later timeouts changes nothing.
        repeat_.setInterval(repeatMs);
        fireHeld();
    });
}

void SpinButton::fireHeld() {
    const bool ok = toolkit::guarded([this] {
        if (held_ == Half::Top) toolkit::fire(onTopClick, this);
        else if (held_ == Half::Bottom) toolkit::fire(onBottomClick, this);
    });
    // When guarded reports failure, the repeat stops, so one failing handler is not called again
    // every 100 ms.
    if (!ok) stop();
}

void SpinButton::stop() {
    repeat_.stop();
    // The timer is stopped even when nothing is held; only the repaint is skipped.
    if (held_ == Half::None) return;
    held_ = Half::None;
    update();
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // With height 24, y 11.9 picks Top and y 12 picks Bottom.
    held_ = event->position().y() < height() / 2.0 ? Half::Top : Half::Bottom;
    update();
    // The timer is started before the first fire, so a failing first handler's stop() also stops
    // it; in the other order the repeat would run on.
    repeat_.start(firstRepeatMs);
    fireHeld();
    event->accept();
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    stop();
    event->accept();
}

void SpinButton::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse release, so the repeat must end here.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) stop();
    QWidget::changeEvent(event);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The lower half takes the odd pixel: height 25 gives halves of 12 and 13.
    const int upperHeight = height() / 2;
    const QRect halves[] = {QRect(0, 0, width(), upperHeight), QRect(0, upperHeight, width(), height() - upperHeight)};
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid);
    for (int i = 0; i < 2; ++i) {
        const QRect& half = halves[i];
        const bool down = held_ == (i == 0 ? Half::Top : Half::Bottom);
        qDrawWinButton(&painter, half, palette(), down, &palette().brush(QPalette::Button));

        // A solid arrow with an odd width, so that its point falls on a pixel centre.
        int base = std::max(3, int(std::min(half.width() * 0.5, half.height() * 0.75)));
        // For a half of 16 x 12: min(8, 9) = 8, made odd gives base 7 and rise 4.
        if (base % 2 == 0) --base;
        const int rise = (base + 1) / 2;
        const QPoint shift = down ? QPoint(1, 1) : QPoint();
        const int left = half.left() + (half.width() - base) / 2 + shift.x();
        const int top = half.top() + (half.height() - rise) / 2 + shift.y();
        for (int row = 0; row < rise; ++row) {
            // For the up arrow, row 0 has inset 3 (1 px wide) and row 3 has inset 0 (7 px wide);
            // the down arrow reverses this.
            const int inset = i == 0 ? rise - 1 - row : row; // up: narrow at the top
            painter.fillRect(left + inset, top + row, base - 2 * inset, 1, ink);
        }
    }
}

} // namespace widgets
