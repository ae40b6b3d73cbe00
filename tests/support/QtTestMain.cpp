// main() of the test programs that need Qt: an offscreen application with one 1920 x 1080
// screen, a private settings folder, and the default error handler recording reports
// instead of opening a modal box.

#include <cstdlib>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Application.h"
#include "ErrorHandler.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", TEST_SCREEN, 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);

    toolkit::QtApplication app(argc, argv);
    toolkit::setExceptionSink([](const QString& text) { testing_support::reportedErrors().append(text); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
