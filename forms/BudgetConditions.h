#pragma once
// The condition on BusiBudget that a summary row of the budget list stands for.

#include "forms/BudgetSql.h"

class TSqlDialect;

// The key cells of a summary row.
struct TBudgetGroupKey {
    std::string Eid;  // the group's unit code prefix
    std::string Mid, Bkid, Ipid, Bid, Iid;
};

// What a summary row's rows share besides the key.
struct TBudgetGroupScope {
    std::string BType;
    std::string DeptClass;
    bool OwnOffice = false;  // only the rows that vwBudget lists with Office
    std::string Office;
    int DataYear = 0;        // the fiscal year: a budget id is only unique within a year
};

// BType, deptclass and the unit prefix (and the office), joined with "and".
TBudgetSql GroupScopeCondition(const TSqlDialect& dialect, const std::string& prefix, const TBudgetGroupScope& scope);
// The scope condition of the key's prefix and the key's five codes.
TBudgetSql GroupCondition(const TSqlDialect& dialect, const TBudgetGroupKey& key, const TBudgetGroupScope& scope);
