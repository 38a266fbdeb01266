#pragma once
// The statements of the budget store: reading the ticked rows' current state,
// and the condition, update, delete and audit insert over a set of them.

#include "forms/BudgetConditions.h"

#include <vector>

class TSqlDialect;

// budgid, status and the three amounts of the year's rows with those ids.
TBudgetSql RowsNow(int year, const std::vector<std::string>& budgIds);
// The year's rows with those ids (and that status when not empty).
TBudgetSql RowsCondition(int year, const std::string& status, const std::vector<std::string>& budgIds);

// The five codes, status, count(*) and the three sums of the groups' rows, by
// group and status; every key shares the prefix of the first. Without row
// values in the dialect only one key.
TBudgetSql GroupsNow(const TSqlDialect& dialect, const TBudgetGroupScope& scope, const std::vector<TBudgetGroupKey>& keys);
// The rows of the groups of the year (and that status when not empty), as GroupsNow takes them.
TBudgetSql GroupsCondition(const TSqlDialect& dialect, const TBudgetGroupScope& scope, const std::string& status,
                           const std::vector<TBudgetGroupKey>& keys);

TBudgetSql StatusUpdate(const std::string& status, const TBudgetSql& condition);
TBudgetSql RowsDelete(const TBudgetSql& condition);

// Who wrote, for the audit trail.
struct TBudgetWriter {
    std::string Office, OsUser, Machine;
};
// One BusiBudgetLog row per row of the condition, with its status now and the new one.
TBudgetSql LogInsert(const std::string& newStatus, const TBudgetWriter& writer, const TBudgetSql& condition);
// A query that opens exactly when the database has BusiBudgetLog.
TBudgetSql LogProbe();
