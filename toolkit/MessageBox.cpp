#include "MessageBox.h"

#include <utility>

#include <QMessageBox>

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
    QMessageBox box(QMessageBox::NoIcon, Application::instance().title(), text, QMessageBox::Ok);
    box.exec();
}

MessageSink setMessageSink(MessageSink s) { return std::exchange(sink(), std::move(s)); }

} // namespace toolkit
