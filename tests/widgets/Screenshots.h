#pragma once
// Saves a widget's picture as ../screenshots/widgets-<name>.png (the tests run in
// build/tests), for a person to look at.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testing_support {

inline bool saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral("../screenshots"));
    return widget.grab().save(QStringLiteral("../screenshots/widgets-%1.png").arg(name));
}

} // namespace testing_support
