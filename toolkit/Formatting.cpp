/*
 * Builds locale texts for dates and times, and the general number format. dateTimeToString writes
 * the short date and adds the time in longTimeFormat's zone-free format. formatGeneral takes the
 * significant digits from printf's scientific output and chooses fixed or exponent notation by the
 * decimal exponent.
 */
#include "Formatting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace toolkit {

QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop unquoted time-zone fields ("t", "tttt", "(t)") together with the blanks around them.
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?(?<!')\\bt+\\b(?!')\\)?\\s*"));
    // Each removed field leaves a single blank: "h:mm:ss t" becomes "h:mm:ss ", and trimmed()
    // drops the end blank.
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}

QString formatGeneral(double value, int precision, QChar decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");

    // d.ddd...e+XX: the value rounded to `precision` significant digits.
    char buf[64];
    // precision - 1 digits after the point give precision significant digits: 1700000 at precision
    // 2 prints "1.7e+06".
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    QString digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += QLatin1Char(*p);
    // A printf exponent of +06 gives e = 7.
    const int e = std::atoi(p + 1) + 1; // as 0.ddd x 10^e
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);

    QString text = value < 0 ? QStringLiteral("-") : QString();
    // At precision 2, e = 7 is too large, so the value is written as "1.7E06". At 0.001, e = -2,
    // so it is written as "0.001"; 0.00001 has e = -4 and becomes "1E-05".
    if (e >= -3 && e <= precision) {
        if (e <= 0) {
            text += u'0';
            text += decimalSeparator;
            text += QString(-e, u'0') + digits;
        } else {
            // Pads with zeros up to the exponent: digits "17" with e = 4 give "1700".
            text += digits.left(e).leftJustified(e, u'0');
            if (digits.size() > e) text += decimalSeparator + digits.mid(e);
        }
    } else {
        text += digits.left(1);
        if (digits.size() > 1) text += decimalSeparator + digits.mid(1);
        text += u'E';
        if (e - 1 < 0) text += u'-';
        text += QString::number(std::abs(e - 1)).rightJustified(2, u'0');
    }
    return text;
}

QString dateTimeToString(TDateTime value, const QLocale& locale) {
    const TSystemTime st = toSystemTime(value);
    const QDate date(st.wYear, st.wMonth, st.wDay);
    QString text = locale.toString(date, QLocale::ShortFormat);
    if (st.wHour || st.wMinute || st.wSecond || st.wMilliseconds) {
        const QTime time(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
        text += u' ' + locale.toString(time, longTimeFormat(locale));
    }
    return text;
}

} // namespace toolkit
