/*
 * Keeps the number of ticked rows and their two sums up to date without reading the whole list at
 * each tick. Recount sets all the state from the grid, RowToggled then adjusts it by one row
 * through Add, and Text and AmountLines only format it. The hidden count changes in Recount alone,
 * so a changed filter needs a new Recount.
 */
#include "forms/TickedSum.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// A missing amount column, or one that holds texts, adds nothing.
TNxNumberColumn* AmountColumn(const TNextGrid& grid, const char* name)
{
    return As<TNxNumberColumn>(grid.Columns().FindColumn(name));
}

} // namespace

// The columns a row's tick and amounts are read from, looked up once per call.
struct TTickColumns {
    explicit TTickColumns(const TNextGrid& grid)
        : Tick(grid.Columns().FindColumn("chk")), Budget(AmountColumn(grid, "budgmoney")),
          Due(AmountColumn(grid, "duemoney"))
    {
    }
    bool Ticked(const TNextGrid& grid, int row) const { return Tick && grid.Cells(Tick->Index(), row) == "True"; }

    const TNxColumn* Tick;
    const TNxNumberColumn* Budget;
    const TNxNumberColumn* Due;
};

namespace {

int64_t Cents(TNextGrid& grid, const TNxNumberColumn* column, int row)
{
    // Rounded, not cut off, because a binary fraction times 100 can land just below the whole
    // cent: 1233.9999 must count as 1234.
    return column ? std::llround(grid.Cell(column->Index(), row).AsFloat() * 100) : 0;
}

// "，" with the column's caption and its sum in its display format; nothing without the column.
std::string AmountPart(const TNextGrid& grid, const char* name, int64_t cents)
{
    const TNxNumberColumn* column = AmountColumn(grid, name);
    if (!column)
        return {};
    return "，" + column->Header().Caption() + FormatFloat(column->FormatMask(), static_cast<double>(cents) / 100);
}

} // namespace

void TTickedSum::Recount(TNextGrid& grid, int rows)
{
    // Set before the loop, as it also limits which rows RowToggled accepts later.
    FRows = std::min(rows, grid.RowCount());
    FTicked = 0;
    FBudget = FDue = 0;
    const TTickColumns columns(grid);
    FHidden = columns.Tick ? grid.HiddenCheckedRows(columns.Tick->Index()) : 0;
    for (int row = 0; row < FRows; ++row)
        if (columns.Ticked(grid, row))
            Add(grid, columns, row, 1);
}

void TTickedSum::RowToggled(TNextGrid& grid, int row)
{
    const TTickColumns columns(grid);
    // The sign comes from the tick as it is now, so this must be called after the grid has changed
    // it, and once per change. Rows outside those counted, such as totals, are ignored.
    if (row >= 0 && row < FRows)
        Add(grid, columns, row, columns.Ticked(grid, row) ? 1 : -1);
}

void TTickedSum::Add(TNextGrid& grid, const TTickColumns& columns, int row, int sign)
{
    FTicked += sign;
    // Unticking subtracts the amount the cell holds at that moment, so an amount edited while its
    // row is ticked calls for a Recount.
    FBudget += sign * Cents(grid, columns.Budget, row);
    FDue += sign * Cents(grid, columns.Due, row);
}

std::string TTickedSum::AmountLines(TNextGrid& grid) const
{
    std::string lines;
    // Unlike Text, this gives a line for each amount column even when nothing is ticked, with a
    // sum of zero.
    for (const auto& [name, cents] : {std::pair{"budgmoney", FBudget}, std::pair{"duemoney", FDue}})
        if (const TNxNumberColumn* column = AmountColumn(grid, name))
            lines += (lines.empty() ? "" : "\n") + column->Header().Caption() + "：" +
                     FormatFloat(column->FormatMask(), static_cast<double>(cents) / 100);
    return lines;
}

std::string TTickedSum::Text(TNextGrid& grid) const
{
    std::string shown;
    if (grid.Filtered())
        shown = "显示" + FormatFloat("#,##0", grid.ShownDataRowCount()) + "行（共" +
                FormatFloat("#,##0", grid.DataRowCount()) + "行）";
    if (FTicked + FHidden <= 0)
        return shown;
    // The count includes the hidden rows, the sums do not: 3 ticked rows shown and 2 hidden give
    // "已选5行，其中2行未显示", followed by the sums of the 3.
    std::string text = "已选" + FormatFloat("#,##0", FTicked + FHidden) + "行";
    if (FHidden > 0)
        text += "，其中" + FormatFloat("#,##0", FHidden) + "行未显示";
    text += AmountPart(grid, "budgmoney", FBudget) + AmountPart(grid, "duemoney", FDue);
    return shown.empty() ? text : shown + "；" + text;
}
