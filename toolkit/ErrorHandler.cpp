#include "ErrorHandler.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include <QApplication>

#include "Application.h"
#include "Events.h"
#include "MessageBox.h"

namespace toolkit {
namespace {

ExceptionSink& sink() {
    static ExceptionSink s;
    return s;
}

void showMessageBox(const QString& text) {
    // A tick that keeps failing must not pile up boxes while one is open: later reports
    // go to the error stream until the operator has closed the box.
    static bool showing = false;
    if (showing || !qApp) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    showing = true;
    execMessageBox(text);
    showing = false;
}

} // namespace

QString exceptionText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void handleException(std::exception_ptr error) { reportError(exceptionText(error)); }

void reportError(const QString& text) {
    Application& app = Application::instance();
    if (app.starting()) app.holdBackReport(text);
    else if (sink()) sink()(text);
    else showMessageBox(text);
}

ExceptionSink setExceptionSink(ExceptionSink s) { return std::exchange(sink(), std::move(s)); }

bool guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

} // namespace toolkit
