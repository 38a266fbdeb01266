#pragma once
// Texts made safe for what spreadsheet programs do with them: a .csv field
// that would be read as a formula, a workbook cell's length limit.

#include "platform/core/Api.h"

#include <string>

// The characters (UTF-16 code units) a workbook cell holds at most.
constexpr size_t CellTextLimit = 32767;

// text with a leading apostrophe when it begins with '=', '+', '-', '@', a
// tab or a carriage return, which a spreadsheet program opening a .csv file
// takes for the start of a formula; else text as it is.
PLATFORM_API std::string CsvSafeText(const std::string& text);

// Cuts UTF-8 text longer than CellTextLimit to its longest start that ends on
// a whole character and, with "…" appended, fits the limit. True when cut.
PLATFORM_API bool FitCellText(std::string& text);
