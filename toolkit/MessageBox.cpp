#include "MessageBox.h"

#include <utility>

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"

namespace toolkit {
namespace {
MessageSink& sink() {
    static MessageSink s;
    return s;
}
} // namespace

void showMessage(const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    execMessageBox(text);
}

void execMessageBox(const QString& text) {
    QDialog box;
    box.setWindowTitle(Application::instance().title());
    auto* label = new QLabel(&box);
    label->setObjectName(QStringLiteral("messageText"));
    label->setTextFormat(Qt::PlainText);
    // Each line of the message is shown whole; the box grows to the longest.
    label->setWordWrap(false);
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label->setText(lines);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon()); // a plain OK, as the message box has
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(buttons);
    box.exec();
}

MessageSink setMessageSink(MessageSink s) { return std::exchange(sink(), std::move(s)); }

} // namespace toolkit
