// Sorting the grid's rows: an order over the cell stores, the cells stay put.
#include "platform/grid/NextGrid.h"

#include "platform/core/Exception.h"
#include "platform/grid/GridShown.h"
#include "platform/grid/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

void TNextGrid::SortColumn(int col, bool ascending)
{
    // -1 is let through and leaves the rows unsorted; nothing moves until ApplyOrder runs.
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

// Builds the list of store rows to show, sorts it, hands it to GroupRows and keeps it as
// FRowOrder, with the footer rows last.
void TNextGrid::ApplyOrder()
{
    // Remembered as a store row, since its place on the screen is about to change. A selected
    // subtotal row gives a negative number here and so loses the selection.
    const int selected = FSelectedRow >= 0 && FSelectedRow < FRowCount ? StoreRow(FSelectedRow) : -1;
    const int footer = FooterRowCount();
    const int data = FStoreRows - footer;
    std::vector<int> rows;
    if (Filtered()) {
        rows = KeptRows(-1);
    } else {
        rows.resize(static_cast<size_t>(data));
        for (int row = 0; row < data; ++row)
            rows[static_cast<size_t>(row)] = row;
    }
    if (TNxColumn* column = ColumnAt(FSortColumn); column && rows.size() > 1) {
        std::vector<double> keys;
        if (FSortColumn == FRowNumberColumn) {
            keys.resize(static_cast<size_t>(FStoreRows));
            // Row numbers are sorted by the text they show now, before NumberRows rewrites it; a
            // text that is no number comes first ascending, last descending.
            for (int row = 0; row < FStoreRows; ++row) {
                double number;
                keys[static_cast<size_t>(row)] =
                    ParseNumber(column->CellText(row), number) ? number : -std::numeric_limits<double>::infinity();
            }
        } else {
            column->SortKeys(keys);
        }
        // Sorted by key, then by the place the row was added at: the same order whatever came before.
        auto key = [&keys](int row) { return keys[static_cast<size_t>(row)]; };
        // Descending keys 5, 7, 5 of rows 0, 1, 2 give the order 1, 0, 2: equal keys keep the
        // store order both ways.
        if (FSortAscending)
            std::sort(rows.begin(), rows.end(),
                      [&key](int a, int b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
        else
            std::sort(rows.begin(), rows.end(),
                      [&key](int a, int b) { return key(a) > key(b) || (key(a) == key(b) && a < b); });
    }
    FShown->ShownData = static_cast<int>(rows.size());
    GroupRows(rows);
    // Store order is kept as an empty FRowOrder; a negative subtotal entry or a dropped row rules
    // it out.
    bool identity = static_cast<int>(rows.size()) == data;
    for (int row = 0; identity && row < data; ++row)
        identity = rows[static_cast<size_t>(row)] == row;
    if (identity) {
        std::vector<int>().swap(FRowOrder);
    } else {
        // Footer rows go last: of 10 store rows with 2 footer rows, 8 and 9.
        for (int row = data; row < FStoreRows; ++row)
            rows.push_back(row);
        FRowOrder.swap(rows);
    }
    FRowCount = FRowOrder.empty() ? FStoreRows : static_cast<int>(FRowOrder.size());
    NumberRows();
    FSelectedRow = -1;
    if (selected >= 0) {
        // A row the filter has hidden is not found, and the selection stays at -1.
        if (FRowOrder.empty())
            FSelectedRow = selected;
        else if (auto it = std::find(FRowOrder.begin(), FRowOrder.end(), selected); it != FRowOrder.end())
            FSelectedRow = static_cast<int>(it - FRowOrder.begin());
    }
}

void TNextGrid::NumberRows()
{
    TNxColumn* column = ColumnAt(FRowNumberColumn);
    if (!column || column->IsCheckBox())
        return;
    char digits[16];
    int number = 0;
    for (int row = 0; row < FRowCount - FooterRowCount(); ++row) {
        const int store = StoreRow(row);
        if (store < 0)
            continue; // subtotal rows have no number
        // to_chars writes no closing zero, so the text ends where ptr says. An order of 4, -1, 2
        // puts "1" into store row 4 and "2" into store row 2.
        const char* end = std::to_chars(digits, digits + sizeof digits, ++number).ptr;
        const std::string_view text(digits, static_cast<size_t>(end - digits));
        if (column->CellText(store) != text) // a row keeps its number while its place is the same
            column->SetCellText(store, text);
    }
}
