#include "Form.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "Application.h"

namespace toolkit {

Form::Form(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Tooltips follow the tooltip flags alone, not which of the program's windows is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

bool Form::isMainForm() const { return Application::instance().mainForm() == this; }

void Form::showAndBringToFront() {
    show();
    raise();
    activateWindow();
}

void Form::create() {
    loading_ = true;
    try {
        loadLayout();
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    // A creation handler that fails is reported; the window exists all the same.
    guarded([this] { fire(onCreate, this); });
}

void Form::closeForm() {
    fire(onClose, this);
    hide();
    if (isMainForm()) QCoreApplication::quit();
}

void Form::closeEvent(QCloseEvent* event) {
    if (!guarded([this] { fire(onClose, this); })) {
        event->ignore();
        return;
    }
    event->accept(); // a secondary window hides
    if (isMainForm()) QCoreApplication::quit();
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) guarded([this] { fire(onActivate, this); });
    return QWidget::event(event);
}

bool isWindowLoading(const QWidget* widget) {
    if (!widget) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* form = qobject_cast<const Form*>(w)) return form->isLoading();
    }
    return false;
}

} // namespace toolkit
