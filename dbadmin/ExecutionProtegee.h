#pragma once
// What the user started from a window runs here: a failure that no handler
// caught is logged and shown in the program's error box, and the program goes
// on (a Qt handler must never let an exception through).

#include <functional>

namespace Ostrel {

void ExecuteProtege(const std::function<void()> &command);

} // namespace Ostrel
