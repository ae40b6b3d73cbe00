#pragma once
// The toolkit's message box: modal, one OK button, no icon, at the default position,
// titled with the application's title. Returns when the user has closed it.

#include <functional>

#include <QString>

namespace toolkit {

void showMessage(const QString& text);

// The modal box itself, whatever the sink: every line of the text shown whole.
void execMessageBox(const QString& text);

// Test seam: where messages go instead of the modal box (empty restores the box).
using MessageSink = std::function<void(const QString& text)>;
MessageSink setMessageSink(MessageSink sink);

} // namespace toolkit
