#pragma once
// The column filters of a grid kept in a user's settings under a section: one
// key a filtered column, "Filter." and the column's name, holding the filter
// as JSON text ({"values":["a",""],"from":1,"to":2,"empty":true}).

#include "platform/core/Api.h"

#include <string>

class TNextGrid;
class TUserSettings;

// Writes the keys of the grid's active filters; keys of columns without one are left as they are.
PLATFORM_API void SaveColumnFilters(const TNextGrid& grid, TUserSettings& settings, const std::string& section);

// Sets on the grid's columns the filters stored under their names; a key that
// reads as no filter, or names no column the grid can filter, is passed over.
// Returns how many columns got a filter.
PLATFORM_API int RestoreColumnFilters(TNextGrid& grid, const TUserSettings& settings, const std::string& section);
