#pragma once
// The widths, the on-screen order and the sort of a grid's columns, kept in a
// user's settings under a section: key Widths ("name:width,..."), key Order
// (the column names in screen order) and key Sort ("name:asc" or "name:desc",
// empty for the order the rows were added in).

#include "platform/core/Api.h"

#include <string>

class TNextGrid;
class TUserSettings;

PLATFORM_API void SaveColumnLayout(const TNextGrid& grid, TUserSettings& settings, const std::string& section);

// Gives the grid's columns their stored widths and order, matched by name: a
// stored name the grid has no column of is passed over, a column without a
// stored width or with its own keeps it, a stored width other than its own is
// the user's (TNxColumn::UserWidth), and the columns without a stored place keep theirs.
// A stored sort by a column the grid has (one it may sort by) sorts the grid.
PLATFORM_API void RestoreColumnLayout(TNextGrid& grid, const TUserSettings& settings, const std::string& section);
