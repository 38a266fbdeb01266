#pragma once
// The rows the budget window works on: one value read from the host values and
// the window's choices when the list is refreshed. The list's WHERE and the
// writes' conditions are both built from it (FilterCondition), so they cannot
// disagree. A new filter is a field here and its condition in FilterCondition.
//
// Filters that act on rows already read (search, column filters) are not part
// of this value: they reach the writes only through which ticked rows are shown.

#include "forms/BudgetSql.h"

#include <string>

class TBudgetContext;
class TSqlDialect;

enum class TStatusFilter { Unconfirmed, Confirmed, Any };

struct TBudgetFilter {
    int Year = 0;
    std::string DeptClass;
    std::string BType;       // "0", "1" or "2"
    std::string DeptPrefix;  // unit code prefix; empty matches every unit
    TStatusFilter Status = TStatusFilter::Any;
    bool OfficeMode = false; // the office columns come from the view
    bool OwnOffice = false;  // only the rows of Office (in office mode)
    std::string Office;

    // The host values with the window's choices.
    static TBudgetFilter Of(const TBudgetContext& context, const std::string& deptPrefix, const std::string& bType,
                            TStatusFilter status);
    // The status code the filter lists, "0" or "1"; empty for any status.
    std::string StatusCode() const;

    bool operator==(const TBudgetFilter&) const = default;
};

// "status = '0'" or "status = '1'" for the filter's status; empty for any.
std::string StatusCondition(const TBudgetFilter& filter);

// Where a condition is put: the list reads vwBudget, the writes change BusiBudget.
enum class TFilterTarget { View, Table };

// The filter's rows joined with "and": year, budget type, department class,
// own office, unit prefix (its LIKE, and beside it the dialect's range on eid
// that an index can serve), and (withStatus) the status. On BusiBudget the own
// office is the rows vwBudget lists with that office in that year.
TBudgetSql FilterCondition(const TSqlDialect& dialect, const TBudgetFilter& filter, TFilterTarget target,
                           bool withStatus);
