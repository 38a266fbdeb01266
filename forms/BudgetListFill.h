#pragma once
// Fills the budget list so that no error escapes into whoever refreshed it.

#include "forms/BudgetSql.h"

#include <string>

class TNextGrid;
class TNextGridManager;

// The list from the query, with totals and row numbers; when it cannot be
// read the grid is left without rows and the database's error is returned.
// Empty when the list was read.
std::string FillBudgetList(TNextGridManager& manager, TNextGrid* grid, const TBudgetSql& query);
