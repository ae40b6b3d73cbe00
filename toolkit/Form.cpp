#include "Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "Application.h"
#include "ErrorHandler.h"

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

void Form::setVisible(bool visible) {
    if (visible && !isVisible()) {
        keepOnScreen();
        placing_ = true;
    }
    QWidget::setVisible(visible);
}

void Form::keepOnScreen() {
    const QRect frame(pos(), frameGeometry().size());
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const auto fit = [](int at, int size, int first, int room) {
        return size >= room ? first : qBound(first, at, first + room - size);
    };
    const QPoint inside(fit(frame.x(), frame.width(), area.x(), area.width()),
                        fit(frame.y(), frame.height(), area.y(), area.height()));
    if (inside != frame.topLeft()) move(inside);
}

bool Form::closeHandlerLetsClose() {
    try {
        fire(onClose, this);
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The operator must always be able to leave, whatever the storage does.
        if (isMainForm()) return askToCloseWithoutSaving(exceptionText(error));
        handleException(error);
        return false;
    }
}

void Form::closeForm() {
    if (isMainForm()) {
        if (!closeHandlerLetsClose()) return;
        hide();
        QCoreApplication::quit();
        return;
    }
    fire(onClose, this);
    hide();
}

void Form::closeEvent(QCloseEvent* event) {
    if (!closeHandlerLetsClose()) {
        event->ignore();
        return;
    }
    event->accept(); // a secondary window hides
    if (isMainForm()) QCoreApplication::quit();
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) guarded([this] { fire(onActivate, this); });
    // The window's frame is known once it is shown, and under a window manager only when
    // that has framed it, a moment later: then the window is placed once more.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        keepOnScreen();
        placedFrame_ = frameGeometry().size();
    } else if (placing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               frameGeometry().size() != placedFrame_) {
        placing_ = false;
        keepOnScreen();
    } else if (event->type() == QEvent::Hide) {
        placing_ = false;
    }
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
