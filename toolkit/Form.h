#pragma once
// A top-level window with the behaviour the program's windows rely on.
//
// Lifecycle: the application object constructs the window (which only initialises
// fields), sets the window's global reference, then calls create(): the stored layout is
// loaded (loadLayout) while the window is "loading", during which components fire no
// events, and then the creation handler runs. Closing runs the close handler; the main
// window then ends the program, a secondary window only hides. A close handler that
// raises keeps a secondary window open and is reported by the default error handler; for
// the main window the report lets the operator choose between staying (the window stays
// open) and closing without saving (the program ends all the same).
//
// A window that is shown where its layout or the settings put it opens wholly on the
// screen it opens on, its frame (title bar and borders) included: moved by the least
// distance into the screen's available area (left and top edges first when it is larger
// than that area), left where it is when it fits.

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "Events.h"

namespace toolkit {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* owner);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& text) { setWindowTitle(text); }
    int left() const { return x(); }
    int top() const { return y(); }
    void setLeft(int value) { move(value, y()); }
    void setTop(int value) { move(x(), value); }
    void setClientSize(int width, int height) { resize(width, height); }

    // Shows the window, back from minimised if it was.
    void showRestored();
    // Shows it so and brings it in front of the program's other windows.
    void showAndBringToFront();

    // Closes the window from program code: the close handler runs first. For a secondary
    // window an exception from it propagates to the caller, leaving the window as it was;
    // then the window hides. The main window's close goes as closing it by its close box.
    void closeForm();

    bool isLoading() const { return loading_; }
    bool isMainForm() const;
    // Whether the stored layout makes the window visible at start.
    bool initiallyVisible() const { return initiallyVisible_; }

    // Loads the layout and runs the creation handler (called by the application object).
    void create();

    NotifyEvent onCreate;
    NotifyEvent onClose;
    NotifyEvent onActivate;

protected:
    // Builds the components, sets their properties and binds their events.
    virtual void loadLayout() = 0;
    void setInitiallyVisible(bool visible) { initiallyVisible_ = visible; }

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the window with its frame into its screen's available area, from where it was
    // asked to be shown.
    void placeWholeOnScreen();
    QMargins frameMargins() const;
    // Runs the close handler; false when the window is to stay open.
    bool closeHandlerLetsClose();

    bool awaitingExposure_ = false; // shown, not yet placed
    QPoint requestedAt_;            // where it was asked to be shown
    QPointer<QWindow> watchedWindow_;
    bool loading_ = false;
    bool initiallyVisible_ = false;
};

// True while the window that holds `widget` loads its stored layout.
bool isWindowLoading(const QWidget* widget);

} // namespace toolkit
