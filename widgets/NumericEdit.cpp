#include "NumericEdit.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "Exceptions.h"
#include "FloatMath.h"
#include "FormatFloat.h"
#include "Form.h"

namespace widgets {
namespace {

// Reads an operator's number as the box shows it: a point, no group separators, nothing
// but a finite number, the same under every locale.
bool parseNumber(const QString& typed, double& result) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(typed.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return false;
    result = value;
    return true;
}

} // namespace

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) {
    committedText_ = format(value_);
    setText(committedText_);
}

double NumericEdit::clamped(double value) const {
    if (options_.testFlag(EditOption::ClampMax) && value > clampMax_) value = clampMax_;
    if (options_.testFlag(EditOption::ClampMin) && value < clampMin_) value = clampMin_;
    return value;
}

QString NumericEdit::format(double value) const { return formatFloat(formatStr_, value, u'.'); }

void NumericEdit::setValue(double value) { store(clamped(value)); }

void NumericEdit::setValueAsInt(int value) { store(value); }

void NumericEdit::store(double value) {
    value_ = value;
    const QString shown = format(value);
    const bool changed = shown != committedText_;
    committedText_ = shown;
    if (text() != shown) setText(shown);
    if (changed && !toolkit::isWindowLoading(this)) toolkit::fire(onValueChanged, this);
}

void NumericEdit::setFormatStr(const QString& pattern) {
    formatStr_ = pattern;
    committedText_ = format(value_);
    if (text() != committedText_) setText(committedText_);
}

int NumericEdit::valueAsInt() const {
    // Halves go to the even neighbour whatever the floating-point rounding mode is.
    double whole = std::floor(value_);
    const double fraction = value_ - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Beyond 32 bits the low 32 bits are kept, as a conversion without a range check
    // gives them.
    return toolkit::wholeToInt32(whole);
}

float NumericEdit::valueAsSingle() const { return toolkit::toSingle(value_); }

void NumericEdit::setAcceptedRange(double lowest, double highest) {
    acceptedLowest_ = lowest;
    acceptedHighest_ = highest;
}

void NumericEdit::refuseUnlessAccepted(double value, const QString& text) const {
    if (accepts(value)) return;
    const QLocale c = QLocale::c();
    throw toolkit::Exception(QStringLiteral("'%1' is out of range: enter a value from %2 to %3")
                                 .arg(text, c.toString(acceptedLowest_, 'g', QLocale::FloatingPointShortest),
                                      c.toString(acceptedHighest_, 'g', QLocale::FloatingPointShortest))
                                 .toStdString());
}

void NumericEdit::commitText() {
    const QString typed = text();
    if (typed == committedText_) return;
    double parsed = 0.0;
    if (!parseNumber(typed, parsed)) {
        setText(committedText_);
        throw toolkit::Exception(QStringLiteral("'%1' is not a valid number").arg(typed).toStdString());
    }
    if (!accepts(parsed)) {
        setText(committedText_);
        refuseUnlessAccepted(parsed, typed.trimmed());
    }
    setValue(parsed);
}

void NumericEdit::keyPressEvent(QKeyEvent* event) {
    toolkit::guarded([&] {
        toolkit::fire(onChange, this);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) commitText();
        QLineEdit::keyPressEvent(event);
    });
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only the focus moving on to another control ends the edit; a menu opened over the
    // box, a context menu or another window leaves it pending.
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return;
    default:
        toolkit::guarded([this] { commitText(); });
    }
}

namespace {
// Where a line edit writes its text: its contents less its text margins and the small
// margin it keeps on each side.
QRect textArea(const QLineEdit* edit, const QStyleOptionFrame& panel) {
    constexpr int horizontalMargin = 2;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(horizontalMargin, 0, -horizontalMargin, 0);
}
} // namespace

QString NumericEdit::shownText() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea(this, panel).width());
}

void NumericEdit::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (hasFocus() || shown == text()) {
        QLineEdit::paintEvent(event); // fits, or is being edited: the line edit's own view
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea(this, panel), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace widgets
