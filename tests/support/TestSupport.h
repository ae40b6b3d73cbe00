#pragma once
// Shared helpers of the Qt test programs.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace testing_support {

// What the default error handler reported since the last clear.
inline QStringList& reportedErrors() {
    static QStringList list;
    return list;
}

// Runs the message loop until a timer of `ms` started now has fired. However late the loop
// comes to them, timers fire in the order they fell due: by then every tick due sooner has
// been delivered, on a loaded machine as on an idle one. False if that took a minute more.
inline bool waitPastTicksDueWithin(int ms) {
    bool fired = false;
    QObject context;
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, ms + 60000);
}

} // namespace testing_support
