#pragma once
// The filters and subtotal rows of a grid, kept by TNextGrid. Internal to the grid.

#include "platform/grid/GridFilter.h"

#include <map>
#include <string>
#include <vector>

struct TSubtotalRow {
    std::string Label;
    std::vector<double> Sums; // by column index; 0 for columns that are not number columns
};

struct TGridShown {
    std::string Search;
    std::string SearchFolded;
    std::map<std::string, TColumnFilter> Filters; // by column name
    TSubtotals Subtotals;                         // the column fields are unused; see the names
    std::string GroupName, NameName, CaptionName; // the subtotals' columns by name
    std::vector<TSubtotalRow> Rows;               // row -1 - i of FRowOrder is Rows[i]
    int ShownData = 0;                            // rows shown above the footer, subtotal rows aside
};
