#pragma once
// The budget rows a confirm or withdraw changed, taken as it writes them, and
// the write that sets them back: each row with the status it was given, its
// former status and its amounts as written, so that a row changed since by
// anyone is told apart by the store's usual check.

#include "forms/BudgetListedRows.h"
#include "forms/BudgetSql.h"

#include <string>
#include <vector>

class TRowCursor;

// The rows of the write's condition, read inside its savepoint just before the
// update changes them: budgid, budgmoney, duemoney, balamoney, iid.
TBudgetSql ChangedRowsQuery(const TBudgetSql& condition);

class TBudgetChanges {
public:
    TBudgetChanges() = default;
    // A write of the year giving status written to rows that had status former.
    TBudgetChanges(int year, std::string written, std::string former);

    // Keeps the cursor's row of ChangedRowsQuery.
    void Read(TRowCursor& row);
    // Keeps the rows of another part of the same write.
    void Add(const TBudgetChanges& part);

    int Count() const { return static_cast<int>(FRows.size()); }
    const std::string& Written() const { return FWritten; }
    const std::string& Former() const { return FFormer; }
    // The rows as a detail selection of the year listed with the written
    // status: setting Former() on it sets them back. A row is named by its
    // budget id and item code (its name is not read).
    TBudgetSelection Selection() const;

private:
    int FYear = 0;
    std::string FWritten, FFormer;
    std::vector<TListedRow> FRows;
};
