#pragma once
// The budget rows a confirm or withdraw changed, taken as it writes them, and
// the write that sets them back: each row with the status it was given, its
// former status and its amounts as written, so that a row changed since by
// anyone is told apart by the store's usual check.

#include "forms/BudgetListedRows.h"
#include "forms/BudgetSql.h"

#include <cstdint>
#include <string>
#include <vector>

class TRowCursor;

// The rows of the write's condition, read inside its transaction before the
// update changes them: budgid, budgmoney, duemoney, balamoney, iid, then the
// columns also from field ChangedRowFields on. table: as in BudgetWriteSql.h.
TBudgetSql ChangedRowsQuery(const std::string& table, const TBudgetSql& condition,
                            const std::vector<std::string>& also = {});
constexpr int ChangedRowFields = 5;

class TBudgetChanges {
public:
    TBudgetChanges() = default;
    // A write of the year giving status written to rows that had status former.
    TBudgetChanges(int year, std::string written, std::string former);

    // Keeps the cursor's row of ChangedRowsQuery.
    void Read(TRowCursor& row);
    // The same, with its amounts (fields 1 to 3) as AmountsAt read them.
    void Read(TRowCursor& row, const TBudgetAmounts& amounts);
    // Keeps the rows of another part of the same write.
    void Add(TBudgetChanges&& part);

    int Count() const { return static_cast<int>(FNulls.size()); }
    const std::string& Written() const { return FWritten; }
    const std::string& Former() const { return FFormer; }
    // The rows as a detail selection of the year listed with the written
    // status: setting Former() on it sets them back. A row is named by its
    // budget id and item code (its name is not read).
    TBudgetSelection Selection() const;

private:
    // The row's text (budget id or item code) at that place of FTexts.
    std::string_view TextAt(size_t row, size_t which) const;

    int FYear = 0;
    std::string FWritten, FFormer;
    // Per row, flat: its budget id and item code one after the other in
    // FTexts (FTextEnds: where each ends), its three amounts in FAmounts and
    // a bit per NULL value in FNulls.
    std::string FTexts;
    std::vector<uint32_t> FTextEnds;
    std::vector<double> FAmounts;
    std::vector<uint8_t> FNulls;
};
