// The budget window at scale, through the host and the real plug-in library,
// driven by script steps as budget-host --script runs them: opening the window
// (tree built, first list filled), a detail and a summary refresh of the top
// node's list, and confirming 1,000 ticked detail rows. Generated data of
// 10,000 units and 100,000 budget rows, on SQLite and, given --pg CONNSTR or
// BUDGET_TEST_PG (ADO form, from scripts/pg-cluster), on PostgreSQL.

#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "host/ComponentLookup.h"
#include "host/Host.h"
#include "host/HostFrame.h"
#include "host/ScriptPresenter.h"
#include "host/ScriptRunner.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const DemoSize BenchSize{10000, 100000, 1};
constexpr int TickedRows = 1000;

struct TBackend {
    std::string Name;
    std::string HostConnection; // ADO form, for the host
    QString Driver;             // for resetting rows beside the host
    PgConnectionParams Pg;
    QString SqlitePath;
};

// The host with the budget window, and the script runner that drives it.
class TBenchHost {
public:
    explicit TBenchHost(const TBackend& backend) : FBackend(backend)
    {
        THostOptions options;
        options.UnitCode = "320001";
        options.DeptClass = "1";
        options.Office = "06";
        options.Year = 2025;
        options.ConnectionString = backend.HostConnection;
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

void OpenWindow(benchmark::State& state, const TBackend* backend)
{
    TBenchHost host(*backend);
    int rows = 0;
    for (auto _ : state) {
        if (!host.Step(state, "open TbfrmBudgetConfirm"))
            return;
        state.PauseTiming();
        rows = host.Grid() ? host.Grid()->RowCount() : 0;
        const bool closed = host.Step(state, "close");
        state.ResumeTiming();
        if (!closed)
            return;
    }
    state.counters["grid rows"] = rows;
}

// A refresh of the top node's list (every unit of the user's region) in one layout.
void Refresh(benchmark::State& state, const TBackend* backend, const char* layout, const char* other)
{
    TBenchHost host(*backend);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top"))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        const bool switched = host.Step(state, std::string("click ") + other);
        state.ResumeTiming();
        if (!switched || !host.Step(state, std::string("click ") + layout))
            return;
    }
    state.counters["grid rows"] = host.Grid() ? host.Grid()->RowCount() : 0;
}

void ConfirmTicked(benchmark::State& state, const TBackend* backend)
{
    TBenchHost host(*backend);
    if (!host.Step(state, "open TbfrmBudgetConfirm") || !host.Step(state, "select-node top") ||
        !host.Step(state, "click rbtnDetail"))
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
        if (!host.Step(state, "click tbtnConfirm"))
            return;
        state.PauseTiming();
        listed = host.Grid()->RowCount();
        QString error;
        if (!host.Unconfirm(ids, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        // Lists the restored rows again.
        const bool relisted = host.Step(state, "click rbtnOK") && host.Step(state, "click rbtnNO");
        state.ResumeTiming();
        if (!relisted)
            return;
    }
    state.counters["grid rows after"] = listed;
}

bool Generate(ScopedConnection& connection, const std::string& where)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!CreateDemoDatabase(connection.Db(), BenchSize, &error)) {
        std::fprintf(stderr, "bench_window: cannot create the data on %s: %s\n", where.c_str(),
                     error.toStdString().c_str());
        return false;
    }
    std::fprintf(stderr, "bench_window: %d units and %d budget rows generated on %s in %.1f s\n", BenchSize.Units,
                 BenchSize.BudgetRows, where.c_str(), timer.elapsed() / 1000.0);
    return true;
}

bool PrepareSqlite(TBackend& backend, const QTemporaryDir& dir)
{
    backend.Name = "SQLite";
    backend.Driver = QStringLiteral("QSQLITE");
    backend.SqlitePath = dir.filePath(QStringLiteral("bench.db"));
    backend.HostConnection = "Provider=SQLite;Data Source=" + backend.SqlitePath.toStdString();
    ScopedConnection connection(backend.Driver);
    QString error;
    if (!connection.OpenSqlite(backend.SqlitePath, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    return Generate(connection, "SQLite");
}

// A fresh database budget_bench on the server of the connection string.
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
    {
        ScopedConnection connection(backend.Driver);
        if (!connection.OpenPostgres(admin, &error)) {
            std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
            return false;
        }
        QSqlQuery query(connection.Db());
        if (!query.exec(QStringLiteral("drop database if exists budget_bench with (force)")) ||
            !query.exec(QStringLiteral("create database budget_bench"))) {
            std::fprintf(stderr, "bench_window: %s\n", query.lastError().text().toStdString().c_str());
            return false;
        }
    }
    backend.Pg = admin;
    backend.Pg.Database = QStringLiteral("budget_bench");
    QString text = server;
    text.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")), QStringLiteral("Initial Catalog=budget_bench"));
    backend.HostConnection = text.toStdString();
    ScopedConnection connection(backend.Driver);
    if (!connection.OpenPostgres(backend.Pg, &error)) {
        std::fprintf(stderr, "bench_window: %s\n", error.toStdString().c_str());
        return false;
    }
    return Generate(connection, "PostgreSQL");
}

void Register(const TBackend* backend)
{
    const std::string prefix = backend->Name + "/";
    benchmark::RegisterBenchmark((prefix + "OpenWindow").c_str(), OpenWindow, backend)
        ->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "DetailRefresh").c_str(), Refresh, backend, "rbtnDetail", "rbtnSum")
        ->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "SummaryRefresh").c_str(), Refresh, backend, "rbtnSum", "rbtnDetail")
        ->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark((prefix + "Confirm1000Ticked").c_str(), ConfirmTicked, backend)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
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
    return 0;
}
