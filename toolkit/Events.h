#pragma once
// Event handlers and the one place where an escaping exception is reported.
//
// Components keep their events as plain function objects, named after the event
// (onClick, onChange, onValueChanged, ...), each taking the sender. A component calls its
// handler directly: an exception thrown by a handler propagates to whoever made the
// component fire, exactly like the code that wrote a value. Only at an entry point from
// the event loop (a Qt event override, a Qt signal, a timer tick) is the work wrapped in
// guarded(), which hands an escaping exception to the application's error handler, so no
// exception ever unwinds through Qt's own frames.

#include <functional>

class QObject;

namespace toolkit {

using NotifyEvent = std::function<void(QObject* sender)>;

// Fires `handler` with `sender` when it is set; exceptions pass through.
inline void fire(const NotifyEvent& handler, QObject* sender) {
    if (handler) handler(sender);
}

// Runs `work`; an exception escaping it goes to the application's error handler.
// Returns false when `work` ended in an exception.
bool guarded(const std::function<void()>& work);

} // namespace toolkit
