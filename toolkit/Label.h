#pragma once
// A layout's plain label, as the windows place them: an auto-sized label.

#include <QLabel>
#include <QString>

class QWidget;

namespace toolkit {

// `caption` at (left, top) of `parent`, sized to the caption in the font it has now;
// whoever changes its font or text afterwards sizes it again.
QLabel* label(QWidget* parent, const QString& caption, int left, int top);

} // namespace toolkit
