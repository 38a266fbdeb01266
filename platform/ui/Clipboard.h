#pragma once
// The system clipboard's text.

#include "platform/core/Api.h"

#include <string>

PLATFORM_API void SetClipboardText(const std::string& text);
PLATFORM_API std::string ClipboardText();
