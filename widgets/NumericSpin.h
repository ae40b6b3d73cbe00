#pragma once
// A numeric edit with an up/down arrow pair at its right edge.
//
// An arrow step (a click on an arrow, the Up/Down keys, or the auto-repeat while an arrow
// is held: first repeat after startDelay() ms, then every interval() ms) first commits a
// typed text that is pending, then writes value() +/- increment() like setValue (clamped,
// onValueChanged when the shown text changes), and THEN fires onChange, so the handler
// sees the stepped value. Up/Down are steps, not ordinary keys: they fire onChange only
// after the step. A read-only spin does not step.

#include <QTimer>

#include "NumericEdit.h"

namespace widgets {

class SpinArrow;

class NumericSpin : public NumericEdit {
    Q_OBJECT
public:
    explicit NumericSpin(QWidget* parent = nullptr);
    ~NumericSpin() override;

    double increment() const { return increment_; }
    void setIncrement(double value) { increment_ = value; }
    int startDelay() const { return startDelay_; }
    void setStartDelay(int ms) { startDelay_ = ms; }
    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms; }

    // The arrow buttons (for layouts and tests).
    QWidget* upArrow() const;
    QWidget* downArrow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class SpinArrow;
    void arrowPressed(int direction);
    void arrowReleased();
    void repeat();
    // One step up (+1) or down (-1).
    void step(int direction);
    void placeArrows();

    SpinArrow* up_;
    SpinArrow* down_;
    QTimer repeatTimer_;
    int repeatDirection_ = 0;
    double increment_ = 1.0;
    int startDelay_ = 500;
    int interval_ = 100;
};

} // namespace widgets
