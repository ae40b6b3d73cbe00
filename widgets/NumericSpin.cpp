/*
 * Adds arrow buttons to NumericEdit. Two SpinArrow children at the right edge report a left-button
 * press and its release to the spin. A press steps once and, if that step succeeds, starts a
 * single-shot timer: startDelay_ before the first repeat and interval_ after each one. Every step
 * commits pending text, refuses a result outside the accepted range, writes it through setValue,
 * then fires onChange. Hiding or disabling ends any repeat.
 */
#include "NumericSpin.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace widgets {

// One arrow button: draws itself and reports press and release to its spin.
class SpinArrow : public QWidget {
public:
    SpinArrow(NumericSpin* spin, int direction) : QWidget(spin), spin_(spin), direction_(direction) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    // Whether the button is held with the mouse over it (repeats pause outside).
    bool heldInside() const { return held_ && inside_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        held_ = inside_ = true;
        update();
        spin_->arrowPressed(direction_);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!held_) return;
        // Repaints only when the pointer crosses the button's edge, so the bevel is sunken only
        // while a held button is under the pointer.
        const bool inside = rect().contains(event->position().toPoint());
        if (inside != inside_) {
            inside_ = inside;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !held_) return;
        release();
    }
    // A button hidden while held reports its release, so the spin's repeat stops with it.
    void hideEvent(QHideEvent*) override { release(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        option.state |= heldInside() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        option.rect = rect().adjusted(2, 1, -2, -1);
        style()->drawPrimitive(direction_ > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &option, &painter, this);
    }

private:
    void release() {
        if (!held_) return;
        held_ = inside_ = false;
        update();
        spin_->arrowReleased();
    }

    NumericSpin* spin_;
    int direction_;
    bool held_ = false;
    bool inside_ = false;
};

NumericSpin::NumericSpin(QWidget* parent)
    : NumericEdit(parent), up_(new SpinArrow(this, +1)), down_(new SpinArrow(this, -1)) {
    repeatTimer_.setSingleShot(true);
    connect(&repeatTimer_, &QTimer::timeout, this, [this] { repeat(); });
    placeArrows();
}

NumericSpin::~NumericSpin() {
    // The arrows report their release to this spin: they go before its timer does.
    delete up_;
    delete down_;
}

QWidget* NumericSpin::upArrow() const { return up_; }
QWidget* NumericSpin::downArrow() const { return down_; }

void NumericSpin::step(int direction) {
    if (isReadOnly()) return;
    // A pending typed text becomes the base of the step. If that text is invalid or refused,
    // commitText throws and the step does not happen.
    commitText();
    const double next = value() + direction * increment_;
    refuseUnlessAccepted(next, QLocale::c().toString(next, 'g', QLocale::FloatingPointShortest));
    setValue(next);
    toolkit::fire(onChange, this);
}

void NumericSpin::arrowPressed(int direction) {
    repeatTimer_.stop();
    repeatDirection_ = direction;
    // The spin takes the focus only if it accepts focus at all. Moving the focus here can commit
    // another box's pending edit first.
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    // The repeat timer starts only when guarded reports that the step completed.
    if (toolkit::guarded([&] { step(direction); })) repeatTimer_.start(startDelay_);
}

void NumericSpin::arrowReleased() {
    repeatTimer_.stop();
    repeatDirection_ = 0;
}

void NumericSpin::repeat() {
    // When no arrow is held the direction is 0 and the function returns before the chosen arrow is
    // used.
    SpinArrow* held = repeatDirection_ > 0 ? up_ : down_;
    if (repeatDirection_ == 0) return;
    bool ok = true;
    // While the pointer is off the held arrow the step is skipped but the timer keeps running, so
    // repeating resumes when the pointer returns.
    if (held->heldInside()) ok = toolkit::guarded([this] { step(repeatDirection_); });
    // A failing step ends the repeat: an error box must not be followed by more of them.
    if (ok) repeatTimer_.start(interval_);
    else arrowReleased();
}

void NumericSpin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int direction = event->key() == Qt::Key_Up ? +1 : -1;
        toolkit::guarded([&] { step(direction); });
        // Accepting the key without passing it on keeps the line edit's own Up/Down handling from
        // running. onChange then fires once, from step.
        event->accept();
        return;
    }
    NumericEdit::keyPressEvent(event);
}

void NumericSpin::placeArrows() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // For example, with a 2 px frame and a height of 24, inner is 20 and the width is qBound(12,
    // 15, 18) = 15. Each arrow is 10 px high, and a 15 px right text margin keeps the text out
    // from under the arrows.
    const int inner = qMax(2, height() - 2 * frame);
    const int width = qBound(12, inner * 3 / 4, 18);
    const int upHeight = inner / 2;
    const int x = this->width() - frame - width;
    up_->setGeometry(x, frame, width, upHeight);
    down_->setGeometry(x, frame + upHeight, width, inner - upHeight);
    setTextMargins(0, 0, width, 0);
}

void NumericSpin::resizeEvent(QResizeEvent* event) {
    NumericEdit::resizeEvent(event);
    placeArrows();
}

void NumericSpin::hideEvent(QHideEvent* event) {
    arrowReleased();
    NumericEdit::hideEvent(event);
}

void NumericSpin::changeEvent(QEvent* event) {
    // Disabling the spin while an arrow is held stops the repeat, just as hiding it does.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) arrowReleased();
    NumericEdit::changeEvent(event);
}

} // namespace widgets
