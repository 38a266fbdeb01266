#pragma once
// The column tables of the budget list, each column with where the list query
// takes it from: the one list of both the grid's column definitions and the
// SELECT list (see TBudgetLayout). "chk" comes first and "NumId" last in both
// layouts. A new column is one line here.

#include "controls/gunNextGridManager.h"

#include <string>
#include <vector>

// What the list query selects under a column's name.
enum class TColumnSource {
    View,         // the view's column of that name
    Zero,         // the constant 0
    Empty,        // an empty text
    SubTypeLabel, // the label of the budget sub-type
    UnitPrefix,   // the prefix's length of the unit code
    Sum,          // the sum of the view's column over the group
};

struct TBudgetColumn {
    std::string Name;
    std::string Caption;
    uint8_t FieldType;
    uint8_t DataType;
    int32_t Width;
    TColumnSource Source;
};
using TBudgetColumns = std::vector<TBudgetColumn>;

// 33 columns, one per budget row; "burname" is shown in office mode only, and
// without office mode both office columns are empty.
TBudgetColumns DetailColumnList(bool officeMode);
// 17 of those, one row per group of funding nature, subject, item, source and
// expenditure type: the group's unit prefix, no unit name, the amounts summed.
TBudgetColumns SummaryColumnList();
// The columns of codes, dates and row numbers a user must read whole: they
// fit their texts on screen, the width above being the least.
const std::vector<std::string>& WholeTextColumns();
