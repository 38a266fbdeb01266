// Fills the 33-column detail layout of the budget grid through the grid
// manager from a table of 100,000 rows (--rows N for another count), on SQLite
// and, given --pg CONNSTR or BUDGET_TEST_PG (ADO form, from scripts/pg-cluster),
// on PostgreSQL. The floor of each is a raw loop of the driver's C library
// (sqlite3_step, libpq) that copies every value of the same query as text; on
// SQLite a plain forward-only QSqlQuery loop runs too. Prints the best times,
// their ratios one on each line, the heap (operator new) the filled grid holds
// per cell once the cursor is gone and the most the fill held at any moment,
// and the time to show the last data row.

#include "controls/gunNextGridManager.h"
#include "forms/BudgetLayout.h"
#include "data/untDataBase.h"
#include "platform/db/ConnectionString.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "plugin/PlugInState.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// The C++ heap of the process, now and at its peak since ResetHeapPeak.
namespace {
// Atomic because any thread may allocate. Their constant initialisation also makes them ready for
// allocations made by static constructors.
std::atomic<long long> HeapNow{0}, HeapPeak{0};

// Counts the usable size of the block, not the size asked for. Uncounted can read the same figure
// back from the pointer alone, so additions and subtractions balance. malloc(0) may return null,
// hence the minimum of 1: null then means failure and nothing else.
void* Counted(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    const long long now = HeapNow += static_cast<long long>(malloc_usable_size(block));
    long long peak = HeapPeak.load(std::memory_order_relaxed);
    // Raises the peak without a lock. When another thread changes HeapPeak first, the exchange
    // fails and reloads peak, and the loop ends as soon as the stored peak is at least now.
    while (now > peak && !HeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block;
}

void Uncounted(void* block) noexcept
{
    if (!block)
        return;
    // The size has to be read before the block is freed.
    HeapNow -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

// Starts the peak at the present level, so that a later HeapPeak minus the level at the reset is
// the extra memory held at the worst moment.
void ResetHeapPeak()
{
    HeapPeak = HeapNow.load();
}
} // namespace

// These replace the global operators for the whole program, so all the forms must go through the
// same pair of functions. The sized deletes ignore their size because the allocator knows it.
// Memory that C code takes directly from malloc is not counted.
void* operator new(size_t size) { return Counted(size); }
void* operator new[](size_t size) { return Counted(size); }
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
void operator delete(void* block, size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, size_t) noexcept { Uncounted(block); }

// PubVariables points into a TModuleHost and is set only while one is alive.
TPlugInContext* PlugInContext = nullptr;
TPubVariables* PubVariables = nullptr;
TPlugInRecord* PlugInRecord = nullptr;

namespace {

// --rows changes this in main before the tables are created; the loaders and the check in GridFill
// rely on it staying fixed afterwards.
int Rows = 100000;

// Taken from the layout, and used by the raw loops as the number of result columns to read.
// SelectList must return at least that many.
const int Columns = static_cast<int>(DetailLayout(true).Definitions().size());

// Stops right after LIKE so that each user can add its own marker: :prefix for the grid manager, ?
// for SQLite and $1 for libpq.
const char* const SelectList =
    "SELECT 0 AS chk, '' AS NumId, budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, ipid, ipname, "
    "pid, pname, bkid, bkname, ekid, ekname, inputdate, btype, filename, vid, duemoney, budgmoney, balamoney, "
    "burid, burname, secret, issecret, child, btypechild FROM budget WHERE eid LIKE ";
const char* const OrderBy = " ORDER BY eid, bid, mid, ipid, pid";
const std::string DetailSql = std::string(SelectList) + ":prefix" + OrderBy;

// The columns of the budget table, in this order.
const char* const TableColumns =
    "budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, bkid, bkname, ipid, ipname, pid, pname, ekid, "
    "ekname, filename, vid, budgmoney, duemoney, balamoney, inputdate, burid, burname, issecret, secret, btype, "
    "child, btypechild";

// One budget row of realistic shape: Chinese names, codes, amounts, a date;
// every value as text.
std::vector<std::string> RowValues(int i)
{
    // The values come back in the order of TableColumns, 31 of them, and both loaders rely on that
    // position. They depend on i alone, so SQLite and PostgreSQL receive the same rows.
    const char* units[] = {"南京市财政局", "江苏省教育厅直属第一中学", "苏州市人民医院", "无锡市交通运输局"};
    const char* subjects[] = {"一般公共服务支出", "教育支出", "卫生健康支出", "交通运输支出"};
    const char* items[] = {"办公设备购置项目", "基础设施维修改造", "人员经费", "信息化建设专项资金"};
    // u picks one of 997 units and k one of four names. For i = 1000, u is 3 and k is 0, giving
    // eid 320000003, ecode 123200000000023757, iid 2024001000 and the date 2024-05-21. Every eid
    // starts with 320, so the pattern 320% used by the queries selects the whole table.
    int u = i % 997, k = i % 4;
    char eid[16], ecode[32], iid[16], file[48], date[16], money[3][32];
    std::snprintf(eid, sizeof eid, "320%03d%03d", u / 100, u % 100);
    std::snprintf(ecode, sizeof ecode, "12320000%010d", u * 7919);
    std::snprintf(iid, sizeof iid, "2024%06d", i % 5000);
    std::snprintf(file, sizeof file, "苏财预〔2024〕%d号", i % 300);
    std::snprintf(date, sizeof date, "2024-%02d-%02d", i % 12 + 1, i % 28 + 1);
    // For i = 1000 the budget is 14370.00, the due amount 11496.00 and the balance 2874.00.
    const double budg = (i % 100000) * 13.37 + 1000, due = budg * 0.8;
    std::snprintf(money[0], sizeof money[0], "%.2f", budg);
    std::snprintf(money[1], sizeof money[1], "%.2f", due);
    std::snprintf(money[2], sizeof money[2], "%.2f", budg - due);
    return {std::to_string(i), eid, ecode, units[k], std::to_string(k + 1), "一般公共预算资金",
            std::to_string(201 + k) + std::to_string(i % 90 + 10), subjects[k], iid, items[k], "21", "年初预算",
            std::to_string(k), "基本支出", "1", "直接支付", std::to_string(30100 + k), "工资福利支出", file,
            "v" + std::to_string(i % 10), money[0], money[1], money[2], date, "0101", "预算处", "0", "公开", "1",
            "年初预算", "1"};
}

// Ends the process, so callers carry on without handling a failure themselves.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_grid_fill: %s\n", what.c_str());
    std::exit(1);
}

// OK is the success of ordinary calls, DONE and ROW that of sqlite3_step, so one check serves
// both.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        Fail(std::string("sqlite: ") + sqlite3_errmsg(db));
}

void CreateSqliteTable(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db);
    // The BEGIN at the end leaves a transaction open for all the inserts up to the COMMIT below.
    // Without it each insert would be a transaction of its own, with its own write to disk.
    Check(sqlite3_exec(db,
                       "CREATE TABLE budget (budgid INTEGER, eid TEXT, ecode TEXT, ename TEXT, mid TEXT, "
                       "mname TEXT, bid TEXT, bname TEXT, iid TEXT, iname TEXT, bkid TEXT, bkname TEXT, ipid TEXT, "
                       "ipname TEXT, pid TEXT, pname TEXT, ekid TEXT, ekname TEXT, filename TEXT, vid TEXT, "
                       "budgmoney REAL, duemoney REAL, balamoney REAL, inputdate TEXT, burid TEXT, burname TEXT, "
                       "issecret TEXT, secret TEXT, btype TEXT, child TEXT, btypechild TEXT);"
                       "BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    std::string sql = std::string("INSERT INTO budget (") + TableColumns + ") VALUES (?";
    // One marker is already in the text, and the loop adds 30 for the 31 columns.
    for (int v = 1; v < 31; ++v)
        sql += ", ?";
    Check(sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &insert, nullptr), db);
    for (int i = 1; i <= Rows; ++i) {
        const std::vector<std::string> values = RowValues(i);
        sqlite3_bind_int(insert, 1, i);
        // Positions 20 to 22 are the three amounts, bound as numbers to suit their REAL columns.
        // Parameter numbers start at 1, so value v goes to v + 1; value 0, the id, was bound above
        // as an integer.
        for (int v = 1; v < 31; ++v)
            if (v >= 20 && v <= 22)
                sqlite3_bind_double(insert, v + 1, std::stod(values[static_cast<size_t>(v)]));
            else
                sqlite3_bind_text(insert, v + 1, values[static_cast<size_t>(v)].c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db);
        // A stepped statement must be reset before it can be bound and run again. Old bindings
        // survive the reset, but each row overwrites all of them.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// libpq connection keywords from an ADO connection string.
std::string PgKeywords(const std::string& ado, const std::string& database)
{
    TConnectionProperties written = TConnectionProperties::Parse(ado);
    // Inside a quoted libpq value a quote or backslash needs a backslash before it: a'b\c becomes
    // 'a\'b\\c'. The quotes also allow blanks in a value.
    auto quoted = [](const std::string& value) {
        std::string text = "'";
        for (char c : value)
            text += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        return text + "'";
    };
    // A non-empty database argument takes the place of the catalog named in the ADO string.
    return "host=" + quoted(written.Value("Data Source")) + " port=" + quoted(written.Value("Port")) +
           " dbname=" + quoted(database.empty() ? written.Value("Initial Catalog") : database) +
           " user=" + quoted(written.Value("User ID")) + " password=" + quoted(written.Value("Password"));
}

// The caller owns the connection and closes it with PQfinish.
PGconn* PgConnect(const std::string& keywords)
{
    PGconn* connection = PQconnectdb(keywords.c_str());
    if (PQstatus(connection) != CONNECTION_OK)
        Fail(std::string("postgres: ") + PQerrorMessage(connection));
    return connection;
}

void PgExec(PGconn* connection, const std::string& sql)
{
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // The result can go before the error is reported, because the message below is read from the
    // connection.
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(std::string("postgres: ") + PQerrorMessage(connection));
}

// A fresh database budget_gridbench with the budget table; the ADO string of it.
std::string CreatePgTable(const std::string& ado)
{
    // Connects to the catalog the caller named, since PostgreSQL cannot drop the database a
    // session is connected to. DROP and CREATE DATABASE are also refused inside a transaction
    // block, so each is sent as its own command. FORCE ends sessions still open on the old copy.
    PGconn* admin = PgConnect(PgKeywords(ado, ""));
    PgExec(admin, "DROP DATABASE IF EXISTS budget_gridbench WITH (FORCE)");
    PgExec(admin, "CREATE DATABASE budget_gridbench");
    PQfinish(admin);
    PGconn* db = PgConnect(PgKeywords(ado, "budget_gridbench"));
    PgExec(db, "CREATE TABLE budget (budgid integer, eid varchar(30), ecode varchar(18), ename varchar(100), "
               "mid varchar(10), mname varchar(60), bid varchar(10), bname varchar(60), iid varchar(10), "
               "iname varchar(100), bkid varchar(10), bkname varchar(60), ipid varchar(10), ipname varchar(60), "
               "pid varchar(10), pname varchar(60), ekid varchar(10), ekname varchar(60), filename varchar(60), "
               "vid varchar(30), budgmoney numeric(18,2), duemoney numeric(18,2), balamoney numeric(18,2), "
               "inputdate date, burid varchar(10), burname varchar(60), issecret varchar(1), secret varchar(10), "
               "btype varchar(1), child varchar(20), btypechild varchar(1))");
    // COPY loads the rows as one stream, far faster than single inserts. PGRES_COPY_IN says the
    // server is now waiting for data.
    PGresult* copy = PQexec(db, (std::string("COPY budget (") + TableColumns + ") FROM STDIN").c_str());
    if (PQresultStatus(copy) != PGRES_COPY_IN)
        Fail(std::string("postgres: ") + PQerrorMessage(db));
    PQclear(copy);
    std::string line;
    for (int i = 1; i <= Rows; ++i) {
        line.clear();
        // COPY's text format separates values by tabs and ends rows with a newline. The first
        // value is the row number and never empty, so an empty line reliably marks the place that
        // takes no tab. No value from RowValues holds a tab, newline or backslash, so none needs
        // escaping.
        for (const std::string& value : RowValues(i))
            line += (line.empty() ? "" : "\t") + value;
        line += '\n';
        if (PQputCopyData(db, line.data(), static_cast<int>(line.size())) != 1)
            Fail(std::string("postgres: ") + PQerrorMessage(db));
    }
    PQputCopyEnd(db, nullptr);
    // The outcome of the COPY arrives only after the end marker. Results must be read until null
    // before the connection accepts another command.
    while (PGresult* result = PQgetResult(db)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            Fail(std::string("postgres: ") + PQerrorMessage(db));
        PQclear(result);
    }
    // Gives the planner statistics on the new rows, so that the timed query is not planned blind.
    PgExec(db, "ANALYZE budget");
    PQfinish(db);
    std::string text = ado;
    // Replaces the text from the key up to the next semicolon or the end: \"Initial
    // Catalog=postgres;Port=5432\" becomes \"Initial Catalog=budget_gridbench;Port=5432\". The key
    // must appear in exactly this spelling; if it is not found, replace throws std::out_of_range.
    const size_t at = text.find("Initial Catalog=");
    const size_t end = text.find(';', at);
    return text.replace(at, end == std::string::npos ? std::string::npos : end - at,
                        "Initial Catalog=budget_gridbench");
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The three times keep the best iteration, whereas the memory and scroll figures are those of the
// last one. A time of 0 means not measured.
struct TFigures {
    double Fill = 0, Raw = 0, QSql = 0; // best seconds
    double BytesPerCell = 0, PeakBytesPerCell = 0;
    double ScrollMs = 0;
};

// Registered benchmarks keep a pointer to this and write into Figures, so it must outlive the run;
// main holds both backends for that reason.
struct TBackend {
    std::string Name;
    std::string ConnectionString; // ADO form, for the "Def" connection
    std::string RawName;          // the floor's loop
    TFigures Figures;
};

// Zero counts as empty, so the first measurement is always taken: 1.2, 0.9 and 1.0 leave 0.9.
void Best(double& slot, double seconds)
{
    if (slot == 0 || seconds < slot)
        slot = seconds;
}

// The host of the module: application, screen and the "Def" connection.
class TModuleHost {
public:
    // Publishes the objects through the globals Application, Screen and PubVariables. Only one
    // host should exist at a time, as a second would overwrite them.
    TModuleHost(const std::filesystem::path& dir, const std::string& connectionString)
    {
        FApplication.reset(Create<TApplication>(nullptr));
        FApplication->SetExeName((dir / "budget-host").string());
        FScreen.reset(Create<TScreen>(nullptr));
        Application = FApplication.get();
        Screen = FScreen.get();
        FDbManager.reset(Create<TDbManager>(nullptr));
        FDbManager->ConnectionString = connectionString;
        FPub.DbManager = FDbManager.get();
        FPub.SysParam = &FSysParam;
        PubVariables = &FPub;
    }
    ~TModuleHost()
    {
        // PubVariables is cleared before the manager it leads to is freed. The screen and
        // application objects go after this body, as members in reverse order, when no global
        // points to them any more.
        PubVariables = nullptr;
        FDbManager.reset();
        Screen = nullptr;
        Application = nullptr;
    }

private:
    std::unique_ptr<TApplication, TFree> FApplication;
    std::unique_ptr<TScreen, TFree> FScreen;
    std::unique_ptr<TDbManager, TFree> FDbManager;
    TSysParam FSysParam{};
    TPubVariables FPub{};
};

std::filesystem::path Dir;

void GridFill(benchmark::State& state, TBackend* backend)
{
    // One host serves all iterations and is set up outside the timed span; the grid and its
    // manager are new each time.
    TModuleHost host(Dir, backend->ConnectionString);
    TFigures& figures = backend->Figures;
    for (auto _ : state) {
        std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
        grid->Widget()->resize(1000, 600);
        grid->Widget()->show();
        TNextGridManager manager(DetailLayout(true).Definitions(), "ngdBudget");
        manager.BuildColumns(grid.get());
        // Lets the events of showing and laying out the widget run first, so that their time and
        // memory do not count towards the fill.
        QApplication::processEvents();
        // The baseline is taken with the columns already built, so the later differences cover
        // only what filling adds.
        const long long heap = HeapNow.load();
        ResetHeapPeak();
        auto start = std::chrono::steady_clock::now();
        manager.FillGrid(grid.get(), DetailSql, {{"prefix", "320%"}}, true, false, true);
        double seconds = Seconds(start);
        // The time was read right after FillGrid returned; the statistics below do not add to it.
        state.SetIterationTime(seconds);
        Best(figures.Fill, seconds);
        // The totals row counts too: with the default table, 100,001 rows by 33 columns make
        // 3,300,033 cells.
        const double cells = double(grid->RowCount()) * Columns;
        figures.BytesPerCell = double(HeapNow.load() - heap) / cells;
        figures.PeakBytesPerCell = double(HeapPeak.load() - heap) / cells;
        // One row beyond the data is expected, for the totals. A short fill would make the time
        // meaningless, so the benchmark stops with an error.
        if (grid->RowCount() != Rows + 1) {
            state.SkipWithError("the grid does not hold every row");
            return;
        }
        // Pending work left by the fill is done before the clock starts for the scroll.
        QApplication::processEvents();
        start = std::chrono::steady_clock::now();
        // Of 100,001 rows with one footer row, this picks index 99,999.
        grid->ScrollToRow(grid->RowCount() - 1 - grid->FooterRows()); // the totals row is always in sight
        // repaint draws at once, where update would only queue the drawing, so the paint falls
        // inside the measured time.
        grid->Widget()->repaint();
        QApplication::processEvents();
        figures.ScrollMs = Seconds(start) * 1000;
        grid->Widget()->hide();
    }
    state.counters["bytes_per_cell"] = figures.BytesPerCell;
    state.counters["peak_bytes_per_cell"] = figures.PeakBytesPerCell;
}

void QSqlQueryLoop(benchmark::State& state, TBackend* backend)
{
    // A named connection of its own, opened outside the timed loop, so that preparing and reading
    // are measured but connecting is not.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(QString::fromStdString((Dir / "budget.db").string()));
    db.open();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        QSqlQuery query(db);
        // Spares Qt from caching rows for moving backwards, which would add cost this loop does
        // not need. It has to be set before the query runs.
        query.setForwardOnly(true);
        query.prepare(QString::fromStdString(std::string(SelectList) + "?" + OrderBy));
        query.addBindValue(QStringLiteral("320%"));
        query.exec();
        // A single row buffer is overwritten again and again: values are fetched and copied, but
        // the table is not kept in memory.
        std::vector<QVariant> row(static_cast<size_t>(Columns));
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < Columns; ++i)
                row[static_cast<size_t>(i)] = query.value(i);
            ++rows;
        }
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(backend->Figures.QSql, seconds);
        // Keeps the optimiser from treating the count as unused.
        benchmark::DoNotOptimize(rows);
    }
    db.close();
}

void RawSqliteLoop(benchmark::State& state, TBackend* backend)
{
    sqlite3* db = nullptr;
    // Only reads the table built earlier. Opening stays outside the timing; preparing and
    // finalizing the statement are inside, once per iteration.
    Check(sqlite3_open_v2((Dir / "budget.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    const std::string sql = std::string(SelectList) + "?" + OrderBy;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
        // A string literal lives as long as the program, so SQLITE_STATIC can spare the copy.
        sqlite3_bind_text(statement, 1, "320%", -1, SQLITE_STATIC);
        std::vector<std::string> row(static_cast<size_t>(Columns));
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < Columns; ++i) {
                // The text is fetched before its length, since fetching may convert a number to
                // text and the byte count must describe the converted form. NULL gives a null
                // pointer and length 0, which becomes an empty string.
                const unsigned char* text = sqlite3_column_text(statement, i);
                row[static_cast<size_t>(i)].assign(text ? reinterpret_cast<const char*>(text) : "",
                                                   static_cast<size_t>(sqlite3_column_bytes(statement, i)));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(backend->Figures.Raw, seconds);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}

void RawPgLoop(benchmark::State& state, TBackend* backend)
{
    // The backend's string already names the benchmark database, so no other is passed.
    PGconn* db = PgConnect(PgKeywords(backend->ConnectionString, ""));
    const std::string sql = std::string(SelectList) + "$1" + OrderBy;
    const char* prefix = "320%";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Returns after the complete result has reached client memory, so this floor includes the
        // transfer, and the row count is known before the first value is copied.
        PGresult* result = PQexecParams(db, sql.c_str(), 1, nullptr, &prefix, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            Fail(std::string("postgres: ") + PQerrorMessage(db));
        std::vector<std::string> row(static_cast<size_t>(Columns));
        const int rows = PQntuples(result);
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < Columns; ++i)
                row[static_cast<size_t>(i)].assign(PQgetvalue(result, r, i),
                                                   static_cast<size_t>(PQgetlength(result, r, i)));
        PQclear(result);
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(backend->Figures.Raw, seconds);
        benchmark::DoNotOptimize(rows);
    }
    PQfinish(db);
}

// The prefix makes names such as SQLite/GridFill, which can be picked with --benchmark_filter.
// Three iterations are fixed here, and the heading in Print says \"best of 3\", so the two must
// change together.
void Register(TBackend* backend, void (*raw)(benchmark::State&, TBackend*), bool qsql)
{
    const std::string prefix = backend->Name + "/";
    benchmark::RegisterBenchmark((prefix + "RawLoop").c_str(), raw, backend)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    if (qsql)
        benchmark::RegisterBenchmark((prefix + "QSqlQueryLoop").c_str(), QSqlQueryLoop, backend)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark((prefix + "GridFill").c_str(), GridFill, backend)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void Print(const TBackend& backend)
{
    const TFigures& f = backend.Figures;
    std::printf("\n%s, %d rows x %d columns, best of 3:\n", backend.Name.c_str(), Rows, Columns);
    std::printf("  %-22s %8.3f s\n", backend.RawName.c_str(), f.Raw);
    // Lines for a loop that did not run are left out; PostgreSQL has no QSqlQuery figure.
    if (f.QSql > 0)
        std::printf("  %-22s %8.3f s\n", "plain QSqlQuery loop", f.QSql);
    std::printf("  %-22s %8.3f s\n", "grid fill (manager)", f.Fill);
    // Skipped when the raw loop was filtered out, since its zero would be the divisor.
    if (f.Raw > 0)
        std::printf("  fill / raw %.2f\n", f.Fill / f.Raw);
    if (f.QSql > 0) {
        std::printf("  fill / QSqlQuery %.2f\n", f.Fill / f.QSql);
        std::printf("  QSqlQuery / raw %.2f\n", f.QSql / f.Raw);
    }
    std::printf("  grid heap per cell after the fill (cursor closed): %.1f bytes\n", f.BytesPerCell);
    std::printf("  grid heap per cell at the fill's peak: %.1f bytes\n", f.PeakBytesPerCell);
    std::printf("  scrolling to the last data row and painting it: %.1f ms\n", f.ScrollMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The environment gives the default and --pg overrides it.
    std::string pg = qEnvironmentVariable("BUDGET_TEST_PG").toStdString();
    // Collects what is not an option of this program, for Qt and the benchmark library. An option
    // that stands last without a value is passed on as well.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pg" && i + 1 < argc)
            pg = argv[++i];
        else if (arg == "--rows" && i + 1 < argc)
            Rows = std::stoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    // QApplication keeps a reference to the count and the array, so both must live as long as app.
    // It removes the options it knows, and the benchmark library then parses the remainder.
    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());

    // The process id keeps runs at the same time in separate directories.
    Dir = std::filesystem::temp_directory_path() / ("budget-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    // Comes after the options are read, because the table is sized by Rows.
    CreateSqliteTable(Dir / "budget.db");
    TBackend sqlite{"SQLite", "Provider=SQLite;Data Source=" + (Dir / "budget.db").string(),
                    "raw sqlite3_step loop", {}};
    Register(&sqlite, RawSqliteLoop, true);
    // Declared outside the branch because the registered benchmarks and Print use it later. Its
    // connection string stays empty unless a server was given.
    TBackend postgres{"PostgreSQL", "", "raw libpq loop", {}};
    if (!pg.empty()) {
        postgres.ConnectionString = CreatePgTable(pg);
        Register(&postgres, RawPgLoop, false);
    } else {
        std::fprintf(stderr, "bench_grid_fill: no PostgreSQL server (--pg or BUDGET_TEST_PG); SQLite only\n");
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Print(sqlite);
    if (!pg.empty())
        Print(postgres);
    // By now the benchmarks have closed their connections to the database file in here.
    std::filesystem::remove_all(Dir);
    return 0;
}
