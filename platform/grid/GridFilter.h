#pragma once
// What a grid shows of its rows: a search text, conditions on columns, and
// subtotal rows after each group of the rows shown.

#include <optional>
#include <string>
#include <vector>

// A condition on one column's cells. Values keeps the rows whose cell text is
// one of them ("" for an empty cell); From and To keep the rows whose number is
// in that range (an empty cell is outside every range); EmptyOnly keeps the
// empty cells only. A filter with none of them keeps every row.
struct TColumnFilter {
    std::optional<std::vector<std::string>> Values;
    std::optional<double> From, To;
    bool EmptyOnly = false;

    bool Active() const { return Values || From || To || EmptyOnly; }
    bool operator==(const TColumnFilter&) const = default;
};

// A distinct cell text of a column and the number of rows that hold it.
struct TColumnValue {
    std::string Text;
    int Rows = 0;
};

// Subtotal rows: the shown rows are grouped by the text of GroupColumn, the
// groups in the order of their texts; after each group a row reads Caption,
// the group's text and the NameColumn text of its first row (when NameColumn
// is a column) in CaptionColumn, and the group's sum in every number column.
struct TSubtotals {
    int GroupColumn = -1; // -1: no subtotal rows
    int NameColumn = -1;
    int CaptionColumn = -1;
    std::string Caption;

    bool operator==(const TSubtotals&) const = default;
};
