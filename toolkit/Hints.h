#pragma once
// Two-part hints and the application's hint state.
//
// A hint is "tooltip|status": the part before the first bar is the tooltip, the part after
// it the status text; a hint without a bar is shown whole in both places, and an empty
// tooltip part shows no tooltip. A control without a hint of its own uses the hint of the
// nearest enclosing control that has one.
//
// Tooltip flags: a control either has a flag of its own or follows its parent's (the
// default); changing a control's flag makes it keep its own from then on. A tooltip is
// shown only while the application's flag is on, for a control whose effective flag is on,
// over any window of the program while one of its windows is active.
//
// The application's current hint is the status part of the hint of what is drawn
// highlighted in the watched menus: the open menu's item when it has one, else the bar's
// item. With no item drawn highlighted it is that of the control under the pointer, in
// any window of the program. It is brought up to date whenever the application becomes
// idle, and the hint handler runs only when it changes.

#include <functional>

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace toolkit {

QString tooltipPart(const QString& hint);
QString statusPart(const QString& hint);

// A control's own hint (empty when it has none), and the one it shows.
void setHint(QWidget* widget, const QString& hint);
QString hintOf(const QWidget* widget);
QString effectiveHint(const QWidget* widget);

// A menu item's hint.
void setHint(QAction* action, const QString& hint);
QString hintOf(const QAction* action);

// Tooltip flags.
void setShowHint(QWidget* widget, bool on);
void setParentShowHint(QWidget* widget);
bool showHint(const QWidget* widget);
bool hasOwnShowHint(const QWidget* widget);

// The tooltip text the program shows for the control under the pointer (empty: none).
QString tooltipFor(const QWidget* widget);

class HintManager : public QObject {
    Q_OBJECT
public:
    static HintManager& instance();

    bool applicationShowHint() const { return appShowHint_; }
    void setApplicationShowHint(bool on) { appShowHint_ = on; }

    QString currentHint() const { return current_; }
    // The application's hint handler; runs when the current hint changes.
    std::function<void()> onHint;

    // Menus whose highlighted items set the current hint (a bar: the items it holds).
    void watchMenu(QMenuBar* bar);
    void watchMenu(QMenu* menu);

    // Brings the current hint up to date, as at every idle moment of the message loop.
    void updateNow();
    // The control under the pointer as last seen (null: outside the program's windows).
    QWidget* pointerWidget() const { return pointer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HintManager();
    void setCurrent(const QString& hint);

    bool appShowHint_ = true;
    QString current_;
    QPointer<QWidget> pointer_;
    QList<QPointer<QMenuBar>> bars_;
    QList<QPointer<QMenu>> menus_;
};

} // namespace toolkit
