#pragma once
// The keyboard's way through a window: the order in which Tab and Shift+Tab
// move the focus, and keys that run a command while the focus is inside a
// control.

#include "platform/core/Api.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControl;

// Tab moves the focus from each control to the next, and on from the last to
// whatever followed it before; Shift+Tab goes back. Null entries are skipped.
PLATFORM_API void SetTabChain(const std::vector<TControl*>& controls);

// Runs command when keys (Qt's portable key text, e.g. "F5") are pressed while
// the keyboard focus is in scope's widget or inside it, through the toolkit's
// shortcut handling. Lives no longer than scope.
class PLATFORM_API TKeyCommand {
public:
    TKeyCommand(TControl& scope, const std::string& keys, std::function<void()> command);
    ~TKeyCommand();
    TKeyCommand(const TKeyCommand&) = delete;
    TKeyCommand& operator=(const TKeyCommand&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
