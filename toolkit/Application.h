#pragma once
// The application object: creates the windows in order, knows the main window and the
// application's title, and runs the message loop.
//
// QtApplication is the Qt application with the last-resort catch of the default error
// handler; Application is the program's own object beside it (one per process), usable
// with any QApplication so that tests can create the windows exactly as the program does.

#include <QApplication>
#include <QString>

namespace toolkit {

class Form;

class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);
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

    // Runs the message loop until the main window closes.
    int run();

    // Frees every window, newest first (the program's end; tests between scenarios).
    void destroyForms();

private:
    Application() = default;
    void adopt(Form* form);

    Form* mainForm_ = nullptr;
    QList<Form*> forms_;
};

} // namespace toolkit
