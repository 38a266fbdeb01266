#pragma once
// Entry points from the Qt event loop into handlers: an exception a handler
// raises is shown by the application that owns the component (HandleException)
// and never travels into Qt.

#include "platform/core/Component.h"

#include <functional>

// Runs action; on an exception, the first TApplication among the component's
// owners handles it (without one it is logged as an error).
PLATFORM_API void RunGuarded(TComponent* component, const std::function<void()>& action);
