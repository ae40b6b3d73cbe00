#pragma once
// Shared helpers of the Qt test programs.

#include <QString>
#include <QStringList>

namespace testing_support {

// What the default error handler reported since the last clear.
inline QStringList& reportedErrors() {
    static QStringList list;
    return list;
}

} // namespace testing_support
