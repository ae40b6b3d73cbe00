#pragma once
// A small button of two halves with arrows, up on the upper half and down on the lower.
//
// Pressing a half fires its event at once (onTopClick or onBottomClick) and again while
// the button is held: first after 400 ms, then every 100 ms, until the release. A handler
// that raises is reported by the default error handler and stops the repeat.

#include <QTimer>
#include <QWidget>

#include "Events.h"

namespace widgets {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int firstRepeatMs = 400;
    static constexpr int repeatMs = 100;

    explicit SpinButton(QWidget* parent = nullptr);

    toolkit::NotifyEvent onTopClick;
    toolkit::NotifyEvent onBottomClick;

    QSize sizeHint() const override { return {16, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Half { None, Top, Bottom };
    void fireHeld();
    void stop();

    Half held_ = Half::None;
    QTimer repeat_;
};

} // namespace widgets
