#pragma once
// The toolkit's message boxes: modal, no icon, at the default position, titled with the
// application's title, every line of the text shown whole where the screen has room for
// it (a long quoted value shortened in the middle, then wrapped), no box wider than its
// screen. Each returns when the user
// has closed it.

#include <functional>

#include <QString>

namespace toolkit {

void showMessage(const QString& text);

// The modal box itself, whatever the sink: the text and an OK button.
void execMessageBox(const QString& text);

// The text and a choice between "Stay" (the default: Enter, Escape and the close box take
// it) and "Close without saving" (Alt+C, or Tab then Space). True for closing.
bool execCloseWithoutSavingBox(const QString& text);

// Test seam: where messages go instead of the modal box (empty restores the box).
using MessageSink = std::function<void(const QString& text)>;
MessageSink setMessageSink(MessageSink sink);

} // namespace toolkit
