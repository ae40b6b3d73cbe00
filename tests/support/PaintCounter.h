#pragma once
// Counts the paint events a widget receives.

#include <QEvent>
#include <QObject>

namespace testing_support {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace testing_support
