#pragma once
// A one-line edit that holds a number and shows it through a number pattern.
//
// The value is a double. Writing it (setValue, setValueAsInt, or a committed typed text)
// formats it with formatStr() and a point as the decimal separator whatever the locale
// (the texts of the windows' boxes are the same everywhere); the box compares the new text with
// the formatted text it showed before (its committed text, not what the operator may be
// typing) and fires onValueChanged only when that text changes. This holds for program
// writes too: the handler runs synchronously inside setValue, and its exception
// propagates to the caller. While the window is loading its layout the text still
// updates, but no event fires.
//
// Limits are enforced only with the matching option (LimitMin, LimitMax); without it the
// limit is kept but ignored. Changing a limit or the pattern does not rewrite the value.
//
// The operator edits the text freely; Enter/Return and losing the focus commit it: the
// text is read with a point as the decimal separator, whatever the locale, clamped and
// written like setValue; a text equal to the one shown is no edit and leaves the exact
// value alone. A text that is not a number restores the committed text and
// raises toolkit::Exception ("'abc' is not a valid number"), which the event override
// hands to the default error handler.
//
// The accepted range (unbounded unless set) is the range of values the box's users can
// work with. A typed value outside it, or an arrow step that would leave it, is refused
// the same way: the box keeps its value and shows it again, and toolkit::Exception names
// the value and the range ("'1e19' is out of range: enter a value from -2147483648 to
// 2147483647"). Program writes are not checked.
//
// onChange fires on every key press in the box, before the key acts, so a handler sees
// the old value and text (for Enter: before the commit, which itself fires no onChange).
// It never fires for program writes.

#include <cmath>

#include <QFlags>
#include <QLineEdit>

#include "Events.h"

namespace widgets {

enum class EditOption { LimitMin = 1, LimitMax = 2 };
Q_DECLARE_FLAGS(EditOptions, EditOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditOptions)

class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    double value() const { return value_; }
    // Clamps into the enforced limits, then shows the value through the pattern.
    void setValue(double value);

    // The value rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
    // Beyond 32 bits the low 32 bits of the 64-bit integer are kept; toolkit::EInvalidOp
    // beyond 64 bits.
    int valueAsInt() const;
    // Writes the value without clamping.
    void setValueAsInt(int value);
    // The value rounded to single; toolkit::EOverflow beyond the single range.
    float valueAsSingle() const;

    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    EditOptions options() const { return options_; }
    void setOptions(EditOptions options) { options_ = options; }

    void setAcceptedRange(double lowest, double highest);
    double lowest() const { return lowest_; }
    double highest() const { return highest_; }
    bool accepts(double value) const { return value >= lowest_ && value <= highest_; }
    // Throws the refusal for `value`, named as `text`, when the range does not hold it.
    void requireAccepted(double value, const QString& text) const;

    QString formatStr() const { return formatStr_; }
    // Re-shows the value through the new pattern (no event: the value did not change).
    void setFormatStr(const QString& pattern);

    // The formatted text of the value as the box shows it when no edit is pending.
    QString formattedText() const { return committedText_; }

    toolkit::NotifyEvent onChange;
    toolkit::NotifyEvent onValueChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Reads a typed text pending in the box, if any, and writes it like setValue.
    // Throws toolkit::Exception for a text that is not a number.
    void commitText();

private:
    double clamped(double value) const;
    QString format(double value) const;
    // Stores `value` as it is and shows it; fires onValueChanged when the text changed.
    void store(double value);

    double value_ = 0.0;
    double lowest_ = -HUGE_VAL;
    double highest_ = HUGE_VAL;
    double minValue_ = 0.0;
    double maxValue_ = 0.0;
    EditOptions options_;
    QString formatStr_;
    QString committedText_;
};

} // namespace widgets
