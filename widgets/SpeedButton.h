#pragma once
// A flat push button that can latch down.
//
// groupIndex 0: a plain button; a click fires onClick and `down` stays as it is.
// groupIndex != 0 with allowAllUp: every click toggles `down`, then fires onClick, so the
// handler sees the new state. groupIndex != 0 without allowAllUp: a click puts the button
// down (a down button stays down) and releases the buttons of the same group under the
// same parent, then fires onClick.
// A click is a mouse release over the button after a press on it, or Space while it has
// the focus. Writing `down` from the program fires nothing.

#include <QString>
#include <QWidget>

#include "Events.h"

namespace widgets {

class SpeedButton : public QWidget {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    int groupIndex() const { return groupIndex_; }
    void setGroupIndex(int value) { groupIndex_ = value; }
    bool allowAllUp() const { return allowAllUp_; }
    void setAllowAllUp(bool value) { allowAllUp_ = value; }

    bool down() const { return down_; }
    void setDown(bool value);

    QString caption() const { return caption_; }
    void setCaption(const QString& text);

    QSize sizeHint() const override;

    toolkit::NotifyEvent onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void click();
    void setPressed(bool value);
    void releaseGroupSiblings();

    QString caption_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool pressed_ = false; // mouse or Space held over the button
    bool mouseTracking_ = false;
    bool hovered_ = false;
};

} // namespace widgets
