/*
 * Joins the shown cells of the grid's selected row into one line of text.
 */
#include "forms/GridCopy.h"

#include "platform/grid/NextGrid.h"

#include <algorithm>

std::string SelectedRowsText(const TNextGrid& grid)
{
    const int row = grid.SelectedRow();
    if (row < 0 || row >= grid.RowCount())
        return {};
    std::string text;
    // Testing text for emptiness would lose a tab after an empty first cell: "" and "5" must give
    // a tab, then 5.
    bool first = true;
    for (int col : grid.ShownColumns()) {
        if (As<TNxCheckBoxColumn>(grid.Columns()[col]))
            continue;
        std::string cell = grid.DisplayCells(col, row);
        std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        text += (first ? "" : "\t") + cell;
        first = false;
    }
    return text + '\n';
}
