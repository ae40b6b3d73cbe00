#pragma once
// The program's real message boxes, taken as an operator takes them: while the object
// lives, reports go through the default error handler to real modal boxes, and each box
// that opens is read, given the chance to look at the program under it, and answered:
// by `answer` when set, else with its OK button, or with Escape where it has none.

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

#include "ErrorHandler.h"

namespace testing_support {

class MessageBoxes {
public:
    // `whileOpen` runs inside each box's own message loop, with the box still open.
    explicit MessageBoxes(std::function<void(const QString& text)> whileOpen = {}) : whileOpen_(std::move(whileOpen)) {
        previous_ = toolkit::setExceptionSink({});
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }
    ~MessageBoxes() {
        poll_.stop();
        toolkit::setExceptionSink(previous_);
    }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Answers a box, by keys or clicks, as the operator would.
    std::function<void(QDialog* box)> answer;

    // The text of every box in the order they opened.
    QStringList texts;
    // The most boxes that were open at one time.
    int mostAtOnce = 0;

private:
    static QList<QDialog*> openBoxes() {
        QList<QDialog*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(w);
            if (box && box->isVisible() && box->findChild<QLabel*>(QStringLiteral("messageText"))) boxes << box;
        }
        return boxes;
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
            else if (QPushButton* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            else QTest::keyClick(box, Qt::Key_Escape);
        }
    }

    std::function<void(const QString&)> whileOpen_;
    toolkit::ExceptionSink previous_;
    QTimer poll_;
    QList<QPointer<QDialog>> seen_;
};

} // namespace testing_support
