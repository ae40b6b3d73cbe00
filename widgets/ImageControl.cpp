/*
 * Shows a toolkit::Picture stretched over the control and reports mouse moves and presses in
 * picture pixels through toPicture. The canvas draws into the same picture, and its onChange
 * schedules the repaint.
 */
#include "ImageControl.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "Events.h"

namespace widgets {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    // Tracking makes mouseMoveEvent arrive even with no button held.
    setMouseTracking(true);
    // The picture covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // update() only schedules: a burst of drawing operations repaints once.
    canvas_.onChange = [this] { update(); };
}

void ImageControl::setPicture(const QImage& image) {
    picture_.setImage(image);
    update();
}

QPoint ImageControl::toPicture(QPointF controlPoint) const {
    // A null picture, an empty control or equal sizes use control pixels as they are.
    if (picture_.isNull() || width() <= 0 || height() <= 0 || picture_.size() == size())
        return QPoint(static_cast<int>(std::floor(controlPoint.x())), static_cast<int>(std::floor(controlPoint.y())));
    // Scales by the picture-to-control ratio: control 200 wide, picture 400 wide, x 10.5 gives
    // floor(21.0) = 21. floor rather than truncation maps -0.5 to -1, not 0.
    return QPoint(static_cast<int>(std::floor(controlPoint.x() * picture_.width() / width())),
                  static_cast<int>(std::floor(controlPoint.y() * picture_.height() / height())));
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The opaque-paint attribute means every pixel must be painted, so an empty picture fills with
    // the window colour.
    if (picture_.isNull()) painter.fillRect(rect(), palette().window());
    else painter.drawImage(rect(), picture_.image());
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = toPicture(event->position());
    const Qt::KeyboardModifiers shift = event->modifiers();
    toolkit::guarded([&] {
        if (onMouseMove) onMouseMove(this, shift, at.x(), at.y());
    });
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    MouseButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = MouseButton::Left; break;
    case Qt::RightButton: button = MouseButton::Right; break;
    case Qt::MiddleButton: button = MouseButton::Middle; break;
    // Any other button returns at once, firing no handler.
    default: return;
    }
    const QPoint at = toPicture(event->position());
    const Qt::KeyboardModifiers shift = event->modifiers();
    // The handler's null check runs inside the guard, so a missing handler is simply skipped.
    toolkit::guarded([&] {
        if (onMouseDown) onMouseDown(this, button, shift, at.x(), at.y());
    });
}

} // namespace widgets
