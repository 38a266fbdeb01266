/*
 * Fills the audit table with generated rows and times one budget id's history read from it, once
 * through the window's own calls and once as a bare statement. Both reads build their query from
 * the same selection, so they ask for the same row. FillAuditTable must have run on the database
 * first, as the two benchmarks only read. They report their own time for each iteration, which
 * needs registration with UseManualTime, and lower the caller's best, where 0 means nothing
 * measured yet.
 */
#include "bench/HistoryRead.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "data/untSqlFunctions.h"
#include "forms/BudgetHistory.h"
#include "forms/BudgetStore.h"

#include "platform/grid/NextGrid.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The row read: the audit rows of many writes, far more than the pane shows.
const char* const HistoryBudgetId = "7";
constexpr int HistoryBudgetRows = 10000;

TBudgetSelection HistoryRow()
{
    TBudgetSelection row;
    // The selection holds a bare pointer, so the layout that DetailLayout returns by reference has
    // to outlive it.
    row.Layout = &DetailLayout(true);
    row.Filter.Year = 2025;
    row.Rows.push_back({{HistoryBudgetId}, {}, 1, ""});
    return row;
}

} // namespace

bool FillAuditTable(QSqlDatabase& db, bool sqlite, int budgetRows, QString* error)
{
    // Fixed text and numbers of this file only.
    const std::string status = sqlite ? "i % 2, (i + 1) % 2" : "(i % 2)::text, ((i + 1) % 2)::text";
    // With budgetRows 600000, i = 10000 still gets id 7, i = 10001 gets 10002, and i = 600006
    // comes round to 7 again. budgetRows is a divisor and must be at least 1. Rows whose i is no
    // multiple of 7 get a null reason, as the case has no else.
    const std::string values = "select case when i <= " + std::to_string(HistoryBudgetRows) + " then " +
                               HistoryBudgetId + " else i % " + std::to_string(budgetRows) + " + 1 end, 2025, " +
                               status + ", 60.5, 100.25, 39.75, '06', 'bench', 'bench', '2025-01-01 08:00:00',"
                               " case when i % 7 = 0 then '年中调整' end";
    const std::string rows = std::to_string(HistoryAuditRows);
    const std::string insert = "insert into BusiBudgetLog (budgid, datayear, oldstatus, newstatus, duemoney, budgmoney,"
                               " balamoney, office, osuser, machine, logtime, reason) ";
    const std::string statement =
        sqlite ? insert + "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + rows + ") " +
                     values + " from n"
               : insert + values + " from generate_series(1, " + rows + ") as n(i)";
    // The && stops at the first failure, so lastError() belongs to the statement that failed.
    // analyze gives the planner statistics on the new rows before they are read.
    QSqlQuery query(db);
    if (query.exec(QString::fromStdString(statement)) && query.exec(QStringLiteral("analyze")))
        return true;
    *error = query.lastError().text();
    return false;
}

TBudgetSql HistoryReadStatement(const std::string& connection)
{
    TAdoConn ado(nullptr);
    ado.SetConnectionString(connection);
    // Passes true where HistoryReadWindow passes the store's HasReason answer; the two texts agree
    // as long as that answer is true.
    return HistoryQuery(DialectOf(&ado), HistoryRow(), true);
}

void HistoryReadWindow(benchmark::State& state, const std::string& connection, double& best)
{
    TAdoConn ado(nullptr);
    ado.SetConnectionString(connection);
    TBudgetStore store(TBudgetWriter{"06", "bench", "bench"});
    TNextGrid grid(nullptr);
    BuildHistoryColumns(grid);
    const TBudgetSelection row = HistoryRow();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The reason probe and the building of the query lie inside the timed span; the grid's
        // columns are built once, before the loop.
        const TBudgetSql query = HistoryQuery(DialectOf(&ado), row, store.HasReason(&ado));
        IPtr<IARQuery> rows;
        OpenSql(&ado, query.Text, query.Params, rows);
        FillHistory(grid, *rows->GetDataSet());
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        if (best == 0 || ms < best)
            best = ms;
    }
    state.counters["rows shown"] = grid.RowCount();
}

void HistoryReadFloor(benchmark::State& state, TDirectSql& direct, const TBudgetSql& statement, double& best)
{
    long long rows = 0;
    // An exception from Run becomes a skipped benchmark here; left uncaught it would end the whole
    // run.
    try {
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            rows = direct.Run(statement.Text, statement.Params);
            const double ms = timer.nsecsElapsed() / 1e6;
            state.SetIterationTime(ms / 1000);
            if (best == 0 || ms < best)
                best = ms;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
