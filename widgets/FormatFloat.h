#pragma once
// Number patterns of the numeric edits and read-outs.
//
// A pattern is made of digit places and one optional decimal point:
//   '0'  a digit that is always written (leading or trailing zero if need be),
//   '#'  a digit written only when it is significant,
//   '.'  where the decimal separator goes (written as `decimalSeparator`).
// The integer part has at least as many digits as there are places from the leftmost '0'
// before the point up to the point; a longer integer part is written in full. The value
// is rounded half away from zero at the pattern's last decimal place, then trailing zeros
// are dropped down to the rightmost '0' after the point; with no decimal left, the
// separator is dropped too. Negative values get a leading '-', except when the rounded
// value is zero. No thousands separators. Other characters before the first place are
// written in front of the number, those after the last place behind it.
//
// Rounding works on the value's shortest 15-significant-digit decimal form, so a value
// entered as 1.005 rounds like the decimal number the operator typed ("1.01" with
// "0.00"), not like its binary neighbour just below.
//
// An empty pattern writes the value in its general form (up to 15 significant digits).
// Infinities and NaN are written "INF", "-INF" and "NAN".

#include <QChar>
#include <QString>

namespace widgets {

QString formatFloat(const QString& pattern, double value, QChar decimalSeparator);

} // namespace widgets
