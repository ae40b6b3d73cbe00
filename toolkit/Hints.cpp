#include "Hints.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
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
    bars_.removeAll(nullptr);
    bars_.append(bar);
    connect(bar, &QMenuBar::hovered, this, [this] { updateNow(); });
}

void HintManager::watchMenu(QMenu* menu) {
    menus_.removeAll(nullptr);
    menus_.append(menu);
    connect(menu, &QMenu::hovered, this, [this] { updateNow(); });
    connect(menu, &QMenu::aboutToHide, this, [this] { updateNow(); });
}

namespace {

// The option a bar paints an item with. QMenuBar offers the call to its subclasses only;
// a pointer to the member, formed in one, may be used on any bar.
QStyleOptionMenuItem barItemOption(const QMenuBar* bar, QAction* item) {
    struct Subclass : QMenuBar {
        static void init(const QMenuBar* b, QStyleOptionMenuItem* o, const QAction* a) {
            (b->*&Subclass::initStyleOption)(o, a);
        }
    };
    QStyleOptionMenuItem option;
    Subclass::init(bar, &option, item);
    option.rect = QRect(QPoint(), bar->actionGeometry(item).size());
    return option;
}

QImage barItemLook(const QMenuBar* bar, const QStyleOptionMenuItem& option) {
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bar->style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, bar);
    return image;
}

// Styles differ in when they draw a bar's current item highlighted (Fusion only while
// the bar is in popup mode, not for the pointer or the keys alone): ask the style by
// drawing the item as it is and as it looks when not current.
bool drawnHighlighted(const QMenuBar* bar, QAction* item) {
    if (!bar->isVisible() || bar->actionGeometry(item).isEmpty()) return false;
    const QStyleOptionMenuItem option = barItemOption(bar, item);
    QStyleOptionMenuItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_Sunken);
    return plain.state != option.state && barItemLook(bar, option) != barItemLook(bar, plain);
}

} // namespace

// The status text is the hint of what is drawn highlighted: the open menu's item when it
// has one, else the bar's item; with neither, the control under the pointer speaks.
void HintManager::updateNow() {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup && menus_.contains(popup)) {
        if (const QAction* item = popup->activeAction()) {
            setCurrent(statusPart(hintOf(item)));
            return;
        }
    }
    for (const QMenuBar* bar : std::as_const(bars_)) {
        QAction* item = bar ? bar->activeAction() : nullptr;
        if (item && drawnHighlighted(bar, item)) {
            setCurrent(statusPart(hintOf(item)));
            return;
        }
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
                QWidget* under = QApplication::widgetAt(move->globalPosition().toPoint());
                pointer_ = under ? under : widget;
            } else {
                pointer_ = widget;
            }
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
