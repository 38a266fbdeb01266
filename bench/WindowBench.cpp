// The budget window at scale, through the host and the real plug-in library,
// driven by script steps as budget-host --script runs them: opening the window
// (tree built, first list filled), a detail and a summary refresh of the top
// node's list, and confirming 1,000 ticked detail rows. Generated data of
// 10,000 units and 100,000 budget rows, on SQLite and, given --pg CONNSTR or
// BUDGET_TEST_PG (ADO form, from scripts/pg-cluster), on PostgreSQL. Beside
// them, in the same run, their floors: the detail list's SQL run through the
// driver's C library alone (every value copied as text), and the window opened
// on a database of 10 units, which is building the form and little else. The
// detail refresh runs on data of six times the rows, each of the fiscal year,
// type, class and status the window lists first: the top node lists 100,000.
// --rows N generates N budget rows instead of 100,000 for the others.
//
// Confirms with their refresh (1,000 and every listed detail row, every
// summary group of the top node) are each measured beside their floor: the
// same statements, as the window builds them, straight through sqlite3 or
// libpq in one transaction, and the refresh's queries read to their end.
//
// One budget row's history read on an audit table of 1,000,000 rows (in the
// detail refresh's database) beside the same SELECT through the C library.

#include "bench/DirectSql.h"
#include "bench/HistoryRead.h"
#include "bench/StoreBench.h"
#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "host/ComponentLookup.h"
#include "host/Host.h"
#include "host/HostFrame.h"
#include "host/ScriptPresenter.h"
#include "host/ScriptRunner.h"
#include "forms/BudgetChanges.h"
#include "forms/BudgetLayout.h"
#include "forms/BudgetWriteSql.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Placeholders.h"

#include "platform/core/SystemInfo.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

DemoSize BenchSize{10000, 100000, 1};
// --million FILE: a SQLite demo database of about 1,000,000 budget rows (budget-demo-db);
// with a PostgreSQL server the first-screen figures are also taken on 1,000,000 rows generated there.
QString MillionSource;
const DemoSize SmallSize{10, 100, 1};
// Six regions of units: the user's one holds a sixth of the rows.
const DemoSize WideSize{10000, 600000, 1};
constexpr int TickedRows = 1000;
// Ticks one by one, over the first rows of a list of TickListRows or more.
constexpr int TickSteps = 10000, TickListRows = 1000;
// Budget rows of the database whose top node lists TickListRows unconfirmed.
const DemoSize TicksSize{10, 4000, 1};

// Best times of this run, in milliseconds.
struct TFigures {
    double Open = 0, OpenSmall = 0, Detail = 0, DetailAlone = 0, Ticks = 0, TicksSmall = 0;
    double Summary = 0, SummaryFloor = 0, SummaryBound = 0, FirstScreen = 0, FirstScreenFloor = 0;
    double History = 0, HistoryFloor = 0;
    int DetailRows = 0, MillionRows = 0;
};

struct TBackend {
    std::string Name;
    std::string HostConnection;  // ADO form, for the host
    std::string SmallConnection; // the database of SmallSize
    std::string WideConnection;  // every budget row listed under the top node
    std::string TicksConnection; // the top node lists TickListRows unconfirmed rows
    std::string MillionConnection; // --million: every row listed under the top node
    QString MillionPath;
    QString WidePath;            // SQLite
    PgConnectionParams WidePg;   // PostgreSQL
    PgConnectionParams MillionPg; // PostgreSQL, with --million
    QString Driver;              // for resetting rows beside the host
    PgConnectionParams Pg;
    QString SqlitePath;
    TFigures Figures;
};

void Best(double& slot, double ms)
{
    if (slot == 0 || ms < slot)
        slot = ms;
}

// The host with the budget window, and the script runner that drives it.
class TBenchHost {
public:
    enum TData { dBench, dSmall, dWide, dTicks, dMillion };
    explicit TBenchHost(const TBackend& backend, TData data = dBench) : FBackend(backend)
    {
        THostOptions options;
        options.UnitCode = "320001";
        options.DeptClass = "1";
        options.Office = "06";
        options.Year = 2025;
        options.ConnectionString = data == dSmall     ? backend.SmallConnection
                                   : data == dWide    ? backend.WideConnection
                                   : data == dTicks   ? backend.TicksConnection
                                   : data == dMillion ? backend.MillionConnection
                                                      : backend.HostConnection;
        options.PlugInPath = BUDGET_PLUGIN;
        auto presenter = std::make_unique<TScriptPresenter>();
        FPresenter = presenter.get();
        FHost = std::make_unique<THost>(options, "/nonexistent/budget-host", std::move(presenter));
        std::string error;
        FHost->PrepareDatabase(error);
        FHost->Frame()->Show();
        FRunner = std::make_unique<TScriptRunner>(*FHost, *FPresenter, ".");
    }

    // Runs one step line; false (and the benchmark skipped with the reason) when it failed.
    bool Step(benchmark::State& state, const std::string& line)
    {
        std::vector<TScriptStep> steps;
        TScriptError parseError;
        std::string error = ParseScript(line, steps, parseError) ? FRunner->RunStep(steps.at(0)) : parseError.Message;
        if (error.empty())
            return true;
        state.SkipWithError((line + ": " + error).c_str());
        return false;
    }

    // Waits until the list is complete: steps otherwise return once its first screen is there.
    bool Whole(benchmark::State& state) { return Step(state, "wait-rows 2147483647"); }

    // Lets the event loop run what is pending once (paints).
    void Idle() { FHost->App()->ProcessMessages(); }

    TNextGrid* Grid() const
    {
        TCustomForm* window = FHost->Frame()->ActiveMDIChild();
        return window ? FindFirstOf<TNextGrid>(window) : nullptr;
    }

    // Budget ids of the first rows of the detail list.
    std::vector<QString> BudgetIds(int rows) const
    {
        std::vector<QString> ids;
        TNextGrid* grid = Grid();
        TNxColumn* column = grid ? grid->Columns().FindColumn("budgid") : nullptr;
        for (int row = 0; column && row < rows; ++row)
            ids.push_back(QString::fromStdString(grid->Cells(column->Index(), row)));
        return ids;
    }

    // Puts the rows back to unconfirmed, beside the host's own connection.
    bool Unconfirm(const std::vector<QString>& ids, QString* error)
    {
        ScopedConnection connection(FBackend.Driver);
        const bool open = FBackend.Driver == QLatin1String("QSQLITE") ? connection.OpenSqlite(FBackend.SqlitePath, error)
                                                                     : connection.OpenPostgres(FBackend.Pg, error);
        if (!open)
            return false;
        QSqlDatabase& db = connection.Db();
        db.transaction();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("update BusiBudget set status = '0' where budgid = ?"));
        for (const QString& id : ids) {
            update.addBindValue(id.toLongLong());
            if (!update.exec()) {
                *error = update.lastError().text();
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }

private:
    const TBackend& FBackend;
    std::unique_ptr<THost> FHost;
    TScriptPresenter* FPresenter = nullptr;
    std::unique_ptr<TScriptRunner> FRunner;
};

void OpenWindow(benchmark::State& state, TBackend* backend, bool small)
{
    TBenchHost host(*backend, small ? TBenchHost::dSmall : TBenchHost::dBench);
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Whole(state))
            return;
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(small ? backend->Figures.OpenSmall : backend->Figures.Open, ms);
        rows = host.Grid() ? host.Grid()->RowCount() : 0;
        if (!host.Step(state, "close"))
            return;
    }
    state.counters["grid rows"] = rows;
}

// A refresh of the top node's list (every unit of the user's region) in one layout.
void Refresh(benchmark::State& state, TBackend* backend, const char* layout, const char* other)
{
    const bool detail = std::string(layout) == "rbtnDetail";
    TBenchHost host(*backend, detail ? TBenchHost::dWide : TBenchHost::dBench);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top"))
        return;
    for (auto _ : state) {
        if (!host.Step(state, std::string("click ") + other))
            return;
        QElapsedTimer timer;
        timer.start();
        if (!host.Step(state, std::string("click ") + layout) || !host.Whole(state))
            return;
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        if (detail)
            Best(backend->Figures.Detail, ms);
    }
    const int rows = host.Grid() ? host.Grid()->RowCount() : 0;
    if (detail)
        backend->Figures.DetailRows = rows;
    state.counters["grid rows"] = rows;
}

// TickSteps ticks one by one, as the script step ticks a row, on the first
// TickListRows rows of the top node's detail list: ticked, then unticked.
void Ticks(benchmark::State& state, TBackend* backend, bool small)
{
    TBenchHost host(*backend, small ? TBenchHost::dTicks : TBenchHost::dWide);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Step(state, "click rbtnDetail") || !host.Whole(state))
        return;
    const int rows = host.Grid() ? host.Grid()->RowCount() - 1 : 0;
    if (rows < TickListRows) {
        state.SkipWithError("the top node lists too few rows to tick");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < TickSteps; ++i)
            if (!host.Step(state, ((i / TickListRows) % 2 ? "untick " : "tick ") + std::to_string(i % TickListRows)))
                return;
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(small ? backend->Figures.TicksSmall : backend->Figures.Ticks, ms);
    }
    state.counters["grid rows"] = rows;
}

// --million: the summary list of the top node, which lists every budget row,
// through the window, read to its end.
void MillionSummary(benchmark::State& state, TBackend* backend)
{
    TBenchHost host(*backend, TBenchHost::dMillion);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Whole(state))
        return;
    for (auto _ : state) {
        if (!host.Step(state, "click rbtnDetail") || !host.Step(state, "wait-rows 1"))
            return;
        QElapsedTimer timer;
        timer.start();
        if (!host.Step(state, "click rbtnSum") || !host.Whole(state))
            return;
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(backend->Figures.Summary, ms);
    }
    state.counters["grid rows"] = host.Grid() ? host.Grid()->RowCount() : 0;
}

// --million: the detail list's first screen, from the click on 未确认 (after
// 已确认, which lists nothing) to 50 rows in the grid with the event loop run
// once; the stream goes on, and the next click stops it.
void MillionFirstScreen(benchmark::State& state, TBackend* backend)
{
    TBenchHost host(*backend, TBenchHost::dMillion);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Whole(state) || !host.Step(state, "click rbtnDetail"))
        return;
    int rows = 0;
    for (auto _ : state) {
        if (!host.Step(state, "wait-rows 1") || !host.Step(state, "click rbtnOK") || !host.Whole(state))
            return;
        QElapsedTimer timer;
        timer.start();
        if (!host.Step(state, "click rbtnNO"))
            return;
        host.Idle();
        const double ms = timer.nsecsElapsed() / 1e6;
        rows = host.Grid() ? host.Grid()->DataRowCount() : 0;
        if (rows < 50) {
            state.SkipWithError("fewer than 50 rows on the first screen");
            return;
        }
        state.SetIterationTime(ms / 1000);
        Best(backend->Figures.FirstScreen, ms);
    }
    state.counters["grid rows"] = rows;
}

// The statements beside MillionSummary and MillionFirstScreen through the C library alone: the fastest
// summary over vwBudget for the same rows (grouped by the codes, the names by
// MIN(), a range on eid), its lower bound grouped over BusiBudget, and the
// first 50 rows of the window's detail SQL.
const char* const SummaryFloorSql =
    "select 0 as chk, '' as NumId, ? as eid, '' as ename, mid, min(mname) as mname, bid, min(bname) as bname, iid, "
    "min(iname) as iname, bkid, min(bkname) as bkname, ipid, min(ipname) as ipname, sum(duemoney) as duemoney, "
    "sum(budgmoney) as budgmoney, sum(balamoney) as balamoney, count(*) as budgrows from vwBudget "
    "where datayear = 2025 and BType = '1' and deptclass = '1' and eid >= '320' and eid < '321' and eid like '320%' "
    "and status = '0' group by mid, bid, iid, bkid, ipid order by bid, mid, ipid";
const char* const SummaryBoundSql =
    "select mid, bid, iid, bkid, ipid, sum(duemoney), sum(budgmoney), sum(balamoney), count(*) from BusiBudget "
    "where datayear = 2025 and BType = '1' and deptclass = '1' and eid >= '320' and eid < '321' and status = '0' "
    "group by mid, bid, iid, bkid, ipid";

// The rows the statement gives, at most limit; every value read as text.
int StepRows(sqlite3* db, const std::string& sql, const std::vector<std::string>& values, int limit,
             benchmark::State& state)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return 0;
    }
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(prepared, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    int rows = 0;
    for (; rows < limit && sqlite3_step(prepared) == SQLITE_ROW; ++rows)
        for (int i = 0; i < sqlite3_column_count(prepared); ++i) {
            const unsigned char* value = sqlite3_column_text(prepared, i);
            text.assign(value ? reinterpret_cast<const char*>(value) : "",
                        static_cast<size_t>(sqlite3_column_bytes(prepared, i)));
        }
    sqlite3_finalize(prepared);
    return rows;
}

enum class TMillionFloor { Summary, SummaryBound, FirstScreen };

TBudgetSql TopDetailQuery(const std::string& connectionString);

void MillionFloor(benchmark::State& state, TBackend* backend, TMillionFloor which)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(backend->MillionPath.toStdString().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = which == TMillionFloor::Summary ? SummaryFloorSql : SummaryBoundSql;
    std::vector<std::string> values;
    if (which == TMillionFloor::Summary)
        values = {"320"};
    if (which == TMillionFloor::FirstScreen) {
        const TBudgetSql query = TopDetailQuery(backend->MillionConnection);
        const TPositionalText statement = ToPositional(query.Text, TMarkers::Question);
        sql = statement.Text;
        for (const std::string& name : statement.Names)
            for (const TParamValue& param : query.Params)
                if (SameTextAscii(param.Name, name)) {
                    values.push_back(param.Value.ToString());
                    break;
                }
    }
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        rows = StepRows(db, sql, values, which == TMillionFloor::FirstScreen ? 50 : INT32_MAX, state);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(which == TMillionFloor::Summary        ? backend->Figures.SummaryFloor
             : which == TMillionFloor::SummaryBound ? backend->Figures.SummaryBound
                                                    : backend->Figures.FirstScreenFloor,
             ms);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

// The summary's floor and its lower bound on PostgreSQL: the same statements
// through libpq alone (the prefix typed, as the server cannot tell its type).
void MillionSummaryFloorPostgres(benchmark::State& state, TBackend* backend, TMillionFloor which)
{
    std::string sql = which == TMillionFloor::Summary ? SummaryFloorSql : SummaryBoundSql;
    TParamValues params;
    if (which == TMillionFloor::Summary) {
        sql.replace(sql.find("? as eid"), 1, "cast(:prefix as text)");
        params.push_back({"prefix", std::string("320")});
    }
    long long rows = 0;
    try {
        std::unique_ptr<TDirectSql> direct = OpenDirectPostgres(backend->MillionPg);
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            rows = direct->Run(sql, params);
            const double ms = timer.nsecsElapsed() / 1e6;
            state.SetIterationTime(ms / 1000);
            Best(which == TMillionFloor::Summary ? backend->Figures.SummaryFloor : backend->Figures.SummaryBound, ms);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The floor of the first screen on PostgreSQL: the first 50 rows of the same
// SQL through libpq alone, in single-row mode; the rest is cancelled, untimed.
void MillionFloorPostgres(benchmark::State& state, TBackend* backend)
{
    const TBudgetSql query = TopDetailQuery(backend->MillionConnection);
    const TPositionalText statement = ToPositional(query.Text, TMarkers::Numbered);
    std::vector<std::string> values;
    for (const std::string& name : statement.Names)
        for (const TParamValue& param : query.Params)
            if (SameTextAscii(param.Name, name)) {
                values.push_back(param.Value.ToString());
                break;
            }
    std::vector<const char*> given;
    for (const std::string& value : values)
        given.push_back(value.c_str());
    const PgConnectionParams& pg = backend->MillionPg;
    const std::string written[] = {pg.Host.toStdString(), pg.Port < 0 ? std::string() : std::to_string(pg.Port),
                                   pg.Database.toStdString(), pg.User.toStdString(), pg.Password.toStdString()};
    const char* const names[] = {"host", "port", "dbname", "user", "password"};
    std::vector<const char*> keys, texts;
    for (size_t i = 0; i < std::size(names); ++i)
        if (!written[i].empty()) {
            keys.push_back(names[i]);
            texts.push_back(written[i].c_str());
        }
    keys.push_back(nullptr);
    texts.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keys.data(), texts.data(), 0);
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!PQsendQueryParams(connection, statement.Text.c_str(), static_cast<int>(given.size()), nullptr,
                               given.data(), nullptr, nullptr, 0)) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
        PQsetSingleRowMode(connection);
        std::string text;
        rows = 0;
        while (rows < 50) {
            PGresult* result = PQgetResult(connection);
            if (!result)
                break;
            if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int i = 0; i < PQnfields(result); ++i)
                    text.assign(PQgetvalue(result, 0, i), static_cast<size_t>(PQgetlength(result, 0, i)));
            }
            PQclear(result);
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        if (PGcancel* cancel = PQgetCancel(connection)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        while (PGresult* result = PQgetResult(connection))
            PQclear(result);
        state.SetIterationTime(ms / 1000);
        Best(backend->Figures.FirstScreenFloor, ms);
    }
    PQfinish(connection);
    state.counters["rows"] = rows;
}

// The detail list of the top node as the window asks for it after
// "select-node top" and "click rbtnDetail" with the host's default settings.
TBudgetSql TopDetailQuery(const std::string& connectionString)
{
    TAdoConn connection(nullptr);
    connection.SetConnectionString(connectionString);
    TBudgetFilter filter;
    filter.Year = 2025;
    filter.DeptClass = "1";
    filter.BType = "1";
    filter.DeptPrefix = "320";
    filter.Status = TStatusFilter::Unconfirmed;
    filter.Office = "06";
    return DetailLayout(false).ListQuery(DialectOf(&connection), filter);
}

// The floor of the detail refresh: its SQL through the driver's C library,
// every value copied as text.
void DetailSqlAlone(benchmark::State& state, TBackend* backend)
{
    const TBudgetSql query = TopDetailQuery(backend->WideConnection);
    const bool sqlite = backend->Driver == QLatin1String("QSQLITE");
    const TPositionalText statement = ToPositional(query.Text, sqlite ? TMarkers::Question : TMarkers::Numbered);
    std::vector<std::string> values;
    for (const std::string& name : statement.Names)
        for (const TParamValue& param : query.Params)
            if (SameTextAscii(param.Name, name)) {
                values.push_back(param.Value.ToString());
                break;
            }
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    if (sqlite) {
        sqlite3_open_v2(backend->WidePath.toStdString().c_str(), &lite, SQLITE_OPEN_READONLY, nullptr);
    } else {
        const TConnectionProperties written = TConnectionProperties::Parse(backend->WideConnection);
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const std::string texts[] = {written.Value("Data Source"), written.Value("Port"),
                                     written.Value("Initial Catalog"), written.Value("User ID"),
                                     written.Value("Password")};
        const char* given[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                               texts[4].c_str(), nullptr};
        pg = PQconnectdbParams(keys, given, 0);
    }
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::string> row;
        rows = 0;
        if (sqlite) {
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v2(lite, statement.Text.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(lite));
                break;
            }
            for (size_t i = 0; i < values.size(); ++i)
                sqlite3_bind_text(prepared, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_STATIC);
            row.resize(static_cast<size_t>(sqlite3_column_count(prepared)));
            for (; sqlite3_step(prepared) == SQLITE_ROW; ++rows)
                for (size_t i = 0; i < row.size(); ++i) {
                    const unsigned char* text = sqlite3_column_text(prepared, static_cast<int>(i));
                    row[i].assign(text ? reinterpret_cast<const char*>(text) : "",
                                  static_cast<size_t>(sqlite3_column_bytes(prepared, static_cast<int>(i))));
                }
            sqlite3_finalize(prepared);
        } else {
            std::vector<const char*> given;
            for (const std::string& value : values)
                given.push_back(value.c_str());
            PGresult* result = PQexecParams(pg, statement.Text.c_str(), static_cast<int>(given.size()), nullptr,
                                            given.data(), nullptr, nullptr, 0);
            if (PQresultStatus(result) != PGRES_TUPLES_OK) {
                state.SkipWithError(PQerrorMessage(pg));
                PQclear(result);
                break;
            }
            rows = PQntuples(result);
            row.resize(static_cast<size_t>(PQnfields(result)));
            for (int r = 0; r < rows; ++r)
                for (size_t i = 0; i < row.size(); ++i)
                    row[i].assign(PQgetvalue(result, r, static_cast<int>(i)),
                                  static_cast<size_t>(PQgetlength(result, r, static_cast<int>(i))));
            PQclear(result);
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        Best(backend->Figures.DetailAlone, ms);
    }
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = rows;
}

// Outside the timing: withdraws the confirmed rows again and lists them anew;
// the timing resumes when it succeeds.
bool RestoreAndRelist(benchmark::State& state, TBenchHost& host, const std::vector<QString>& ids)
{
    QString error;
    if (!host.Unconfirm(ids, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    const bool relisted = host.Step(state, "click rbtnOK") && host.Step(state, "click rbtnNO") && host.Whole(state);
    state.ResumeTiming();
    return relisted;
}

void ConfirmTicked(benchmark::State& state, const TBackend* backend)
{
    TBenchHost host(*backend);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Step(state, "click rbtnDetail") || !host.Whole(state))
        return;
    if (!host.Grid() || host.Grid()->RowCount() <= TickedRows) {
        state.SkipWithError("the top node lists too few unconfirmed rows");
        return;
    }
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<QString> ids = host.BudgetIds(TickedRows);
        for (int row = 0; row < TickedRows; ++row)
            if (!host.Step(state, "tick " + std::to_string(row)))
                return;
        state.ResumeTiming();
        if (!host.Step(state, "click tbtnConfirm") || !host.Whole(state))
            return;
        state.PauseTiming();
        listed = host.Grid()->RowCount();
        if (!RestoreAndRelist(state, host, ids))
            return;
    }
    state.counters["grid rows after"] = listed;
}

// Mean milliseconds per iteration of each confirm and of its floor, by name.
std::map<std::string, double> ConfirmFigures;

std::unique_ptr<TDirectSql> Direct(const TBackend& backend)
{
    if (backend.Driver == QLatin1String("QSQLITE"))
        return OpenDirectSqlite(backend.SqlitePath.toStdString());
    return OpenDirectPostgres(backend.Pg);
}

// A write and its refresh as the window's statements.
struct TWriteStatements {
    std::vector<TBudgetSql> Write, Refresh;
};

TWriteStatements ConfirmStatements(const TSqlDialect& dialect, const TBudgetLayout& layout,
                                   const std::vector<TKeyValues>& keys)
{
    const TBudgetFilter filter = TopNodeFilter(true);
    const TBudgetSql rows = layout.RowsCondition(dialect, filter, keys, true);
    const TBudgetWriter writer{"06", OsUserName(), MachineName()};
    return {{layout.RowsNow(SBudgetTable, dialect, filter, keys), LogInsert(SBudgetTable, "1", writer, rows, ""),
             ChangedRowsQuery(SBudgetTable, rows), StatusUpdate(SBudgetTable, "1", rows)},
            {layout.ListQuery(dialect, filter)}};
}

// The budget ids of the top node's unconfirmed rows, to put them back after a confirm.
std::vector<QString> UnconfirmedIds(const TBackend& backend)
{
    std::vector<std::string> ids;
    Direct(backend)->Run("select budgid from BusiBudget where datayear = 2025 and BType = '1' and deptclass = '1' "
                         "and eid like '320%' and status = '0'",
                         {}, &ids);
    std::vector<QString> result;
    for (const std::string& id : ids)
        result.push_back(QString::fromStdString(id));
    return result;
}

// What one confirm benchmark ticks and how it finds its statements.
struct TConfirmCase {
    const char* Layout;   // rbtnDetail or rbtnSum
    int Ticked;           // detail rows ticked one by one; 0: every row through 全选
    std::string Figure;   // the name of its figure
};

// The keys of the layout's ticked rows of the grid.
std::vector<TKeyValues> TickedKeys(TNextGrid* grid, int rows, const TBudgetLayout& layout)
{
    std::vector<TKeyValues> keys;
    auto cell = [grid](const char* name, int row) {
        TNxColumn* column = grid->Columns().FindColumn(name);
        return column ? grid->Cells(column->Index(), row) : std::string();
    };
    for (int row = 0; row < rows; ++row) {
        if (cell("eid", row).empty() || cell("eid", row) == "合计")
            continue;
        TKeyValues key;
        for (const std::string& name : layout.Keys())
            key.push_back(cell(name.c_str(), row));
        keys.push_back(key);
    }
    return keys;
}

// The window's confirm and refresh of the case's rows.
void WindowConfirm(benchmark::State& state, const TBackend* backend, TConfirmCase c)
{
    TBenchHost host(*backend);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Step(state, std::string("click ") + c.Layout) || !host.Whole(state))
        return;
    const std::vector<QString> restore = UnconfirmedIds(*backend);
    double total = 0;
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ticked = true;
        for (int row = 0; ticked && row < c.Ticked; ++row)
            ticked = host.Step(state, "tick " + std::to_string(row));
        if (!ticked || (c.Ticked == 0 && !host.Step(state, "click pmuAll")))
            return;
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        if (!host.Step(state, "click tbtnConfirm") || !host.Whole(state))
            return;
        state.PauseTiming();
        total += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        listed = host.Grid()->RowCount();
        if (!RestoreAndRelist(state, host, restore))
            return;
    }
    state.counters["grid rows after"] = listed;
    ConfirmFigures[c.Figure] = total / static_cast<double>(state.iterations());
}

// The floor of WindowConfirm: its statements straight through the C library.
void DirectConfirm(benchmark::State& state, const TBackend* backend, TConfirmCase c)
{
    const bool summary = std::string(c.Layout) == "rbtnSum";
    const TBudgetLayout& layout = summary ? SummaryLayout() : DetailLayout(true);
    std::vector<TKeyValues> keys;
    {
        TBenchHost host(*backend);
        if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
            !host.Step(state, std::string("click ") + c.Layout) || !host.Whole(state))
            return;
        keys = TickedKeys(host.Grid(), c.Ticked ? c.Ticked : host.Grid()->RowCount(), layout);
    }
    TAdoConn connection(nullptr);
    connection.SetConnectionString(backend->HostConnection);
    const TSqlDialect& dialect = DialectOf(&connection);
    const TWriteStatements statements = ConfirmStatements(dialect, layout, keys);
    const std::vector<QString> restore = UnconfirmedIds(*backend);
    std::unique_ptr<TDirectSql> direct = Direct(*backend);
    TBenchHost restorer(*backend);
    double total = 0;
    try {
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            direct->Begin();
            for (const TBudgetSql& statement : statements.Write)
                direct->Run(statement.Text, statement.Params);
            direct->Commit();
            for (const TBudgetSql& statement : statements.Refresh)
                direct->Run(statement.Text, statement.Params);
            state.PauseTiming();
            total += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            QString error;
            if (!restorer.Unconfirm(restore, &error)) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            state.ResumeTiming();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["ticked"] = static_cast<double>(keys.size());
    ConfirmFigures[c.Figure] = total / static_cast<double>(state.iterations());
}

void PrintFigures()
{
    std::printf("\nConfirm with its refresh, mean per iteration, beside its floor (same run):\n");
    for (const auto& [name, millis] : ConfirmFigures) {
        const auto floor = ConfirmFigures.find(name.substr(0, name.find('/')) + "/Floor" + name.substr(name.find('/') + 1));
        if (name.find("/Floor") != std::string::npos || floor == ConfirmFigures.end())
            continue;
        std::printf("  %-34s %9.1f ms   floor %9.1f ms   ratio %.2f\n", name.c_str(), millis, floor->second,
                    millis / floor->second);
    }
}

// Every budget row of the fiscal year, type, class and status the window lists first.
const char* const ListEveryRow = "update BusiBudget set datayear = 2025, BType = '1', deptclass = '1', status = '0'";

bool Generate(ScopedConnection& connection, const std::string& where, const DemoSize& size, bool wide = false)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!CreateDemoDatabase(connection.Db(), size, &error)) {
        std::fprintf(stderr, "bench_window: cannot create the data on %s: %s\n", where.c_str(),
                     error.toStdString().c_str());
        return false;
    }
    std::fprintf(stderr, "bench_window: %d units and %d budget rows generated on %s in %.1f s\n", size.Units,
                 size.BudgetRows, where.c_str(), timer.elapsed() / 1000.0);
    QSqlQuery query(connection.Db());
    if (wide && (!query.exec(QString::fromLatin1(ListEveryRow)) ||
                 !query.exec(QStringLiteral("update pubdept set deptclass = '1'")))) {
        std::fprintf(stderr, "bench_window: %s\n", query.lastError().text().toStdString().c_str());
        return false;
    }
    return true;
}

// A SQLite file of that size in the folder; its host connection string.
std::string CreateSqlite(const QString& path, const DemoSize& size, bool wide = false)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    if (!connection.OpenSqlite(path, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return {};
    }
    return Generate(connection, "SQLite", size, wide) ? "Provider=SQLite;Data Source=" + path.toStdString()
                                                      : std::string();
}

// Runs the statements on the SQLite file; false (told) when one fails.
bool ExecSqlite(const QString& path, const std::vector<QString>& statements)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    if (!connection.OpenSqlite(path, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    QSqlQuery query(connection.Db());
    for (const QString& statement : statements)
        if (!query.exec(statement)) {
            std::fprintf(stderr, "bench_window: %s\n", query.lastError().text().toStdString().c_str());
            return false;
        }
    return true;
}

// A database whose top node lists TickListRows unconfirmed detail rows.
std::string CreateTicksSqlite(const QString& path)
{
    const std::string connection = CreateSqlite(path, TicksSize, true);
    const bool limited = !connection.empty() &&
                         ExecSqlite(path, {QStringLiteral("update BusiBudget set status = '1' where budgid not in "
                                                          "(select budgid from BusiBudget where eid like '320%' "
                                                          "order by budgid limit %1)")
                                               .arg(TickListRows)});
    return limited ? connection : std::string();
}

// --million: a copy of the given SQLite file in which the top node lists
// every budget row, unconfirmed, of the year, type and class the window lists first.
std::string CopyMillionSqlite(TBackend& backend, const QTemporaryDir& dir)
{
    backend.MillionPath = dir.filePath(QStringLiteral("million.db"));
    if (!QFile::copy(MillionSource, backend.MillionPath)) {
        std::fprintf(stderr, "bench_window: cannot copy %s\n", MillionSource.toStdString().c_str());
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    if (!ExecSqlite(backend.MillionPath,
                    {QString::fromLatin1(ListEveryRow) + QStringLiteral(", eid = '320' || substr(eid, 4)"),
                     QStringLiteral("update pubdept set deptclass = '1'"), QStringLiteral("analyze")}))
        return {};
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    if (connection.OpenSqlite(backend.MillionPath, &error)) {
        QSqlQuery count(connection.Db());
        if (count.exec(QStringLiteral("select count(*) from BusiBudget")) && count.next())
            backend.Figures.MillionRows = count.value(0).toInt();
    }
    std::fprintf(stderr, "bench_window: %s listed under the top node in %.1f s\n", MillionSource.toStdString().c_str(),
                 timer.elapsed() / 1000.0);
    return "Provider=SQLite;Data Source=" + backend.MillionPath.toStdString();
}

// The wide database's audit table filled for the history read.
bool FillWideAuditTable(const TBackend& backend)
{
    ScopedConnection connection(backend.Driver);
    QString error;
    const bool sqlite = backend.Driver == QLatin1String("QSQLITE");
    const bool open = sqlite ? connection.OpenSqlite(backend.WidePath, &error) : connection.OpenPostgres(backend.WidePg, &error);
    QElapsedTimer timer;
    timer.start();
    if (!open || !FillAuditTable(connection.Db(), sqlite, WideSize.BudgetRows, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    std::fprintf(stderr, "bench_window: %d audit rows generated on %s in %.1f s\n", HistoryAuditRows,
                 backend.Name.c_str(), timer.elapsed() / 1000.0);
    return true;
}

bool PrepareSqlite(TBackend& backend, const QTemporaryDir& dir)
{
    backend.Name = "SQLite";
    backend.Driver = QStringLiteral("QSQLITE");
    backend.SqlitePath = dir.filePath(QStringLiteral("bench.db"));
    backend.HostConnection = CreateSqlite(backend.SqlitePath, BenchSize);
    backend.SmallConnection = CreateSqlite(dir.filePath(QStringLiteral("small.db")), SmallSize);
    backend.WidePath = dir.filePath(QStringLiteral("wide.db"));
    backend.WideConnection = CreateSqlite(backend.WidePath, WideSize, true);
    backend.TicksConnection = CreateTicksSqlite(dir.filePath(QStringLiteral("ticks.db")));
    if (!MillionSource.isEmpty())
        backend.MillionConnection = CopyMillionSqlite(backend, dir);
    return !backend.HostConnection.empty() && !backend.SmallConnection.empty() && !backend.WideConnection.empty() &&
           !backend.TicksConnection.empty() && (MillionSource.isEmpty() || !backend.MillionConnection.empty()) &&
           FillWideAuditTable(backend);
}

// A fresh database of that name and size on the server; its host connection string.
std::string CreatePostgres(const PgConnectionParams& admin, const QString& server, const QString& database,
                           const DemoSize& size, bool wide = false)
{
    QString error;
    {
        ScopedConnection connection(QStringLiteral("QPSQL"));
        if (!connection.OpenPostgres(admin, &error)) {
            std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
            return {};
        }
        QSqlQuery query(connection.Db());
        if (!query.exec("drop database if exists " + database + " with (force)") ||
            !query.exec("create database " + database)) {
            std::fprintf(stderr, "bench_window: %s\n", query.lastError().text().toStdString().c_str());
            return {};
        }
    }
    PgConnectionParams params = admin;
    params.Database = database;
    ScopedConnection connection(QStringLiteral("QPSQL"));
    if (!connection.OpenPostgres(params, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return {};
    }
    if (!Generate(connection, "PostgreSQL", size, wide))
        return {};
    QSqlQuery analyse(connection.Db());
    analyse.exec(QStringLiteral("analyze"));
    QString text = server;
    text.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")), "Initial Catalog=" + database);
    return text.toStdString();
}

// With --million: a database of as many rows on the server, all listed under the top node.
bool CreateMillionPostgres(TBackend& backend, const PgConnectionParams& admin, const QString& server)
{
    QElapsedTimer timer;
    timer.start();
    backend.MillionConnection =
        CreatePostgres(admin, server, QStringLiteral("budget_bench_million"), DemoSize{10000, 1000000, 1});
    if (backend.MillionConnection.empty())
        return false;
    backend.MillionPg = admin;
    backend.MillionPg.Database = QStringLiteral("budget_bench_million");
    ScopedConnection connection(QStringLiteral("QPSQL"));
    QString error;
    if (!connection.OpenPostgres(backend.MillionPg, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    QSqlQuery query(connection.Db());
    for (const QString& statement : {QString::fromLatin1(ListEveryRow) + QStringLiteral(", eid = '320' || substr(eid, 4)"),
                                     QStringLiteral("update pubdept set deptclass = '1'"), QStringLiteral("analyze")})
        if (!query.exec(statement)) {
            std::fprintf(stderr, "bench_window: %s\n", query.lastError().text().toStdString().c_str());
            return false;
        }
    std::fprintf(stderr, "bench_window: 1000000 budget rows on PostgreSQL, all under the top node, in %.1f s\n",
                 timer.elapsed() / 1000.0);
    return true;
}

bool PreparePostgres(TBackend& backend, const QString& server)
{
    backend.Name = "PostgreSQL";
    backend.Driver = QStringLiteral("QPSQL");
    QString error;
    PgConnectionParams admin;
    if (!ParsePgConnection(server, &admin, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    backend.Pg = admin;
    backend.Pg.Database = QStringLiteral("budget_bench");
    backend.HostConnection = CreatePostgres(admin, server, QStringLiteral("budget_bench"), BenchSize);
    backend.SmallConnection = CreatePostgres(admin, server, QStringLiteral("budget_bench_small"), SmallSize);
    backend.WideConnection = CreatePostgres(admin, server, QStringLiteral("budget_bench_wide"), WideSize, true);
    backend.WidePg = admin;
    backend.WidePg.Database = QStringLiteral("budget_bench_wide");
    if (!MillionSource.isEmpty() && !CreateMillionPostgres(backend, admin, server))
        return false;
    return !backend.HostConnection.empty() && !backend.SmallConnection.empty() && !backend.WideConnection.empty() &&
           FillWideAuditTable(backend);
}

void HistoryWindow(benchmark::State& state, TBackend* backend)
{
    HistoryReadWindow(state, backend->WideConnection, backend->Figures.History);
}

void HistoryFloor(benchmark::State& state, TBackend* backend)
{
    std::unique_ptr<TDirectSql> direct = backend->Driver == QLatin1String("QSQLITE")
                                             ? OpenDirectSqlite(backend->WidePath.toStdString())
                                             : OpenDirectPostgres(backend->WidePg);
    HistoryReadFloor(state, *direct, HistoryReadStatement(backend->WideConnection), backend->Figures.HistoryFloor);
}

void Register(TBackend* backend)
{
    const std::string prefix = backend->Name + "/";
    // The reads first: the store benchmarks empty the audit table the history
    // reads, and their writes leave the tables with dead rows until vacuumed.
    benchmark::RegisterBenchmark((prefix + "HistoryRead").c_str(), HistoryWindow, backend)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark((prefix + "HistoryReadFloor").c_str(), HistoryFloor, backend)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark((prefix + "OpenWindow").c_str(), OpenWindow, backend, false)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "OpenWindowOn10Units").c_str(), OpenWindow, backend, true)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "DetailRefresh").c_str(), Refresh, backend, "rbtnDetail", "rbtnSum")
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "DetailSqlAlone").c_str(), DetailSqlAlone, backend)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "SummaryRefresh").c_str(), Refresh, backend, "rbtnSum", "rbtnDetail")
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    if (!backend->TicksConnection.empty()) {
        benchmark::RegisterBenchmark((prefix + "Ticks10000On100000Rows").c_str(), Ticks, backend, false)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark((prefix + "Ticks10000On1000Rows").c_str(), Ticks, backend, true)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    if (!backend->MillionConnection.empty()) {
        // The floors through the engine's C library.
        const bool sqlite = backend->Driver == QLatin1String("QSQLITE");
        const auto floor = [&](const char* name, TMillionFloor which) {
            auto* registered = sqlite ? benchmark::RegisterBenchmark((prefix + name).c_str(), MillionFloor, backend, which)
                               : which == TMillionFloor::FirstScreen
                                   ? benchmark::RegisterBenchmark((prefix + name).c_str(), MillionFloorPostgres, backend)
                                   : benchmark::RegisterBenchmark((prefix + name).c_str(), MillionSummaryFloorPostgres,
                                                                  backend, which);
            registered->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        };
        benchmark::RegisterBenchmark((prefix + "MillionSummary").c_str(), MillionSummary, backend)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        floor("MillionSummaryFloor", TMillionFloor::Summary);
        floor("MillionSummaryBound", TMillionFloor::SummaryBound);
        benchmark::RegisterBenchmark((prefix + "MillionDetail").c_str(), MillionFirstScreen, backend)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        floor("MillionDetailFirst50", TMillionFloor::FirstScreen);
    }
    RegisterStoreBenchmarks(backend->Name, backend->WideConnection, backend->MillionConnection);
    benchmark::RegisterBenchmark((prefix + "Confirm1000Ticked").c_str(), ConfirmTicked, backend)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    const struct {
        const char* Name;
        TConfirmCase Case;
    } confirms[] = {{"Detail1000", {"rbtnDetail", 1000, ""}},
                    {"DetailAll", {"rbtnDetail", 0, ""}},
                    {"SummaryAll", {"rbtnSum", 0, ""}}};
    for (const auto& c : confirms) {
        TConfirmCase window = c.Case, floor = c.Case;
        window.Figure = prefix + "Confirm" + c.Name;
        floor.Figure = prefix + "FloorConfirm" + c.Name;
        benchmark::RegisterBenchmark(window.Figure.c_str(), WindowConfirm, backend, window)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(floor.Figure.c_str(), DirectConfirm, backend, floor)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString pg = qEnvironmentVariable("BUDGET_TEST_PG");
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--pg" && i + 1 < argc)
            pg = QString::fromLocal8Bit(argv[++i]);
        else if (std::string(argv[i]) == "--million" && i + 1 < argc)
            MillionSource = QString::fromLocal8Bit(argv[++i]);
        else if (std::string(argv[i]) == "--rows" && i + 1 < argc)
            BenchSize.BudgetRows = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());

    QTemporaryDir dir;
    TBackend sqlite, postgres;
    if (!PrepareSqlite(sqlite, dir))
        return 1;
    Register(&sqlite);
    if (!pg.isEmpty()) {
        if (!PreparePostgres(postgres, pg))
            return 1;
        Register(&postgres);
    } else {
        std::fprintf(stderr, "bench_window: no PostgreSQL server (--pg or BUDGET_TEST_PG); SQLite only\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigures();
    for (const TBackend* backend : {&sqlite, &postgres}) {
        const TFigures& f = backend->Figures;
        if (backend->Name.empty())
            continue;
        std::printf("\n%s, best times, each beside its floor from this run:\n", backend->Name.c_str());
        auto line = [](const std::string& name, double ms, double floor) {
            if (ms > 0 && floor > 0)
                std::printf("%s: %.1f ms, floor %.1f ms, ratio %.2f\n", name.c_str(), ms, floor, ms / floor);
        };
        line("open", f.Open, f.OpenSmall);
        line("grid fill 100000x33", f.Detail, f.DetailAlone);
        line("ticks 10000 on 100000 rows", f.Ticks, f.TicksSmall);
        line("summary list 1000000", f.Summary, f.SummaryFloor);
        if (f.Summary > 0 && f.SummaryBound > 0)
            std::printf("  (lower bound, grouped over BusiBudget: %.1f ms, ratio %.2f)\n", f.SummaryBound,
                        f.Summary / f.SummaryBound);
        line("detail first screen 1000000", f.FirstScreen, f.FirstScreenFloor);
        line("history read 1000000", f.History, f.HistoryFloor);
        PrintStoreFigures(backend->Name);
        if (f.MillionRows > 0)
            std::printf("  (the 1000000 figures list %d budget rows; the grid fill %d rows; the open is on %d units "
                        "beside %d)\n",
                        f.MillionRows, f.DetailRows, BenchSize.Units, SmallSize.Units);
    }
    return 0;
}
