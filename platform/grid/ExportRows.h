#pragma once
// What an export takes from a grid: the columns it writes, in screen order,
// and the numbers of each row as they are written.

#include "platform/grid/GridExport.h"
#include "platform/grid/NumberFormat.h"

#include <optional>
#include <string>
#include <vector>

class TNxColumn;
class TNxNumberColumn;

// Rows between two progress reports.
constexpr int ProgressStep = 2000;

// Told the progress; false when it cancels.
bool ReportProgress(const TExportProgress& progress, int done, int total);

struct TExportColumn {
    int Index;
    const TNxColumn* Column;
    const TNxNumberColumn* Number; // nullptr for text
    bool RowNumbers;               // the grid's row-number column: its texts are numbers
};

// The visible columns but check boxes, in their screen order.
std::vector<TExportColumn> ExportedColumns(const TNextGrid& grid);

// The numbers of the rows, asked for in order: a data row's cells rounded to
// their column's decimals, half away from zero; a subtotal row the sum of its
// group's numbers as written; the footer rows, when they sum the data rows,
// the sum of all data rows' numbers as written, else their cells rounded.
class TExportNumbers {
public:
    TExportNumbers(const TNextGrid& grid, const std::vector<TExportColumn>& columns, bool footerSums);

    // By exported column: nothing for text columns and empty cells.
    const std::vector<std::optional<double>>& Row(int row);

private:
    const TNextGrid& FGrid;
    const std::vector<TExportColumn>& FColumns;
    bool FFooterSums;
    std::vector<int> FDecimals;
    std::vector<TShownSum> FGroup, FTotal;
    std::vector<std::optional<double>> FRow;
};
