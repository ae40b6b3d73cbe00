#include "Form.h"

#include <cmath>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "Application.h"
#include "ErrorHandler.h"

namespace toolkit {

Form::Form(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Tooltips follow the tooltip flags alone, not which of the program's windows is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

bool Form::isMainForm() const { return Application::instance().mainForm() == this; }

void Form::showRestored() {
    // Shown by the program, a window comes back from the task bar rather than staying there.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Form::showAndBringToFront() {
    showRestored();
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

QMargins Form::frameMargins() const {
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void Form::placeWholeOnScreen() {
    const QRect frame(requestedAt_, size().grownBy(frameMargins()));
    QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    // At a fractional scale the screen and the frame, whole pixels of the screen, come
    // rounded to pixels of the window, a pixel off either way: one is kept in hand.
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::floor(ratio)) area.adjust(0, 0, -1, -1);
    const auto fit = [](int at, int size, int first, int room) {
        return size >= room ? first : qBound(first, at, first + room - size);
    };
    const QPoint inside(fit(frame.x(), frame.width(), area.x(), area.width()),
                        fit(frame.y(), frame.height(), area.y(), area.height()));
    // Measured from where it was asked to be, not from where it is said to be: while a
    // window manager frames it, that is for a moment the frame's corner.
    if (inside != pos()) move(inside);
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
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        requestedAt_ = pos();
        awaitingExposure_ = true;
        if (QWindow* window = windowHandle(); window && window != watchedWindow_) {
            window->installEventFilter(this);
            watchedWindow_ = window;
        }
    } else if (event->type() == QEvent::Move && !event->spontaneous() && awaitingExposure_) {
        requestedAt_ = pos(); // moved by the program before it was framed
    } else if (event->type() == QEvent::Hide) {
        awaitingExposure_ = false;
    }
    return QWidget::event(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    // The frame is known when the window is first exposed: a window manager frames the
    // window before it maps it (under X11 the frame's extents come before the exposure).
    if (watched == watchedWindow_ && event->type() == QEvent::Expose && awaitingExposure_ &&
        watchedWindow_->isExposed()) {
        awaitingExposure_ = false;
        placeWholeOnScreen();
    }
    return QWidget::eventFilter(watched, event);
}

bool isWindowLoading(const QWidget* widget) {
    if (!widget) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* form = qobject_cast<const Form*>(w)) return form->isLoading();
    }
    return false;
}

} // namespace toolkit
