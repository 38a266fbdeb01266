#include "forms/BudgetChanges.h"

#include "platform/db/RowCursor.h"

TBudgetSql ChangedRowsQuery(const TBudgetSql& condition)
{
    return {"select budgid, budgmoney, duemoney, balamoney from BusiBudget where " + condition.Text, condition.Params};
}

TBudgetChanges::TBudgetChanges(int year, std::string written, std::string former)
    : FYear(year), FWritten(std::move(written)), FFormer(std::move(former))
{
}

void TBudgetChanges::Read(TRowCursor& row)
{
    FRows.push_back({{KeyValueAt(row, 0)}, AmountsAt(row, 1), 1});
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
