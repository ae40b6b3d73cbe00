#pragma once
// Saves a picture of a widget for a person to look at, under build/screenshots/: the
// folder is $SCREENSHOT_DIR when set, otherwise ../screenshots from the test's working
// directory (build/tests under ctest).

#include <cstdlib>

#include <QDir>
#include <QWidget>

namespace testing_support {

inline bool saveScreenshotAs(QWidget& widget, const QString& baseName) {
    const char* env = std::getenv("SCREENSHOT_DIR");
    const QString dir = env && *env ? QString::fromLocal8Bit(env) : QStringLiteral("../screenshots");
    if (!QDir().mkpath(dir)) return false;
    return widget.grab().save(dir + u'/' + baseName + QStringLiteral(".png"));
}

// A single widget's picture: widgets-<name>.png.
inline bool saveScreenshot(QWidget& widget, const QString& name) {
    return saveScreenshotAs(widget, QStringLiteral("widgets-") + name);
}

} // namespace testing_support
