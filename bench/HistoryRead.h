#pragma once
// One budget row's history read on an audit table of HistoryAuditRows rows:
// through the window's code (the history query with the store's reason probe,
// the module's query object, the pane's grid filled) and, for its floor, the
// same SELECT through the database's C library alone.

#include "bench/DirectSql.h"
#include "forms/BudgetSql.h"

#include <QSqlDatabase>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

constexpr int HistoryAuditRows = 1000000;

// Fills BusiBudgetLog of the database with HistoryAuditRows rows of the
// budget ids 1..budgetRows, HistoryBudgetRows of them for HistoryBudgetId;
// false with *error when a statement fails.
bool FillAuditTable(QSqlDatabase& db, bool sqlite, int budgetRows, QString* error);

// The history statement of HistoryBudgetId as the window builds it on that connection.
TBudgetSql HistoryReadStatement(const std::string& connection);

// Each iteration one read through the window's code; best is its best milliseconds.
void HistoryReadWindow(benchmark::State& state, const std::string& connection, double& best);
// Each iteration the statement read to its end through the C library.
void HistoryReadFloor(benchmark::State& state, TDirectSql& direct, const TBudgetSql& statement, double& best);
