#pragma once
// The rows of the latest list as the database handed them over, typed: for
// each row in the order read, its key values (NULL kept as NULL), its amounts
// and the count of budget rows it stands for; with the layout and the filter
// it was read with. The ticked selection is built from these values, never
// from the grid's cell texts: a grid row is found here by the place it was
// added at (TNextGrid::AddedRow), whatever the sort or the rows shown.

#include "forms/BudgetFilter.h"
#include "forms/BudgetLayout.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class TRowCursor;

// budgmoney, duemoney and balamoney; nullopt is NULL.
struct TBudgetAmounts {
    std::optional<double> BudgMoney, DueMoney, BalaMoney;
};
// Equal to the cent, NULL equal only to NULL.
bool SameAmounts(const TBudgetAmounts& a, const TBudgetAmounts& b);
// The three amounts at that field and the two after it; a value that is no
// number reads as NaN, which equals nothing.
TBudgetAmounts AmountsAt(TRowCursor& row, int first);
// The field's value as a key value.
TKeyValue KeyValueAt(TRowCursor& row, int field);

struct TListedRow {
    TKeyValues Key; // in the layout's key order
    TBudgetAmounts Amounts;
    int Rows = 1;   // budget rows the row stands for
    std::string Name; // how the user is told the row (TBudgetLayout::RowName); set for a ticked row
};

// What the user ticked: rows as listed, with the layout and the filter they were listed with.
struct TBudgetSelection {
    const TBudgetLayout* Layout = nullptr;
    TBudgetFilter Filter;
    std::vector<TListedRow> Rows;
    // Every row of the list, none hidden by a search or a column filter: the
    // filter's node stands for them (see TBudgetLayout::RowsCondition).
    bool Whole = false;
};

class TBudgetListedRows {
public:
    TBudgetListedRows(const TBudgetLayout& layout, TBudgetFilter filter);

    const TBudgetLayout& Layout() const { return *FLayout; }
    const TBudgetFilter& Filter() const { return FFilter; }
    int Count() const { return static_cast<int>(FAmounts.size()); }

    // Keeps the cursor's current row: the list fill's hook for every row read.
    void Read(TRowCursor& row);
    // The rows at those places of the order read; places outside it (a
    // totals row) are left out.
    TBudgetSelection Selection(const std::vector<int>& places) const;
    // The row at that place; nothing outside the order read.
    std::optional<TListedRow> At(int place) const;
    // The places of the rows with those keys.
    std::set<int> PlacesOf(const std::vector<TKeyValues>& keys) const;

private:
    // The keys of the row at that place into key, which keeps its room.
    void KeyAt(size_t place, TKeyValues& key) const;

    const TBudgetLayout* FLayout;
    TBudgetFilter FFilter;
    // The rows read, without an allocation per row: the texts of their keys
    // end to end, row by row, each with its end and whether it is NULL; their
    // amounts and the budget rows each stands for.
    std::string FKeyChars;
    std::vector<size_t> FKeyEnds;
    std::vector<bool> FKeyNulls;
    std::vector<TBudgetAmounts> FAmounts;
    std::vector<int> FRowCounts;
    std::vector<int> FKeyFields; // resolved at the first row
    int FAmountFields[3] = {-1, -1, -1};
    int FRowsField = -1;
};
