#pragma once
// A self-running digital display of the local time of day ("14:05:09").
//
// It repaints itself every second (its own timer, re-armed just after each full second so
// no second is skipped) and reads the time through toolkit::readLocalDateTime(), the
// clock seam tests pin. With autoHint on (the default), every paint of the time also sets
// the widget's hint to the current local date in the user's short date format.

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace widgets {

class LocalTimeClock : public QWidget {
    Q_OBJECT
public:
    explicit LocalTimeClock(QWidget* parent = nullptr);

    QColor digitColor() const { return digitColor_; }
    void setDigitColor(const QColor& color);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

    bool autoHint() const { return autoHint_; }
    void setAutoHint(bool value) { autoHint_ = value; }

    // The local time of day now, "hh:mm:ss".
    QString timeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void armTimer();

    QTimer timer_;
    QColor digitColor_;
    QColor backgroundColor_;
    bool autoHint_ = true;
};

} // namespace widgets
