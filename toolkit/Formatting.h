#pragma once
// Locale-dependent texts of dates and times, as the user's settings give them.

#include <QLocale>
#include <QString>

#include "DateTime.h"

namespace toolkit {

// The short date and, unless the time of day is exactly 00:00:00.000, a blank and the
// long time (without a time-zone name: the value carries none).
QString dateTimeToString(TDateTime value, const QLocale& locale = QLocale::system());

// The locale's long time format with any time-zone field removed.
QString longTimeFormat(const QLocale& locale);

// A number in the general format with `precision` significant digits: fixed notation
// for decimal exponents from -3 to `precision`, scientific otherwise ("1.7E06",
// "1E-05", exponent of at least two digits), trailing zeros dropped, the locale's
// decimal separator.
QString formatGeneral(double value, int precision, QChar decimalSeparator);

} // namespace toolkit
