#pragma once
// Hiding secrets in texts that are shown or written down.

#include "platform/core/Api.h"

#include <string>

// text with the secret replaced by *** wherever it stands as a value: a whole
// word (not inside a longer run of letters, digits and '_'), which covers
// key=value and quoted values. A secret shorter than four characters is hidden
// only as the value of a password key (Password=, PWD=, password=) of a
// connection string, where it cannot be taken for part of other text. An
// empty secret hides nothing.
PLATFORM_API std::string HideSecret(std::string text, const std::string& secret);
