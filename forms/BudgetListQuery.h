#pragma once
// The pieces of the list query on vwBudget that are the same in every layout
// (the query itself is TBudgetLayout::ListQuery).

#include <string>

class TSqlDialect;

// The label of the budget sub-type (btypechild with btype and bkid) in the dialect.
std::string SubTypeLabelExpression(const TSqlDialect& dialect);
