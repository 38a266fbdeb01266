#pragma once
// Saving a grid as the user sees it: the visible columns (check boxes left
// out) in their screen order under their captions, every row with the footer
// rows last. An .xlsx workbook carries a title line, a bold frozen header with
// an auto filter over the rows above the footer, numbers as numbers in their
// column's mask and bold footer rows; a .csv file (UTF-8 with a byte order
// mark) carries the header and the rows, numbers without thousands separators,
// texts that would start a formula behind an apostrophe.

#include "platform/core/Api.h"

#include <functional>
#include <string>

class TNextGrid;

enum class TExportFormat { None, Xlsx, Csv };
enum class TExportOutcome { Written, Cancelled, Failed };

// The format a file name asks for by its extension (letter case aside).
PLATFORM_API TExportFormat ExportFormatOf(const std::string& path);

// Told the rows written so far of all rows, now and then; false cancels.
using TExportProgress = std::function<bool(int done, int total)>;

// What an export writes besides the grid's rows.
struct TExportSheet {
    std::string Title; // the workbook's first line
};

// How an export ended.
struct TExportResult {
    TExportOutcome Outcome = TExportOutcome::Failed;
    std::string Error; // why it failed
    int CutTexts = 0;  // workbook cells cut to their limit (SpreadsheetText.h), ending in "…"
};

// Writes the grid to path in the format of its extension. Every write is
// checked, and a workbook is read back before it counts as written. A failed
// or cancelled export leaves no file behind.
PLATFORM_API TExportResult ExportGrid(const TNextGrid& grid, const std::string& path, const TExportSheet& sheet,
                                      const TExportProgress& progress);
