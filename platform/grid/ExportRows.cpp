/*
 * Picks the columns an export writes and works out each row's numbers as the reader will see them.
 * Sums are built from the rounded numbers already handed out, so a written total agrees with the
 * written rows above it.
 */
#include "platform/grid/ExportRows.h"

#include "platform/grid/NextGrid.h"

#include <algorithm>

bool ReportProgress(const TExportProgress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

std::vector<TExportColumn> ExportedColumns(const TNextGrid& grid)
{
    std::vector<TExportColumn> columns;
    for (int index : grid.ShownColumns()) {
        const TNxColumn* column = grid.Columns()[index];
        if (!column->IsCheckBox())
            columns.push_back(
                {index, column, dynamic_cast<const TNxNumberColumn*>(column), index == grid.RowNumberColumn()});
    }
    return columns;
}

TExportNumbers::TExportNumbers(const TNextGrid& grid, const std::vector<TExportColumn>& columns, bool footerSums)
    : FGrid(grid), FColumns(columns), FFooterSums(footerSums), FRow(columns.size())
{
    for (const TExportColumn& c : columns) {
        // -1 marks a column without decimals to round to, which includes text columns.
        FDecimals.push_back(c.Number ? MaskDecimals(c.Number->FormatMask()) : -1);
        FGroup.emplace_back(FDecimals.back());
        FTotal.emplace_back(FDecimals.back());
    }
}

// Call once for each row, from 0 upwards: the sums grow with the calls, so a skipped or repeated
// row falsifies them. The result is one shared buffer, overwritten by the next call.
const std::vector<std::optional<double>>& TExportNumbers::Row(int row)
{
    const int rows = FGrid.RowCount();
    // With 10 rows and 2 footer rows, rows 8 and 9 are the footer. The min keeps the limit from
    // going below 0.
    const bool footer = row >= rows - std::min(FGrid.FooterRows(), rows);
    const bool subtotal = !footer && FGrid.IsSubtotalRow(row);
    for (size_t i = 0; i < FColumns.size(); ++i) {
        FRow[i].reset();
        if (!FColumns[i].Number)
            continue;
        const std::optional<double> value = FGrid.CellValue(FColumns[i].Index, row);
        if (subtotal) {
            FRow[i] = FGroup[i].Value();
            // Emptied once written, so the next group starts from zero.
            FGroup[i] = TShownSum(FDecimals[i]);
        } else if (footer && FFooterSums) {
            if (value)
                FRow[i] = FTotal[i].Value();
        } else if (value) {
            // Rounded before it is added: at one decimal, 0.25 and 0.25 are written as 0.3 and sum
            // to 0.6, not 0.5.
            FRow[i] = FDecimals[i] < 0 ? *value : RoundHalfAway(*value, FDecimals[i]);
            if (!footer) {
                FGroup[i].Add(*FRow[i]);
                FTotal[i].Add(*FRow[i]);
            }
        }
    }
    return FRow;
}
