#pragma once
// The folding a text search compares by: full-width forms U+FF01-U+FF5E to
// their ASCII characters, the ideographic space U+3000 to a space, ASCII
// letters to lower case; every other byte stays as it is.

#include "platform/core/Api.h"

#include <string>
#include <string_view>

// Appends the folded text to out.
PLATFORM_API void AppendFolded(std::string_view text, std::string& out);
PLATFORM_API std::string FoldedText(std::string_view text);
