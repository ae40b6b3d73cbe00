#include "Memo.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace widgets {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setWordWrap(true);
}

void Memo::setWordWrap(bool value) {
    setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::addLine(const QString& line) { appendPlainText(line); }

QStringList Memo::lines() const {
    if (document()->isEmpty()) return {};
    return toPlainText().split(u'\n');
}

int Memo::lineCount() const {
    if (document()->isEmpty()) return 0;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout) return document()->blockCount();

    // A memo resized while hidden has neither placed its viewport nor given the layout the
    // viewport's width yet: deliver the pending resizes now, as showing it would.
    auto* self = const_cast<Memo*>(this);
    self->ensurePolished();
    for (QWidget* w : {static_cast<QWidget*>(self), viewport()}) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(w->size(), QSize());
        QCoreApplication::sendEvent(w, &resize);
    }
    // The plain-text layout only lays out the blocks it is about to paint; lay out the rest.

    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        count += qMax(1, block.layout()->lineCount());
    }
    const QTextBlock last = document()->lastBlock();
    if (last.text().isEmpty()) --count;
    return count;
}

void Memo::beginUpdate() {
    if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void Memo::endUpdate() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) setUpdatesEnabled(true);
}

} // namespace widgets
