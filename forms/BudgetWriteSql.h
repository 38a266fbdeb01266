#pragma once
// The statements of the budget store over a condition on BusiBudget (see
// TBudgetLayout::RowsCondition): the update, the delete and the audit insert.
// Each names the budget table as given: SBudgetTable, or where the condition
// holds for most of its rows the dialect's WholeTableRead of it.

#include "forms/BudgetSql.h"

#include <string>

extern const char* const SBudgetTable; // "BusiBudget"

TBudgetSql StatusUpdate(const std::string& table, const std::string& status, const TBudgetSql& condition);
TBudgetSql RowsDelete(const std::string& table, const TBudgetSql& condition);

// Who wrote, for the audit trail.
struct TBudgetWriter {
    std::string Office, OsUser, Machine;
};
// One BusiBudgetLog row per row of the condition, with its status now and the
// new one, in the order of budgid; a reason that is not empty goes into the
// column reason.
TBudgetSql LogInsert(const std::string& table, const std::string& newStatus, const TBudgetWriter& writer,
                     const TBudgetSql& condition, const std::string& reason);
// A query that opens exactly when the database has BusiBudgetLog.
TBudgetSql LogProbe();
// A query that opens exactly when BusiBudgetLog has the column reason.
TBudgetSql LogReasonProbe();
