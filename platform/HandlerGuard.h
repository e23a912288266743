#pragma once
// The one place where handlers called from Qt events run, so that no exception crosses into
// Qt's event loop. The shell installs its guard (abort swallowed, other errors shown).

#include <functional>

namespace platform {

using THandlerGuard = std::function<void(const std::function<void()> &handler)>;

// Replaces the guard; an empty guard restores the default (run, log and swallow everything).
void SetHandlerGuard(THandlerGuard guard);

// Runs `handler` through the guard; true when it returned normally, false when it threw.
// Never throws, even when the installed guard itself lets an exception through.
bool RunGuarded(const std::function<void()> &handler);

} // namespace platform
