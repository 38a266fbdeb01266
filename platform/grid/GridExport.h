#pragma once
// Saving a grid as the user sees it: the visible columns (check boxes left
// out) in their screen order under their captions, every row with the footer
// rows last, numbers rounded to the decimals their column shows (half away
// from zero) and subtotal rows the sums of the numbers written for their
// group. An .xlsx workbook carries a title line, a bold frozen header with an
// auto filter over the rows above the footer, numbers (and the row-number
// column's texts) as numbers in their column's mask and bold footer rows, and
// prints on A4 landscape, one page wide, the header on every page; a .csv
// file (UTF-8 with a byte order mark) carries the header and the rows, numbers
// without thousands separators, texts that would start a formula behind an
// apostrophe.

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
    std::string Title;       // the workbook's first line
    std::string SheetName;   // the workbook's sheet; the library's "Sheet1" when empty
    bool FooterSums = false; // the footer rows sum the data rows: they get the sum of the numbers written above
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
