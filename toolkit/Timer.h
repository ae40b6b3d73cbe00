#pragma once
// A timer with the Enabled semantics the windows rely on: enabling a disabled timer
// starts a fresh interval; setting the state it already has changes nothing; ticks come
// only from the message loop, and none while the application is starting (see
// Application::starting); a tick whose handler raises is reported by the default error
// handler and the timer stays enabled.

#include <QObject>
#include <QTimer>

#include "Events.h"

namespace toolkit {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* owner, int intervalMs = 1000);

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    int interval() const { return interval_; }
    // A new interval while enabled starts a fresh interval.
    void setInterval(int ms);

    NotifyEvent onTimer;

private:
    void tick();

    QTimer timer_;
    bool enabled_ = false;
    int interval_;
};

} // namespace toolkit
