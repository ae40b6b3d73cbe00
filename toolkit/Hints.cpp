#include "Hints.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include "Events.h"

namespace toolkit {

namespace {
constexpr const char* hintProperty = "toolkitHint";
constexpr const char* showHintProperty = "toolkitShowHint"; // absent: follows the parent
} // namespace

QString tooltipPart(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString statusPart(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setHint(QWidget* widget, const QString& hint) {
    widget->setProperty(hintProperty, hint);
    widget->setToolTip(tooltipPart(hint));
}

QString hintOf(const QWidget* widget) { return widget->property(hintProperty).toString(); }

QString effectiveHint(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString h = hintOf(w);
        if (!h.isEmpty()) return h;
        if (w->isWindow()) break;
    }
    return {};
}

void setHint(QAction* action, const QString& hint) { action->setProperty(hintProperty, hint); }

QString hintOf(const QAction* action) { return action->property(hintProperty).toString(); }

void setShowHint(QWidget* widget, bool on) { widget->setProperty(showHintProperty, on); }

void setParentShowHint(QWidget* widget) { widget->setProperty(showHintProperty, QVariant()); }

bool hasOwnShowHint(const QWidget* widget) { return widget->property(showHintProperty).isValid(); }

bool showHint(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant own = w->property(showHintProperty);
        if (own.isValid()) return own.toBool();
        if (w->isWindow()) break;
    }
    return true;
}

QString tooltipFor(const QWidget* widget) {
    if (!widget || !HintManager::instance().applicationShowHint() || !showHint(widget)) return {};
    return tooltipPart(effectiveHint(widget));
}

HintManager& HintManager::instance() {
    static HintManager* manager = new HintManager; // lives as long as the application
    return *manager;
}

HintManager::HintManager() {
    qApp->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { updateNow(); });
}

void HintManager::watchMenu(QMenuBar* bar) {
    connect(bar, &QMenuBar::hovered, this, [this, bar](QAction* action) { menuHighlighted(action, bar); });
}

void HintManager::watchMenu(QMenu* menu) {
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { menuHighlighted(action, nullptr); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        menuActive_ = false;
        updateNow();
    });
}

void HintManager::menuHighlighted(QAction*, QMenuBar* bar) {
    menuActive_ = true;
    if (bar) menuBar_ = bar;
    updateNow();
}

void HintManager::updateNow() {
    // A menu speaks only while one of its items is highlighted: in an open menu the item
    // under the pointer or the keys (none: an empty status), on the bar the item under the
    // pointer. An item the bar merely keeps for the keys after its menu closed is not drawn
    // highlighted, and does not speak.
    if (menuActive_) {
        if (const auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            const QAction* item = popup->activeAction();
            setCurrent(item ? statusPart(hintOf(item)) : QString());
            return;
        }
        const QAction* item = menuBar_ ? menuBar_->activeAction() : nullptr;
        if (item && pointer_ == menuBar_ && menuBar_->actionAt(menuBar_->mapFromGlobal(pointerAt_)) == item) {
            setCurrent(statusPart(hintOf(item)));
            return;
        }
        menuActive_ = false;
    }
    setCurrent(statusPart(effectiveHint(pointer_)));
}

void HintManager::setCurrent(const QString& hint) {
    if (hint == current_) return;
    current_ = hint;
    guarded([this] {
        if (onHint) onHint();
    });
}

bool HintManager::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)) {
            QToolTip::hideText(); // menu items show no tooltips
            return true;
        }
        // Shown over any of the program's windows, but only while the program is in front.
        const QString text = QApplication::activeWindow() ? tooltipFor(widget) : QString();
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), text, widget);
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (!qobject_cast<QMenu*>(widget)) {
            if (event->type() == QEvent::MouseMove) {
                const auto* move = static_cast<QMouseEvent*>(event);
                pointerAt_ = move->globalPosition().toPoint();
                QWidget* under = QApplication::widgetAt(pointerAt_);
                pointer_ = under ? under : widget;
            } else {
                pointer_ = widget;
            }
            // Over the bar its highlighted item speaks, as long as it has one.
            if (!qobject_cast<QMenuBar*>(widget) && !QApplication::activePopupWidget()) menuActive_ = false;
        }
        break;
    case QEvent::Leave:
        if (widget->isWindow() && pointer_ && pointer_->window() == widget) pointer_ = nullptr;
        break;
    default:
        break;
    }
    return false;
}

} // namespace toolkit
