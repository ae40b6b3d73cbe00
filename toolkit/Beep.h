#pragma once
// The program's warning beep, with a seam so tests can count beeps instead of hearing them.

#include <functional>

namespace toolkit {

// Sounds the system beep, or calls the handler set with setBeepHandler().
void beep();

// Replaces what beep() does; an empty function restores the system beep.
// Returns the previous handler.
using BeepHandler = std::function<void()>;
BeepHandler setBeepHandler(BeepHandler handler);

} // namespace toolkit
