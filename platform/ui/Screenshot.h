#pragma once
// Saves what a control shows (a form, an MDI frame with its children, any control)
// to a PNG file; works without a display.

#include "platform/core/Api.h"

#include <string>

class TControl;

// False when the control has no widget or the file cannot be written.
PLATFORM_API bool SaveScreenshot(const TControl* control, const std::string& path);
