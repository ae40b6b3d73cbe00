#include "ErrorHandler.h"

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

#include <QApplication>
#include <QScopeGuard>
#include <QStringList>

#include "Application.h"
#include "Events.h"
#include "MessageBox.h"
#include "registry/Registry.h"

namespace toolkit {
namespace {

ExceptionSink& sink() {
    static ExceptionSink s;
    return s;
}

ReportBoxes& reportBoxes() {
    static ReportBoxes b;
    return b;
}

void execReportBox(const QString& text) {
    if (reportBoxes().report) reportBoxes().report(text);
    else execMessageBox(text);
}

bool execCloseChoiceBox(const QString& text) {
    if (reportBoxes().closeChoice) return reportBoxes().closeChoice(text);
    return execCloseWithoutSavingBox(text);
}

// A box is modal, and its own message loop goes on delivering ticks. So that a tick that
// keeps failing cannot pile up boxes, a text already shown since the first box opened is
// not shown again (the error stream gets it); another text waits, once, until the open box
// is closed, and then has a box of its own. A few texts at most wait.
struct Boxes {
    static constexpr qsizetype maxWaiting = 8;
    bool showing = false;
    QStringList shown;
    QStringList waiting;

    void toErrorStream(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

    // While a box is open: `text` waits for a box of its own, or goes to the error stream.
    void wait(const QString& text) {
        if (!shown.contains(text) && !waiting.contains(text) && waiting.size() < maxWaiting) waiting.append(text);
        else toErrorStream(text);
    }

    // Shows `first` through `showFirst` and then, one box at a time, whatever came to wait
    // meanwhile; returns what `showFirst` returned. When that is true (the program ends),
    // the waiting texts go to the error stream instead. A box that throws ends the turn:
    // the exception goes on, what still waits goes to the error stream.
    bool showInTurn(const QString& first, const std::function<bool()>& showFirst) {
        // Else a box that throws would leave one counted as open, and no report after it
        // would ever have a box.
        const auto closed = qScopeGuard([this] {
            for (const QString& text : std::as_const(waiting)) toErrorStream(text);
            waiting.clear();
            shown.clear();
            showing = false;
        });
        showing = true;
        shown.append(first);
        const bool ending = showFirst();
        while (!waiting.isEmpty()) {
            const QString next = waiting.takeFirst();
            if (ending) {
                toErrorStream(next);
                continue;
            }
            shown.append(next);
            execReportBox(next);
        }
        return ending;
    }
};

Boxes& boxes() {
    static Boxes b;
    return b;
}

void showMessageBox(const QString& text) {
    Boxes& b = boxes();
    if (!qApp) b.toErrorStream(text);
    else if (b.showing) b.wait(text);
    else b.showInTurn(text, [&] { execReportBox(text); return false; });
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

void reportSetAsideSettings(SettingsUse use) {
    const QString instead = use == SettingsUse::Start ? QStringLiteral("the program starts from its defaults")
                                                      : QStringLiteral("this run's settings were saved in its place");
    for (const Registry::SetAsideFile& aside : Registry::takeSetAsideFiles())
        reportError(QStringLiteral("The settings file '%1' could not be read (%2); it was moved to '%3' and %4.")
                        .arg(QString::fromStdString(aside.file), QString::fromStdString(aside.reason),
                             QString::fromStdString(aside.movedTo), instead));
}

bool askToCloseWithoutSaving(const QString& text) {
    Application& app = Application::instance();
    Boxes& b = boxes();
    if (app.starting()) app.holdBackReport(text);
    else if (sink()) sink()(text);
    else if (!qApp) b.toErrorStream(text);
    else if (b.showing) b.wait(text); // a box is open already: the operator closes again later
    else return b.showInTurn(text, [&] { return execCloseChoiceBox(text); });
    return false;
}

ExceptionSink setExceptionSink(ExceptionSink s) { return std::exchange(sink(), std::move(s)); }

ReportBoxes setReportBoxes(ReportBoxes b) { return std::exchange(reportBoxes(), std::move(b)); }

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
