#pragma once
// Number texts of the grid: display masks such as "#,##0.00" and the strict
// parsing of text written into a number cell.

#include "platform/core/Api.h"

#include <string>
#include <string_view>

// Formats value after a mask of digit placeholders: '0' a digit always shown,
// '#' a digit shown when significant, ',' in the integer part turns on thousands
// separators, '.' starts the decimals (their count is the number of placeholders
// after it). An empty mask gives the general format with up to 15 significant digits.
PLATFORM_API std::string FormatFloat(const std::string& mask, double value);

// A finite decimal number such as "-12", "3.5" or "1.5E+20"; false for anything else.
PLATFORM_API bool ParseNumber(std::string_view text, double& value);
