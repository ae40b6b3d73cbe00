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

// Lays out the box: the text over a row of buttons.
QDialogButtonBox* buildBox(QDialog& box, const QString& text) {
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
    auto* buttons = new QDialogButtonBox(&box);
    auto* layout = new QVBoxLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(buttons);
    return buttons;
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
    QDialogButtonBox* buttons = buildBox(box, text);
    buttons->setStandardButtons(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon()); // a plain OK, as the message box has
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    box.exec();
}

bool execCloseWithoutSavingBox(const QString& text) {
    QDialog box;
    QDialogButtonBox* buttons = buildBox(box, text);
    QPushButton* stay = buttons->addButton(QStringLiteral("&Stay"), QDialogButtonBox::RejectRole);
    QPushButton* leave = buttons->addButton(QStringLiteral("&Close without saving"), QDialogButtonBox::DestructiveRole);
    stay->setObjectName(QStringLiteral("stay"));
    leave->setObjectName(QStringLiteral("closeWithoutSaving"));
    stay->setDefault(true);
    stay->setFocus();
    QObject::connect(stay, &QPushButton::clicked, &box, &QDialog::reject);
    QObject::connect(leave, &QPushButton::clicked, &box, &QDialog::accept);
    return box.exec() == QDialog::Accepted;
}

MessageSink setMessageSink(MessageSink s) { return std::exchange(sink(), std::move(s)); }

} // namespace toolkit
