/*
 * Runs the list query into the grid and turns a thrown standard exception into a returned text, so
 * the caller checks one string for failure.
 */
#include "forms/BudgetListFill.h"

#include "controls/gunNextGridManager.h"
#include "platform/core/Log.h"
#include "platform/grid/NextGrid.h"

std::string FillBudgetList(TNextGridManager& manager, TNextGrid* grid, const TBudgetSql& query)
{
    try {
        manager.FillGrid(grid, query.Text, query.Params, true, false, true);
        // When nothing was thrown, the manager's own error text decides whether the read counts as
        // good.
        return manager.OpenError();
    } catch (const std::exception& error) {
        Log(TLogLevel::Error, "RefreshBudgetList: the list could not be read: " +
                                  DescribeException(std::current_exception()));
        grid->ClearRows(); // no part of a list that could not be read
        // The caller gets the short message, while the log above has the described exception.
        return error.what();
    }
}
