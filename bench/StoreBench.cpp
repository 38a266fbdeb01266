/*
 * Times bulk confirms through the budget store beside cheaper or undisturbed ways of writing the
 * same rows, and skips a benchmark whose store confirm does not save as expected.
 * RegisterStoreBenchmarks queues the benchmarks; as they run they lower the best times in Figures
 * and add to LockWaits, both keyed by backend name. PrintStoreFigures reads those maps, so it has
 * to follow the run and be given the same name. After a measured write the rows are set back to
 * unconfirmed and the audit table is emptied, outside the reported time, so that the next
 * iteration finds the same work to do.
 */
#include "bench/StoreBench.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "forms/BudgetLayout.h"
#include "forms/BudgetListedRows.h"
#include "forms/BudgetStore.h"
#include "forms/BudgetWriteSql.h"
#include "platform/db/RowCursor.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace {

// Sets both the number of parts and the number of threads. The benchmark name and the printed
// label spell out 8 themselves, so a change here needs them changed too.
constexpr int Writers = 8;

// Best times of this run in milliseconds, by backend and figure.
std::map<std::string, std::map<std::string, double>> Figures;
// What backends were seen waiting on during the parallel confirms (wait_event of type Lock), and how often.
std::map<std::string, std::map<std::string, int>> LockWaits;

// A new slot starts at 0, which stands for no time yet: 120, 95, 110 leaves 95. The maps have no
// lock; the writer and watcher threads leave them alone.
void Best(const std::string& backend, const std::string& figure, double ms)
{
    double& slot = Figures[backend][figure];
    if (slot == 0 || ms < slot)
        slot = ms;
}

bool IsSqlite(const std::string& connection)
{
    // An exact, case-sensitive match; any other connection string is treated as PostgreSQL
    // throughout this code.
    return connection.find("Provider=SQLite") != std::string::npos;
}

void Exec(TAdoConn& connection, const std::string& sql)
{
    TADOCommand command(nullptr);
    command.SetConnection(&connection);
    command.CommandText = sql;
    command.Execute();
}

// Every row of the top node's list, ticked.
TBudgetSelection ListTopNode(TAdoConn& connection, const TBudgetLayout& layout = DetailLayout(true))
{
    const TBudgetFilter filter = TopNodeFilter(true);
    TBudgetListedRows listed(layout, filter);
    const TBudgetSql list = layout.ListQuery(DialectOf(&connection), filter);
    {
        // The block ends the cursor before the caller goes on to write over the same connection.
        TRowCursor rows(&connection, list.Text, list.Params);
        while (rows.Next())
            listed.Read(rows);
    }
    // Places count from 0 in list order, so three listed rows give 0, 1, 2: all of them ticked.
    std::vector<int> places(static_cast<size_t>(listed.Count()));
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = static_cast<int>(i);
    return listed.Selection(places);
}

// Outside the timing: every row unconfirmed again, no audit rows.
void Restore(TAdoConn& connection)
{
    // Reaches the whole table, not just the top node, so it restores the starting state only where
    // no row was confirmed to begin with.
    Exec(connection, "update BusiBudget set status = '0' where status = '1'");
    Exec(connection, "delete from BusiBudgetLog");
}

// Makes the database itself refuse an update of one budget row. The id goes into the SQL unquoted,
// so it must be a number. The trigger is created without a replace, so AcceptAll has to run before
// a second call on the same database.
void RefuseRow(TAdoConn& connection, const std::string& budgid)
{
    if (IsSqlite(connection.ConnectionString())) {
        Exec(connection, "create trigger bench_refuse before update on BusiBudget when old.budgid = " + budgid +
                             " begin select raise(abort, 'refused'); end");
        return;
    }
    // A PostgreSQL trigger calls a function, which must exist first. "or replace" accepts the one
    // left from an earlier call, since AcceptAll drops the trigger alone.
    Exec(connection, "create or replace function bench_refuse() returns trigger language plpgsql as "
                     "$$ begin raise exception 'refused'; end $$");
    Exec(connection, "create trigger bench_refuse before update on BusiBudget for each row when (old.budgid = " +
                         budgid + ") execute function bench_refuse()");
}

void AcceptAll(TAdoConn& connection)
{
    // "if exists" lets StoreConfirm call this even when it set no trigger. PostgreSQL names
    // triggers per table, hence the "on BusiBudget".
    Exec(connection, IsSqlite(connection.ConnectionString()) ? "drop trigger if exists bench_refuse"
                                                             : "drop trigger if exists bench_refuse on BusiBudget");
}

// Builds a new store for each call, so parallel writers share none and nothing a store object
// holds carries over to the next confirm.
TBudgetWriteResult Confirm(TAdoConn& connection, const TBudgetSelection& selection)
{
    TBudgetStore store(TBudgetWriter{"06", "bench", "bench"});
    return store.SetStatus(&connection, selection, "1", nullptr);
}

// TriggerOnly sets the trigger for id -1, so its condition is tested on the updated rows but
// refuses none. That separates the cost of having a trigger from the cost of a refusal.
enum class TRefusal { None, TriggerOnly, OneRow };

// A confirm of every listed row; the trigger refuses none, or the row in the middle of the list.
void StoreConfirm(benchmark::State& state, std::string backend, std::string connectionString, TRefusal refusal)
{
    TAdoConn connection(nullptr);
    connection.SetConnectionString(connectionString);
    connection.Open();
    const TBudgetSelection selection = ListTopNode(connection);
    const bool refused = refusal == TRefusal::OneRow;
    // The middle of 100000 rows is place 50000, so the refusal comes with many rows on both sides.
    // at() throws when the list is empty.
    if (refusal != TRefusal::None)
        RefuseRow(connection, refused ? *selection.Rows.at(selection.Rows.size() / 2).Key[0] : "-1");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const TBudgetWriteResult result = Confirm(connection, selection);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        // One refused row must not fail the confirm: the outcome is still Done, with exactly one
        // row left out under OneRow and none otherwise.
        if (result.Outcome != TWriteOutcome::Done || result.LeftOut.size() != (refused ? 1u : 0u)) {
            state.SkipWithError(("the confirm did not save as expected: " + result.Error).c_str());
            // Leaves the loop rather than the function, so that AcceptAll below still drops the
            // trigger.
            break;
        }
        Best(backend, refusal == TRefusal::OneRow ? "refused" : refusal == TRefusal::None ? "clean" : "trigger", ms);
        Restore(connection);
    }
    AcceptAll(connection);
    state.counters["rows"] = static_cast<double>(selection.Rows.size());
}

// How a whole summary's confirm is done: by the store, by its statements
// alone (the read of the node's rows, the audit insert and the update, in one
// transaction through the connection), as the audit insert and the update
// alone (what any audited write of the rows costs), or as one UPDATE of the
// same rows.
enum class TNodeWrite { Store, Statements, UpdateAndAudit, OneUpdate };

// Reads whatever rows the statement gives to their end and drops them, so the cost of fetching the
// node's rows is part of the time.
void RunStatement(TAdoConn& connection, const TBudgetSql& statement)
{
    TRowCursor rows(&connection, statement.Text, statement.Params);
    while (rows.Next()) {
    }
}

// On PostgreSQL every update leaves the former rows behind until a vacuum:
// each run of a million-row write starts from a vacuumed table, so that the
// write and its floors meet the table in one state.
void Vacuum(TAdoConn& connection)
{
    // One statement per table, and outside any transaction: PostgreSQL refuses VACUUM inside a
    // transaction block.
    if (!IsSqlite(connection.ConnectionString()))
        for (const char* table : {"BusiBudget", "BusiBudgetLog"})
            Exec(connection, std::string("vacuum ") + table);
}

// Every group of the top node's summary ticked, the whole list: the store
// writes the node's condition.
void NodeConfirm(benchmark::State& state, std::string backend, std::string connectionString, TNodeWrite how)
{
    TAdoConn connection(nullptr);
    connection.SetConnectionString(connectionString);
    connection.Open();
    Vacuum(connection);
    TBudgetSelection selection = ListTopNode(connection, SummaryLayout());
    selection.Whole = true;
    const TSqlDialect& dialect = DialectOf(&connection);
    const TBudgetSql rows = SummaryLayout().RowsCondition(dialect, selection.Filter, {}, true);
    std::vector<std::string> keyColumns;
    // TableKeys gives places in Keys(); they are turned into column names here for
    // ChangedRowsQuery.
    for (size_t i : SummaryLayout().TableKeys())
        keyColumns.push_back(SummaryLayout().Keys()[i]);
    // The table as the store names it for the node: its whole rows are every row of the table.
    const std::string table = dialect.RowsAtMost(SBudgetTable).empty() ? SBudgetTable
                                                                       : dialect.WholeTableRead(SBudgetTable);
    // The order matters twice. All three share a condition built from the filter for unconfirmed
    // rows, and the update ends that state, so it comes last. The loop below also runs a tail of
    // this list, chosen by its first place.
    const std::vector<TBudgetSql> statements = {ChangedRowsQuery(table, rows, keyColumns),
                                                LogInsert(table, "1", TBudgetWriter{"06", "bench", "bench"}, rows, ""),
                                                StatusUpdate(table, "1", rows)};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (how == TNodeWrite::Store) {
            const TBudgetWriteResult result = Confirm(connection, selection);
            if (result.Outcome != TWriteOutcome::Done || !result.LeftOut.empty()) {
                state.SkipWithError(("the confirm did not save as expected: " + result.Error).c_str());
                break;
            }
        } else {
            TTransaction transaction(connection);
            // OneUpdate starts at 2 and runs the update alone, UpdateAndAudit starts at 1 and adds
            // the audit insert, and Statements starts at 0 and runs all three.
            const size_t first = how == TNodeWrite::OneUpdate ? 2 : how == TNodeWrite::UpdateAndAudit ? 1 : 0;
            for (size_t i = first; i < statements.size(); ++i)
                RunStatement(connection, statements[i]);
            transaction.Commit();
        }
        // Taken after the commit, so the cost of making the write durable counts for the store and
        // for the bare statements alike.
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(backend,
             how == TNodeWrite::Store              ? "node"
             : how == TNodeWrite::OneUpdate        ? "node floor"
             : how == TNodeWrite::UpdateAndAudit ? "node audited floor"
                                                 : "node statements",
             ms);
        Restore(connection);
        // Must follow Restore, whose own update and delete leave dead rows behind as well.
        Vacuum(connection);
    }
    state.counters["groups"] = static_cast<double>(selection.Rows.size());
}

// The listed rows in Writers parts of whole units.
std::vector<TBudgetSelection> ByUnits(const TBudgetSelection& all, TAdoConn& connection)
{
    std::vector<std::string> ids;
    for (const TListedRow& row : all.Rows)
        ids.push_back(*row.Key[0]);
    // Maps each budget id of the whole table to its eid, as the listed rows are only asked for
    // their id here.
    std::map<std::string, std::string> unitOf;
    {
        TRowCursor rows(&connection, "select budgid, eid from BusiBudget", {});
        while (rows.Next())
            unitOf[std::string(rows.Text(0))] = std::string(rows.Text(1));
    }
    std::vector<std::string> units;
    for (const auto& [id, unit] : unitOf)
        units.push_back(unit);
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    std::vector<TBudgetSelection> parts(Writers, TBudgetSelection{all.Layout, all.Filter, {}});
    for (const TListedRow& row : all.Rows) {
        // units is sorted and free of duplicates, so the distance to the found place is the unit's
        // number among all units of the table.
        const auto unit = std::lower_bound(units.begin(), units.end(), unitOf[*row.Key[0]]);
        // With 20 units, number 2 goes to part 16 / 20 = 0, number 3 to 24 / 20 = 1 and number 19
        // to 152 / 20 = 7. The last number always stays below Writers. A unit's rows share one
        // number and so one part, which keeps the writers on disjoint units; a part that no listed
        // unit falls into stays empty.
        parts[static_cast<size_t>(unit - units.begin()) * Writers / units.size()].Rows.push_back(row);
    }
    return parts;
}

// Eight confirms of disjoint units on connections of their own, each alone
// and then all at once; a watcher counts backends waiting on a lock meanwhile.
void ParallelConfirms(benchmark::State& state, std::string backend, std::string connectionString)
{
    TAdoConn admin(nullptr);
    admin.SetConnectionString(connectionString);
    admin.Open();
    const std::vector<TBudgetSelection> parts = ByUnits(ListTopNode(admin), admin);
    // hardware_concurrency may return 0 when the count is unknown; at least 1 keeps the division
    // for the floor valid.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        double slowest = 0;
        for (const TBudgetSelection& part : parts) {
            QElapsedTimer timer;
            timer.start();
            if (Confirm(admin, part).Outcome != TWriteOutcome::Done) {
                state.SkipWithError("a confirm alone did not save");
                return;
            }
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
            // Each part is put back before the next, so the parallel run starts with all rows
            // unconfirmed.
            Restore(admin);
        }
        std::atomic<bool> running{true};
        std::atomic<int> saved{0};
        // A plain map is enough: the watcher alone writes it, and it is read here only after the
        // join.
        std::map<std::string, int> waits;
        std::thread watcher([&] {
            TAdoConn watch(nullptr);
            watch.SetConnectionString(connectionString);
            watch.Open();
            // Polls without a pause and counts every waiting backend in each poll, so one long
            // wait is counted many times. The numbers are sightings, not separate waits.
            while (running) {
                TRowCursor rows(&watch, "select wait_event from pg_stat_activity where wait_event_type = 'Lock' "
                                        "and datname = current_database()", {});
                while (rows.Next())
                    ++waits[std::string(rows.Text(0))];
            }
        });
        QElapsedTimer timer;
        timer.start();
        std::vector<std::thread> writers;
        for (const TBudgetSelection& part : parts)
            writers.emplace_back([&, part] {
                // A connection per thread, opened inside the timed span; the confirms alone reuse
                // admin, which was open already.
                TAdoConn connection(nullptr);
                connection.SetConnectionString(connectionString);
                connection.Open();
                if (Confirm(connection, part).Outcome == TWriteOutcome::Done)
                    ++saved;
            });
        for (std::thread& writer : writers)
            writer.join();
        const double ms = timer.nsecsElapsed() / 1e6;
        // The time is taken first, so stopping the watcher is not part of it. The watcher sees the
        // flag after its current poll, and join waits for that.
        running = false;
        watcher.join();
        state.SetIterationTime(ms / 1000);
        // Checked only once all threads are joined, as destroying a joinable std::thread would
        // terminate the program.
        if (saved != Writers) {
            state.SkipWithError("a parallel confirm did not save");
            return;
        }
        Best(backend, "parallel", ms);
        // The division rounds up to the rounds that 8 confirms need: 4 cores give 11 / 4 = 2, 16
        // cores give 23 / 16 = 1. The best floor and the best parallel time may come from
        // different iterations.
        Best(backend, "parallel floor", slowest * ((Writers + cores - 1) / cores));
        for (const auto& [event, seen] : waits)
            LockWaits[backend][event] += seen;
        Restore(admin);
    }
    state.counters["cores"] = cores;
}

void Line(const std::string& name, double ms, double floor)
{
    // A figure that was never measured is 0; its line is left out, which also avoids a division by
    // zero.
    if (ms > 0 && floor > 0)
        std::printf("%s: %.1f ms, floor %.1f ms, ratio %.2f\n", name.c_str(), ms, floor, ms / floor);
}

} // namespace

TBudgetFilter TopNodeFilter(bool unconfirmed)
{
    TBudgetFilter filter;
    // Year, class, type and the unconfirmed status are the values the wide data is updated to; the
    // unit prefix then decides which rows are listed.
    filter.Year = 2025;
    filter.DeptClass = "1";
    filter.BType = "1";
    filter.DeptPrefix = "320";
    filter.Status = unconfirmed ? TStatusFilter::Unconfirmed : TStatusFilter::Any;
    filter.OfficeMode = true;
    filter.Office = "06";
    return filter;
}

void RegisterStoreBenchmarks(const std::string& backend, const std::string& connection, const std::string& million)
{
    const std::string prefix = backend + "/Store";
    for (const auto& [name, refusal] : {std::pair{"ConfirmAll", TRefusal::None},
                                        std::pair{"ConfirmAllUnderATrigger", TRefusal::TriggerOnly},
                                        std::pair{"ConfirmAllOneRefused", TRefusal::OneRow}})
        benchmark::RegisterBenchmark((prefix + name).c_str(), StoreConfirm, backend, connection, refusal)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    if (!million.empty()) {
        for (const auto& [name, how] : {std::pair{"MillionSummaryConfirmAll", TNodeWrite::Store},
                                        std::pair{"MillionSummaryConfirmStatements", TNodeWrite::Statements},
                                        std::pair{"MillionUpdateAndAuditInsert", TNodeWrite::UpdateAndAudit},
                                        std::pair{"MillionOneUpdate", TNodeWrite::OneUpdate}})
            benchmark::RegisterBenchmark((prefix + name).c_str(), NodeConfirm, backend, million, how)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    // The watcher reads pg_stat_activity, which exists on PostgreSQL alone.
    if (!IsSqlite(connection))
        benchmark::RegisterBenchmark((prefix + "ParallelConfirms8").c_str(), ParallelConfirms, backend, connection)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}

void PrintStoreFigures(const std::string& backend)
{
    // Looking up a figure that was not measured adds it as 0, and the tests on > 0 below then skip
    // its line. The row counts in the labels are fixed text and do not follow the data.
    std::map<std::string, double>& f = Figures[backend];
    Line("confirm 100000 one refused", f["refused"], f["clean"]);
    if (f["trigger"] > 0)
        std::printf("  (the same confirm under the trigger refusing none: %.1f ms, ratio %.2f)\n", f["trigger"],
                    f["refused"] / f["trigger"]);
    Line("summary confirm all 1000000", f["node"], f["node floor"]);
    if (f["node audited floor"] > 0)
        std::printf("  (UPDATE + audit INSERT of the same rows: %.1f ms, ratio %.2f)\n", f["node audited floor"],
                    f["node"] / f["node audited floor"]);
    if (f["node statements"] > 0)
        std::printf("  (its statements alone, the read of the node's rows, the audit insert and the update: %.1f ms, ratio %.2f)\n",
                    f["node statements"], f["node"] / f["node statements"]);
    Line("parallel confirms 8", f["parallel"], f["parallel floor"]);
    if (f["parallel"] > 0) {
        std::string waits;
        for (const auto& [event, seen] : LockWaits[backend])
            waits += " " + event + " x" + std::to_string(seen);
        std::printf("  (lock waits seen in pg_stat_activity meanwhile:%s)\n", waits.empty() ? " none" : waits.c_str());
    }
}
