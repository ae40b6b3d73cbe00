#include "Application.h"

#include <exception>

#include <QFileInfo>
#include <QTimer>

#include <utility>

#include "ErrorHandler.h"
#include "Fonts.h"
#include "Form.h"
#include "SystemClock.h"

namespace toolkit {

namespace {
// Qt keeps a reference to the count it is given for as long as the application lives.
int& programNameOnly(int argc) {
    static int count;
    count = argc > 0 ? 1 : 0;
    return count;
}
} // namespace

QtApplication::QtApplication(int argc, char** argv) : QApplication(programNameOnly(argc), argv) { installLayoutFonts(); }

// Each event sees one present instant of its own, so a conversion there and back within
// it agrees. An event delivered by a message loop nested in another one (a modal box
// opened by a key, a click or a failing tick) opens its own scope, so no instant reaches
// across a nested loop: the displays under the box go on with the time.
bool QtApplication::notify(QObject* receiver, QEvent* event) {
    std::exception_ptr error;
    {
        const InstantScope oneInstant;
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            error = std::current_exception();
        }
    }
    handleException(error);
    return false;
}

Application& Application::instance() {
    static Application app;
    return app;
}

QString Application::titleFromProgramFile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString Application::title() const {
    return titleFromProgramFile(QCoreApplication::applicationFilePath());
}

void Application::adopt(Form* form) {
    if (!mainForm_) {
        mainForm_ = form;
        starting_ = true;
    }
    forms_.append(form);
    form->create();
}

void Application::holdBackReport(const QString& text) {
    if (!heldBack_.contains(text)) heldBack_.append(text);
}

void Application::finishStart() {
    starting_ = false;
    const QStringList reports = std::exchange(heldBack_, {});
    if (reports.isEmpty() || !qApp) return;
    QTimer::singleShot(0, qApp, [reports] {
        for (const QString& text : reports) reportError(text);
    });
}

int Application::run() {
    finishStart();
    if (mainForm_ && mainForm_->initiallyVisible()) mainForm_->show();
    return QApplication::exec();
}

void Application::destroyForms() {
    // Secondary windows are children of the main window: deleting it deletes them.
    while (!forms_.isEmpty()) {
        Form* f = forms_.takeLast();
        if (f != mainForm_) delete f;
    }
    delete mainForm_;
    mainForm_ = nullptr;
    starting_ = false;
    heldBack_.clear();
}

} // namespace toolkit
