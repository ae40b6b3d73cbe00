/*
 * A flat button with two states. pressed_ is the transient press from the left mouse button or
 * Space, and down_ is the latched state. A press sets pressed_, moves keep it equal to whether the
 * pointer is inside, and a release inside (or a Space release) calls click(). click() first
 * updates down_ according to groupIndex_ and allowAllUp_, then fires onClick. Putting a grouped
 * button down clears down_ on its same-group siblings. paintEvent draws sunken whenever either
 * state is set.
 */
#include "SpeedButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

SpeedButton::SpeedButton(QWidget* parent) : QWidget(parent) {
    // Reachable by Tab for Space, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void SpeedButton::setDown(bool value) {
    if (down_ == value) return;
    down_ = value;
    // Siblings are released only when this button goes down; going up touches none, which is what
    // lets an allowAllUp group end with every button up.
    if (down_ && groupIndex_ != 0) releaseGroupSiblings();
    update();
}

void SpeedButton::setCaption(const QString& text) {
    caption_ = text;
    updateGeometry();
    update();
}

void SpeedButton::releaseGroupSiblings() {
    if (!parentWidget()) return;
    // Only direct children of the same parent are searched, so a button with the same groupIndex
    // inside another container is left alone.
    for (auto* other : parentWidget()->findChildren<SpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->groupIndex_ == groupIndex_ && other->down_) {
            // The sibling's field is written directly, so releasing fires nothing and does not
            // recurse into releaseGroupSiblings.
            other->down_ = false;
            other->update();
        }
    }
}

void SpeedButton::click() {
    // Worked cases: groupIndex 0 leaves down_ alone; groupIndex 1 with allowAllUp flips it;
    // groupIndex 1 without it calls setDown(true), which returns at once if already down.
    if (groupIndex_ != 0) setDown(allowAllUp_ ? !down_ : true);
    toolkit::fire(onClick, this);
}

void SpeedButton::setPressed(bool value) {
    if (pressed_ == value) return;
    pressed_ = value;
    update();
}

void SpeedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    mouseTracking_ = true;
    setPressed(true);
}

void SpeedButton::mouseMoveEvent(QMouseEvent* event) {
    // Dragging out shows the button raised again; dragging back in sinks it.
    if (mouseTracking_) setPressed(rect().contains(event->position().toPoint()));
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release whose press this button did not see, or any other button, goes to the base class
    // and never clicks.
    if (event->button() != Qt::LeftButton || !mouseTracking_) return QWidget::mouseReleaseEvent(event);
    mouseTracking_ = false;
    setPressed(false);
    // Releasing outside the button cancels the click.
    if (rect().contains(event->position().toPoint())) toolkit::guarded([this] { click(); });
}

void SpeedButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeated presses are ignored, so holding Space yields a single click on release.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return QWidget::keyPressEvent(event);
    setPressed(true);
}

void SpeedButton::keyReleaseEvent(QKeyEvent* event) {
    // Without pressed_, a Space release whose press this button did not handle would click.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !pressed_)
        return QWidget::keyReleaseEvent(event);
    setPressed(false);
    toolkit::guarded([this] { click(); });
}

void SpeedButton::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void SpeedButton::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

QSize SpeedButton::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // The caption's width plus 16 and the font height plus 10; a 40 px caption in a 13 px font
    // gives 56 x 23.
    return {fm.horizontalAdvance(caption_) + 16, fm.height() + 10};
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool sunken = down_ || pressed_;
    // The half-pixel inset puts the 1 px antialiased pen on pixel centres inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // Sunken (darker face, dark rim, caption shifted) while down or held.
    if (sunken) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::Button).darker(115));
        p.drawRoundedRect(frame, 3, 3);
        p.setPen(QPen(pal.color(QPalette::Shadow), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 3, 3);
    } else {
        // Flat, with a faint outline so it still reads as a button; lifts under the mouse.
        const bool lifted = hovered_ && isEnabled();
        QColor rim = pal.color(QPalette::Mid);
        // Alpha 90 keeps the idle outline faint.
        if (!lifted) rim.setAlpha(90);
        p.setPen(QPen(rim, 1.0));
        p.setBrush(lifted ? pal.color(QPalette::Button).lighter(105) : QColor(Qt::transparent));
        p.drawRoundedRect(frame, 3, 3);
    }

    QRect textRect = rect().adjusted(4, 2, -4, -2);
    // The caption moves 1 px right and down while sunken.
    if (sunken) textRect.translate(1, 1);
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // Elided at the right to the text area's width, which is the widget width minus 8.
    p.drawText(textRect, Qt::AlignCenter,
               fontMetrics().elidedText(caption_, Qt::ElideRight, textRect.width()));

    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The focus ring sits 2 px inside the frame.
        p.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 2, 2);
    }
}

} // namespace widgets
