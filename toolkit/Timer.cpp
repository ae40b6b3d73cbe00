#include "Timer.h"

#include "Application.h"

namespace toolkit {

Timer::Timer(QObject* owner, int intervalMs) : QObject(owner), interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (enabled_ && interval_ > 0) timer_.start(interval_);
    else timer_.stop();
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (!enabled_) return;
    if (interval_ > 0) timer_.start(interval_);
    else timer_.stop();
}

void Timer::tick() {
    // Only a nested loop could deliver a tick during the start; the handlers need every
    // window, so the tick is skipped and the next one comes an interval later.
    if (Application::instance().starting()) return;
    // The tick is one event of the message loop: QtApplication::notify gives it one
    // present instant.
    guarded([this] { fire(onTimer, this); });
}

} // namespace toolkit
