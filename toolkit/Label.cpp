/*
 * Creates a label owned by the parent at a given position, sized once to its caption's current
 * font.
 */
#include "Label.h"

namespace toolkit {

QLabel* label(QWidget* parent, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace toolkit
