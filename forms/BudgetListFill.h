#pragma once
// Reads the budget list into its grid: the first screen at once, the rest in
// slices while the window stays usable (TNextGridManager::StartFill).

#include "forms/BudgetSql.h"

#include <string>

class TNextGrid;
class TNextGridManager;

// Starts the list from the query, with totals and row numbers; the manager's
// OnFillEnd tells its end (empty, or the database's error). Rows read before
// an error stay. A grouped list, whose rows are few, is read whole (TRowRead).
void StartBudgetList(TNextGridManager& manager, TNextGrid* grid, const TBudgetSql& query, bool grouped);

// The message strip while the list arrives: "已读取N行".
std::string RowsReadText(int rows);
