/*
 * Keeps one process-wide beep handler in a function-local static; beep() calls it when set,
 * otherwise the system beep.
 */
#include "Beep.h"

#include <utility>

#include <QApplication>

namespace toolkit {
namespace {

BeepHandler& handler() {
    static BeepHandler h;
    return h;
}

} // namespace

void beep() {
    if (handler()) handler()();
    else QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler h) { return std::exchange(handler(), std::move(h)); }

} // namespace toolkit
