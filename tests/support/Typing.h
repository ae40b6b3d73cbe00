#pragma once
// What an operator does at a numeric box: selects its text, types, and commits with Enter.

#include <QString>
#include <QTest>

#include "NumericEdit.h"

namespace testing_support {

inline void typeInto(widgets::NumericEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace testing_support
