#pragma once
// The program's real message boxes, taken as an operator takes them: while the object
// lives, reports go through the default error handler to real modal boxes, and each box
// that opens is read, given the chance to look at the program under it, and answered:
// by `answer` when set, else with its OK button, or with Escape where it has none.
// A box still open after its answer, or a modal window that is no such box, would hold
// its exec() and the test until the test runner's timeout: it fails the test and is closed.

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ErrorHandler.h"

namespace testing_support {

class MessageBoxes {
public:
    // `whileOpen` runs inside each box's own message loop, with the box still open.
    explicit MessageBoxes(std::function<void(const QString& text)> whileOpen = {}) : whileOpen_(std::move(whileOpen)) {
        previous_ = toolkit::setExceptionSink({});
        poll();
    }
    ~MessageBoxes() { toolkit::setExceptionSink(previous_); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Answers a box, by keys or clicks, as the operator would.
    std::function<void(QDialog* box)> answer;

    // The text of every box in the order they opened.
    QStringList texts;
    // The most boxes that were open at one time.
    int mostAtOnce = 0;

private:
    static QDialog* asMessageBox(QWidget* w) {
        auto* box = qobject_cast<QDialog*>(w);
        return box && box->findChild<QLabel*>(QStringLiteral("messageText")) ? box : nullptr;
    }

    static QList<QDialog*> openBoxes() {
        QList<QDialog*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (QDialog* box = asMessageBox(w); box && box->isVisible()) boxes << box;
        return boxes;
    }

    // A new timer each time, started before looking: a timer never fires inside its own
    // handler, and a box that opens under `whileOpen` or `answer` must be seen too.
    void poll() {
        QTimer::singleShot(10, &context_, [this] {
            poll();
            look();
        });
    }

    void look() {
        const QList<QDialog*> boxes = openBoxes();
        mostAtOnce = std::max(mostAtOnce, int(boxes.size()));
        for (QDialog* box : boxes) {
            if (seen_.contains(box)) continue;
            seen_ << box;
            const QString text = box->findChild<QLabel*>(QStringLiteral("messageText"))->text();
            texts << text;
            const QPointer<QDialog> alive(box);
            if (whileOpen_) whileOpen_(text);
            if (!alive) continue;
            if (answer) answer(box);
            else if (QPushButton* ok = okButton(box)) QTest::mouseClick(ok, Qt::LeftButton);
            else QTest::keyClick(box, Qt::Key_Escape);
            // A shortcut animates its button's click, for 100 ms: the box must be gone once
            // the timers due a second after the answer have fired, however late they fire.
            QTimer::singleShot(1000, Qt::PreciseTimer, &context_, [alive, text] {
                if (alive && alive->isVisible()) giveUp(alive, "the box stayed open after its answer: " + text);
            });
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal() && !asMessageBox(w))
                giveUp(w, "a modal window that is no message box: '" + w->windowTitle() + "'");
    }

    static QPushButton* okButton(QDialog* box) {
        auto* buttons = box->findChild<QDialogButtonBox*>();
        return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    }

    static void giveUp(QWidget* window, const QString& why) {
        ADD_FAILURE() << why.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
        else window->close();
    }

    std::function<void(const QString&)> whileOpen_;
    toolkit::ExceptionSink previous_;
    QList<QPointer<QDialog>> seen_;
    QObject context_; // its pending look goes with it
};

} // namespace testing_support
