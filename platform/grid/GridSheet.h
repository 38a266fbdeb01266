#pragma once
// A grid printed as a sheet to sign. The first page carries the title and the
// lines of facts under it; every page a note line above the table, the header,
// its rows, the sums of its data rows and of the data rows up to its end (never
// of subtotal or footer rows), and "第 N 页 / 共 M 页" at its foot; the last
// page the footer rows in bold and the signature lines below them. The visible
// columns are printed (check boxes left out), each as wide as its longest
// text, the font shrunk to fit the page's width down to a smallest size, and
// past that split into parts printed one after the other, each part starting
// with the repeated columns. Codes, numbers and dates are never cut; texts of
// wrapping columns take a second line instead.

#include "platform/core/Api.h"
#include "platform/grid/GridExport.h"

#include <string>
#include <vector>

class TNextGrid;
class TPrintTarget;

struct TSheetRules {
    std::vector<std::string> Wrapping; // names of the columns whose texts may take two lines
    std::vector<std::string> Repeated; // names of the columns at the left of every part
    double NormalPoints = 8;
    double SmallestPoints = 7;
};

struct TGridSheet {
    std::string Title;
    std::vector<std::string> Facts;      // lines under the title, one each
    std::string PageNote;                // at the right of the line above every page's table
    std::vector<std::string> Signatures; // the labels of the signature lines
    std::string PageSumCaption;          // the row of a page's sums; empty: none
    std::string RunningSumCaption;       // the row of the sums up to the page's end; empty: none
    TSheetRules Rules;
};

// Paints every page on the target, telling progress (rows painted of all) after
// each page; a false answer cancels, prints nothing and leaves no file. A
// failure says why in error.
PLATFORM_API TExportOutcome PrintGridSheet(const TNextGrid& grid, const TGridSheet& sheet, TPrintTarget& target,
                                           const TExportProgress& progress, std::string& error);
