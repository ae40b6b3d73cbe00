#pragma once
// Two-part hints: "tooltip|status". The part before the first bar is the tooltip, the part
// after it the status text; a hint without a bar is shown whole in both places.

#include <QString>

class QWidget;

namespace toolkit {

QString tooltipPart(const QString& hint);
QString statusPart(const QString& hint);

// Gives a control its own hint.
void setHint(QWidget* widget, const QString& hint);
// The control's own hint (empty when it has none).
QString hintOf(const QWidget* widget);

} // namespace toolkit
