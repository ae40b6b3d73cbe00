#include "MessageBox.h"

#include <utility>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "Application.h"

namespace toolkit {
namespace {

MessageSink& sink() {
    static MessageSink s;
    return s;
}

constexpr int kMargin = 16;

// The widest text a box may hold on the screen it opens on: its available width less the
// box's margins and a window manager's borders.
int roomOnScreen() {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QWIDGETSIZE_MAX;
    constexpr int borders = 2 * 8;
    return qMax(100, screen->availableGeometry().width() - 2 * kMargin - borders);
}

// A line too wide for `room` has its longest quoted value shortened in the middle, start
// and end kept, until it fits or no quoted value is worth shortening.
QString shortenQuoted(QString line, const QFontMetrics& metrics, int room) {
    constexpr qsizetype kept = 12; // at each end, at least
    // A value runs from a quote that opens it (at the line's start, after a space or a
    // bracket) to the last quote that can close it (at the line's end, before a space or
    // punctuation) ahead of the next opening one: an apostrophe inside, as in 12'30 or
    // O'Neill, is part of the value, not its end.
    static const QRegularExpression quoted(QStringLiteral("(?<![^\\s(\\[])'"            // opens
                                                          "(?:(?!(?<=[\\s(\\[])')[^\n])*" // no other opening
                                                          "'(?![^\\s.,;:!?)\\]])"));      // closes
    while (metrics.horizontalAdvance(line) > room) {
        QRegularExpressionMatch longest;
        for (auto it = quoted.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!longest.hasMatch() || m.capturedLength() > longest.capturedLength()) longest = m;
        }
        const qsizetype inner = longest.hasMatch() ? longest.capturedLength() - 2 : 0;
        if (inner <= 2 * kept + 1) break;
        const qsizetype keep = qMax(kept, inner / 4); // a quarter at each end, then less
        const QString value = longest.captured().mid(1, inner);
        line.replace(longest.capturedStart() + 1, inner, value.left(keep) + QChar(0x2026) + value.right(keep));
    }
    return line;
}

// Lays out the box: the text over a row of buttons. Each line is shown whole where the
// screen has room for it; no box is wider than its screen.
QDialogButtonBox* buildBox(QDialog& box, const QString& text) {
    box.setWindowTitle(Application::instance().title());
    auto* label = new QLabel(&box);
    label->setObjectName(QStringLiteral("messageText"));
    label->setTextFormat(Qt::PlainText);
    const QFontMetrics metrics = label->fontMetrics();
    const int room = roomOnScreen();
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    int widest = 0;
    for (QString& line : lines) {
        line = shortenQuoted(line, metrics, room);
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    label->setText(lines.join(u'\n'));
    // Still too wide: the lines wrap at their spaces within the room there is.
    label->setWordWrap(widest > room);
    if (widest > room) label->setFixedWidth(room);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(&box);
    auto* layout = new QVBoxLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(kMargin, kMargin, kMargin, 12);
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
