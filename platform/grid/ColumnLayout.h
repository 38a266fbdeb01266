#pragma once
// The widths and the on-screen order of a grid's columns, kept in a user's
// settings under a section: key Widths ("name:width,...") and key Order (the
// column names in screen order).

#include "platform/core/Api.h"

#include <string>

class TNextGrid;
class TUserSettings;

PLATFORM_API void SaveColumnLayout(const TNextGrid& grid, TUserSettings& settings, const std::string& section);

// Gives the grid's columns their stored widths and order, matched by name: a
// stored name the grid has no column of is passed over, a column without a
// stored width keeps its own, and the columns without a stored place keep theirs.
PLATFORM_API void RestoreColumnLayout(TNextGrid& grid, const TUserSettings& settings, const std::string& section);
