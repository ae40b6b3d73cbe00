#pragma once
// The image control: shows a picture stretched to the control's size and lends its canvas
// to the code that draws on it.
//
// The canvas lives as long as the control: its pen, brush and font persist across drawing
// operations and across setPicture. Every drawing operation schedules one repaint.
//
// Events are in picture pixels (the control's own pixels when the two sizes are equal).
// onMouseMove fires on every pointer move over the control and, while a button pressed on
// the control (the left one, typically) is held, also for moves outside it; onMouseDown fires on each press of
// the left, right or middle button. Both run under the default error handler.

#include <functional>

#include <QWidget>

#include "Canvas.h"

namespace widgets {

enum class MouseButton { Left, Right, Middle };

using MouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift, int x, int y)>;
using MouseDownEvent =
    std::function<void(QObject* sender, MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    const toolkit::Picture& picture() const { return picture_; }
    // Replaces the pixels (converted to 24 bits) and repaints; the canvas keeps its state.
    void setPicture(const QImage& image);
    void setPicture(const toolkit::Picture& picture) { setPicture(picture.image()); }

    toolkit::Canvas& canvas() { return canvas_; }

    // The picture pixel under a point of the control.
    QPoint toPicture(QPointF controlPoint) const;

    MouseMoveEvent onMouseMove;
    MouseDownEvent onMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    toolkit::Picture picture_;
    toolkit::Canvas canvas_{picture_};
};

} // namespace widgets
