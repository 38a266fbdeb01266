#pragma once
// Keys typed into a control as a user would type them, and where the keyboard
// focus is; works without a display.

#include "platform/core/Api.h"

#include <string>

class TControl;

// Gives the control the focus (activating its window), then sends each key of
// keys, a key sequence in the toolkit's portable text ("Esc", "Ctrl+Insert",
// "Tab, Space": up to four keys), to whichever widget has the focus at that
// moment: first through the toolkit's shortcut handling, then, when no shortcut
// took it, as a key press and release. False with why when keys is no key
// sequence or the control has no widget.
PLATFORM_API bool SendKeys(TControl& control, const std::string& keys, std::string& error);

// Whether the keyboard focus is on the control's widget or inside it.
PLATFORM_API bool HasFocus(const TControl& control);
