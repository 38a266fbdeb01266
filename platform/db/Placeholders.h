#pragma once
// The :name placeholders of a statement, rewritten as positional markers: ?
// (Qt, SQLite) or $1, $2, ... (libpq).
// Quoted texts ('...', "..."), line comments (--) and block comments are left
// alone, and so is a :: cast. Internal to the platform library.

#include "platform/core/Api.h"

#include <string>
#include <vector>

enum class TMarkers { Question, Numbered };

struct TPositionalText {
    std::string Text;               // the statement with a marker in place of each placeholder
    std::vector<std::string> Names; // the placeholder of each ?, in order (repeats included)
};

PLATFORM_API TPositionalText ToPositional(const std::string& sql, TMarkers markers = TMarkers::Question);
