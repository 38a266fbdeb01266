/*
 * Builds the status updates as fixed text with bound values, listed in the order their
 * placeholders appear.
 */
#include "forms/BudgetStatusUpdate.h"

TBudgetSql GroupStatusUpdate(const std::string& status, int year, const TBudgetSql& groupCondition)
{
    TBudgetSql update;
    // The condition must not be empty, and an OR in it needs brackets, or it would reach past the
    // year.
    update.Text = "update BusiBudget set status = :status where datayear = :datayear and " + groupCondition.Text;
    update.Params = {{"status", status}, {"datayear", year}};
    update.Params.insert(update.Params.end(), groupCondition.Params.begin(), groupCondition.Params.end());
    return update;
}

TBudgetSql RowStatusUpdate(const std::string& status, int year, const std::string& budgId)
{
    return {"update BusiBudget set status = :status where budgid = :budgid and datayear = :datayear",
            {{"status", status}, {"budgid", budgId}, {"datayear", year}}};
}
