#pragma once
// The application object: creates the windows in order, knows the main window and the
// application's title, and runs the message loop.
//
// QtApplication is the Qt application with the last-resort catch of the default error
// handler; Application is the program's own object beside it (one per process), usable
// with any QApplication so that tests can create the windows exactly as the program does.

#include <QApplication>
#include <QString>
#include <QStringList>

namespace toolkit {

class Form;

// The program takes no command line: Qt is handed the program's name alone, so none of its
// own options (-reverse, -style, -platform ...) apply. QT_QPA_PLATFORM still picks the platform.
class QtApplication : public QApplication {
public:
    QtApplication(int argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

class Application {
public:
    static Application& instance();

    // The default title: the program file's name without its folder, cut at its first
    // full stop, first character as it is and the rest in lower case ("Clock").
    QString title() const;
    static QString titleFromProgramFile(const QString& path);

    // Creates a window of type T: `ref` is set before any of the window's own code runs,
    // then the stored layout is loaded and the creation handler runs. The first window
    // created becomes the main window; later ones are owned by it.
    template <class T>
    void createForm(T*& ref) {
        T* form = new T(mainForm_);
        ref = form;
        adopt(form);
    }

    Form* mainForm() const { return mainForm_; }

    // The start lasts from the first window's creation until finishStart(). Handlers that
    // use the window references run only after it, so during the start no event may be
    // delivered: errors are held back instead of opening a modal box (whose nested loop
    // would deliver timer ticks), and timers do not tick.
    bool starting() const { return starting_; }
    // Holds a report raised during the start; identical texts are kept once.
    void holdBackReport(const QString& text);
    // All windows exist: ends the start and posts the held-back reports to the message
    // loop, which shows them through the default error handler once it runs.
    void finishStart();

    // Ends the start, then runs the message loop until the main window closes.
    int run();

    // Frees every window, newest first (the program's end; tests between scenarios).
    void destroyForms();

private:
    Application() = default;
    void adopt(Form* form);

    Form* mainForm_ = nullptr;
    QList<Form*> forms_;
    bool starting_ = false;
    QStringList heldBack_;
};

} // namespace toolkit
