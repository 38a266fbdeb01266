// Sorting the grid's rows: an order over the cell stores, the cells stay put.
#include "platform/grid/NextGrid.h"

#include "platform/core/Exception.h"
#include "platform/grid/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

void TNextGrid::SortColumn(int col, bool ascending)
{
    if (col != -1 && !ColumnAt(col))
        throw EListError("Column index out of bounds (" + std::to_string(col) + ")");
    FSortColumn = col;
    FSortAscending = ascending;
    MarkDirty(dStructure);
}

void TNextGrid::SetRowNumberColumn(int col)
{
    FRowNumberColumn = col;
}

void TNextGrid::ApplyOrder()
{
    const int selected = FSelectedRow >= 0 && FSelectedRow < FRowCount ? StoreRow(FSelectedRow) : -1;
    std::vector<int>().swap(FRowOrder);
    const int rows = FRowCount - FooterRowCount();
    if (TNxColumn* column = ColumnAt(FSortColumn); column && rows > 1) {
        std::vector<double> keys;
        if (FSortColumn == FRowNumberColumn) {
            keys.resize(static_cast<size_t>(FRowCount));
            for (int row = 0; row < FRowCount; ++row) {
                double number;
                keys[static_cast<size_t>(row)] =
                    ParseNumber(column->CellText(row), number) ? number : -std::numeric_limits<double>::infinity();
            }
        } else {
            column->SortKeys(keys);
        }
        // Sorted by key, then by the place the row was added at: the same order whatever came before.
        std::vector<std::pair<double, int>> order(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            order[static_cast<size_t>(row)] = {keys[static_cast<size_t>(row)], row};
        if (FSortAscending)
            std::sort(order.begin(), order.end());
        else
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                return a.first > b.first || (a.first == b.first && a.second < b.second);
            });
        FRowOrder.resize(static_cast<size_t>(FRowCount));
        for (int row = 0; row < rows; ++row)
            FRowOrder[static_cast<size_t>(row)] = order[static_cast<size_t>(row)].second;
        for (int row = rows; row < FRowCount; ++row)
            FRowOrder[static_cast<size_t>(row)] = row;
    }
    NumberRows();
    if (selected >= 0)
        FSelectedRow = static_cast<int>(
            FRowOrder.empty() ? selected : std::find(FRowOrder.begin(), FRowOrder.end(), selected) - FRowOrder.begin());
}

void TNextGrid::NumberRows()
{
    TNxColumn* column = ColumnAt(FRowNumberColumn);
    if (!column || column->IsCheckBox())
        return;
    char digits[16];
    for (int row = 0; row < FRowCount - FooterRowCount(); ++row) {
        const char* end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
        column->SetCellText(StoreRow(row), std::string_view(digits, static_cast<size_t>(end - digits)));
    }
}
