#include "Hints.h"

#include <QVariant>
#include <QWidget>

namespace toolkit {

namespace {
constexpr const char* hintProperty = "toolkitHint";
}

QString tooltipPart(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString statusPart(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setHint(QWidget* widget, const QString& hint) {
    widget->setProperty(hintProperty, hint);
    widget->setToolTip(tooltipPart(hint));
}

QString hintOf(const QWidget* widget) { return widget->property(hintProperty).toString(); }

} // namespace toolkit
