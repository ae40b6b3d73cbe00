#include "Formatting.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace toolkit {

QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop unquoted time-zone fields ("t", "tttt") together with the blanks around them.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<!')\\bt+\\b(?!')\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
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
