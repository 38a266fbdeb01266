#include "forms/BudgetChanges.h"

#include "platform/db/RowCursor.h"

TBudgetSql ChangedRowsQuery(const TBudgetSql& condition)
{
    return {"select budgid, budgmoney, duemoney, balamoney, iid from BusiBudget where " + condition.Text,
            condition.Params};
}

TBudgetChanges::TBudgetChanges(int year, std::string written, std::string former)
    : FYear(year), FWritten(std::move(written)), FFormer(std::move(former))
{
}

void TBudgetChanges::Read(TRowCursor& row)
{
    TListedRow changed{{KeyValueAt(row, 0)}, AmountsAt(row, 1), 1, ""};
    const std::string item(KeyValueAt(row, 4).value_or(""));
    changed.Name = DetailLayout(false).RowName([&](const std::string& column) {
        return column == "budgid" ? changed.Key[0].value_or("") : column == "iid" ? item : std::string();
    });
    FRows.push_back(std::move(changed));
}

void TBudgetChanges::Add(const TBudgetChanges& part)
{
    FRows.insert(FRows.end(), part.FRows.begin(), part.FRows.end());
}

TBudgetSelection TBudgetChanges::Selection() const
{
    TBudgetSelection selection;
    selection.Layout = &DetailLayout(false);
    selection.Filter.Year = FYear;
    selection.Filter.Status = FWritten == "1" ? TStatusFilter::Confirmed : TStatusFilter::Unconfirmed;
    selection.Rows = FRows;
    return selection;
}
