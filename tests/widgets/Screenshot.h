#pragma once
// Saves a picture of a widget for a person to look at: build/screenshots/widgets-<name>.png.
// The folder is $SCREENSHOT_DIR when set, otherwise ../screenshots from the test's working
// directory (build/tests under ctest).

#include <cstdlib>

#include <QDir>
#include <QWidget>

namespace testing_support {

inline bool saveScreenshot(QWidget& widget, const QString& name) {
    const char* env = std::getenv("SCREENSHOT_DIR");
    const QString dir = env && *env ? QString::fromLocal8Bit(env) : QStringLiteral("../screenshots");
    if (!QDir().mkpath(dir)) return false;
    return widget.grab().save(dir + QStringLiteral("/widgets-") + name + QStringLiteral(".png"));
}

} // namespace testing_support
