#pragma once
// The list query of the budget window on vwBudget, in the detail or summary layout.

#include "forms/BudgetSql.h"

class TBudgetContext;
class TSqlDialect;

enum class TStatusFilter { Unconfirmed, Confirmed, Any };

struct TBudgetListFilter {
    int Year = 0;
    std::string DeptClass;
    std::string BType;        // "0", "1" or "2"
    std::string DeptPrefix;   // unit code prefix; empty matches every unit
    TStatusFilter Status = TStatusFilter::Any;
    bool OfficeMode = false;  // the office columns come from the view
    bool OwnOffice = false;   // only the rows of Office (in office mode)
    std::string Office;
};

// The filter of the window's host values with the window's choices.
TBudgetListFilter ListFilter(const TBudgetContext& context, const std::string& deptPrefix, const std::string& bType,
                             TStatusFilter status);
// One row per budget row, with the sub-type label "child".
TBudgetSql DetailListQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter);
// One row per group; the group's "eid" is the prefix's length of the unit code.
TBudgetSql SummaryListQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter);
// The count of budget rows of each group of the summary list: eid, mid, bkid, ipid, bid, iid, budgrows.
TBudgetSql SummaryRowCountQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter);
// The label of the budget sub-type (btypechild with btype and bkid) in the dialect.
std::string SubTypeLabelExpression(const TSqlDialect& dialect);
