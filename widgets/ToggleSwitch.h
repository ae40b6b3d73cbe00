#pragma once
// A two-state switch: a coloured track with a knob and the text of the current state.
//
// Horizontal: on = knob at the right; vertical: on = knob at the top. onStatusChanged
// fires after every change of `checked`, whether by a mouse click (press and release over
// the switch) or by the program; writing the state it already has fires nothing, and
// nothing fires while the switch's window is loading.

#include <QColor>
#include <QString>
#include <QWidget>

#include "Events.h"

namespace widgets {

class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool checked() const { return checked_; }
    void setChecked(bool value);

    Qt::Orientation orientation() const { return orientation_; }
    void setOrientation(Qt::Orientation value);

    QString textOn() const { return textOn_; }
    QString textOff() const { return textOff_; }
    void setTexts(const QString& on, const QString& off);

    QColor colorOn() const { return colorOn_; }
    QColor colorOff() const { return colorOff_; }
    void setColors(const QColor& on, const QColor& off);

    QSize sizeHint() const override;

    toolkit::NotifyEvent onStatusChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString textOn_;
    QString textOff_;
    QColor colorOn_;
    QColor colorOff_;
    Qt::Orientation orientation_ = Qt::Horizontal;
    bool checked_ = false;
    bool pressed_ = false;
};

} // namespace widgets
