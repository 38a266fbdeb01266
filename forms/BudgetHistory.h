#pragma once
// The history pane's statements: the newest audit rows of a budget row, or of
// the rows of a summary group, from BusiBudgetLog.

#include "forms/BudgetListedRows.h"
#include "forms/BudgetSql.h"

class TDataSet;
class TNextGrid;
class TSqlDialect;

// How many audit rows the pane shows at most.
constexpr int HistoryRows = 200;

// logtime, budgid, oldstatus, newstatus, office, osuser, machine and reason
// (empty text without that column) of the year's budget row, newest first.
TBudgetSql BudgetHistoryQuery(const TSqlDialect& dialect, int year, const std::string& budgId, bool withReason);
// The history of a listed row: a budget row's own, or that of the rows of the
// year that the group's condition reaches now.
TBudgetSql HistoryQuery(const TSqlDialect& dialect, const TBudgetSelection& listed, bool withReason);

// What a status of the audit table reads as: 未确认, 已确认, 已删除, else the code.
std::string HistoryStatusText(const std::string& status);

// The pane's columns: 时间, 编号, 原状态, 新状态, 处室, 用户, 机器, 原因.
void BuildHistoryColumns(TNextGrid& grid);
// Replaces the grid's rows with the query's rows.
void FillHistory(TNextGrid& grid, TDataSet& rows);
