#pragma once
// A round indicator lamp with an optional caption to its right.
//
// The lamp shows colorOn while checked and colorOff while unchecked. A flashing lamp
// alternates colorOn / colorOff at 1 Hz (each colour for half a second), and only while
// checked: an unchecked lamp is steady colorOff and its flash timer is stopped. The lamp
// is an indicator only: clicks change nothing and fire nothing.

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace widgets {

class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget* parent = nullptr);

    bool checked() const { return checked_; }
    void setChecked(bool value);

    QColor colorOn() const { return colorOn_; }
    void setColorOn(const QColor& color);
    QColor colorOff() const { return colorOff_; }
    void setColorOff(const QColor& color);

    bool flashing() const { return flashing_; }
    void setFlashing(bool value);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    // Pixels between the lamp and the caption.
    int spacing() const { return spacing_; }
    void setSpacing(int pixels);

    // Always true: the lamp only shows state, the user cannot change it.
    bool indicatorMode() const { return true; }

    // The colour the lamp shows at this moment.
    QColor currentColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFlashTimer();
    void flashTick();

    QTimer flashTimer_;
    QColor colorOn_;
    QColor colorOff_;
    QString caption_;
    int spacing_ = 4;
    bool checked_ = false;
    bool flashing_ = false;
    bool flashPhaseOn_ = true;
};

} // namespace widgets
