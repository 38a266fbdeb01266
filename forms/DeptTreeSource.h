#pragma once
// The rows of the budget window's unit tree: the units of pubdept in use under
// a code prefix, each with its node text "code name".

#include "forms/BudgetSql.h"

class TSqlDialect;

// With delegatedOnly, only the units whose data is entered on their behalf (replaceflag '0').
TBudgetSql DeptTreeSource(const TSqlDialect& dialect, const std::string& prefix, bool delegatedOnly);
