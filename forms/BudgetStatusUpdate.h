#pragma once
// The statements that confirm ('1') or withdraw ('0') budget rows of BusiBudget.

#include "forms/BudgetConditions.h"

// Every row of the fiscal year that meets the group condition.
TBudgetSql GroupStatusUpdate(const std::string& status, int year, const TBudgetSql& groupCondition);
// The one row of the fiscal year with that id.
TBudgetSql RowStatusUpdate(const std::string& status, int year, const std::string& budgId);
