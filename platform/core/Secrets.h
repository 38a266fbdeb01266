#pragma once
// Hiding secrets in texts that are shown or written down.

#include "platform/core/Api.h"

#include <string>

// text with every occurrence of secret replaced by ***; an empty secret hides nothing.
PLATFORM_API std::string HideSecret(std::string text, const std::string& secret);
