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
// Two ranges, for two purposes. The clamping limits (clampMin, clampMax) are those of the
// layouts: each is enforced only with its option (ClampMin, ClampMax), and then a value
// written or typed beyond it becomes the limit; without the option it is kept but ignored.
// Changing a limit or the pattern does not rewrite the value.
//
// The operator edits the text freely; Enter/Return and moving the focus to another
// control (Tab, a click, a shortcut, program code) commit it. A menu, a popup, or another
// window taking the activation does not: the text stays as typed, still to be committed,
// as in the desktop systems the layouts come from. Committing reads the text with a point
// as the decimal separator, whatever the locale, and writes it like setValue; a text
// equal to the one shown is no edit and leaves the exact value alone. A text that is not a
// number restores the committed text and raises toolkit::Exception ("'abc' is not a valid
// number"), which the event override hands to the default error handler.
//
// The accepted range (unbounded unless set) is the range of values the box's users can
// work with; it refuses rather than clamps. A typed value outside it, or an arrow step
// that would leave it, is refused the same way: the box keeps its value and shows it
// again, and toolkit::Exception names the value and the range ("'1e19' is out of range:
// enter a value from -2147483648 to 2147483647"). Program writes are not checked: the
// program keeps its own writes inside the range.
//
// onChange fires on every key press in the box, before the key acts, so a handler sees
// the old value and text (for Enter: before the commit, which itself fires no onChange).
// It never fires for program writes.

#include <cmath>

#include <QFlags>
#include <QLineEdit>

#include "Events.h"

namespace widgets {

enum class EditOption { ClampMin = 1, ClampMax = 2 };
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

    double clampMin() const { return clampMin_; }
    void setClampMin(double value) { clampMin_ = value; }
    double clampMax() const { return clampMax_; }
    void setClampMax(double value) { clampMax_ = value; }
    EditOptions options() const { return options_; }
    void setOptions(EditOptions options) { options_ = options; }

    void setAcceptedRange(double lowest, double highest);
    bool accepts(double value) const { return value >= acceptedLowest_ && value <= acceptedHighest_; }

    QString formatStr() const { return formatStr_; }
    // Re-shows the value through the new pattern (no event: the value did not change).
    void setFormatStr(const QString& pattern);

    // The formatted text of the value as the box shows it when no edit is pending.
    QString formattedText() const { return committedText_; }

    // What the box draws while it has not the focus: its text, or, where that is wider
    // than the box, the text's start and a mark that it is cut, never its end alone (a
    // number whose sign or leading digits vanish would read as another number).
    QString shownText() const;

    toolkit::NotifyEvent onChange;
    toolkit::NotifyEvent onValueChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Reads a typed text pending in the box, if any, and writes it like setValue.
    // Throws toolkit::Exception for a text that is not a number or not accepted.
    void commitText();
    // Throws the refusal for `value`, named as `text`, when the accepted range does not hold it.
    void refuseUnlessAccepted(double value, const QString& text) const;

private:
    double clamped(double value) const;
    QString format(double value) const;
    // Stores `value` as it is and shows it; fires onValueChanged when the text changed.
    void store(double value);

    double value_ = 0.0;
    double acceptedLowest_ = -HUGE_VAL;
    double acceptedHighest_ = HUGE_VAL;
    double clampMin_ = 0.0;
    double clampMax_ = 0.0;
    EditOptions options_;
    QString formatStr_;
    QString committedText_;
};

} // namespace widgets
