#include "ErrorHandler.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include <QApplication>
#include <QStringList>

#include "Application.h"
#include "Events.h"
#include "MessageBox.h"

namespace toolkit {
namespace {

ExceptionSink& sink() {
    static ExceptionSink s;
    return s;
}

// A box is modal, and its own message loop goes on delivering ticks. So that a tick that
// keeps failing cannot pile up boxes, a text already shown since the first box opened is
// not shown again (the error stream gets it); another text waits, once, until the open box
// is closed, and then has a box of its own. A few texts at most wait.
void showMessageBox(const QString& text) {
    constexpr qsizetype maxWaiting = 8;
    static bool showing = false;
    static QStringList shown;
    static QStringList waiting;
    if (!qApp) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    if (showing) {
        if (!shown.contains(text) && !waiting.contains(text) && waiting.size() < maxWaiting) waiting.append(text);
        else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    showing = true;
    waiting.append(text);
    while (!waiting.isEmpty()) {
        const QString next = waiting.takeFirst();
        shown.append(next);
        execMessageBox(next);
    }
    shown.clear();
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
