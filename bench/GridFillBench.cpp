// Fills the 33-column detail layout of the budget grid from a SQLite table of
// 100,000 rows through the grid manager, and reads the same query with a plain
// forward-only QSqlQuery loop and with a raw sqlite3_step loop that copies every
// value as text. Prints the three times (and the query open alone), their
// ratios, the heap the filled grid holds per cell once the query is released,
// and the time to show the last row.

#include "controls/gunNextGridManager.h"
#include "forms/BudgetColumns.h"
#include "data/untDataBase.h"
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
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

TPlugInContext* PlugInContext = nullptr;
TPubVariables* PubVariables = nullptr;
TPlugInRecord* PlugInRecord = nullptr;

namespace {

constexpr int Rows = 100000;

const int Columns = static_cast<int>(DetailColumns(true).size());

const char* const DetailSql =
    "SELECT 0 AS chk, '' AS NumId, budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, ipid, ipname, "
    "pid, pname, bkid, bkname, ekid, ekname, inputdate, btype, filename, vid, duemoney, budgmoney, balamoney, "
    "burid, burname, secret, issecret, child, btypechild FROM budget WHERE eid LIKE :prefix "
    "ORDER BY eid, bid, mid, ipid, pid";
// The same statement for the loops that bind positionally.
const char* const DetailSqlPositional =
    "SELECT 0 AS chk, '' AS NumId, budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, ipid, ipname, "
    "pid, pname, bkid, bkname, ekid, ekname, inputdate, btype, filename, vid, duemoney, budgmoney, balamoney, "
    "burid, burname, secret, issecret, child, btypechild FROM budget WHERE eid LIKE ? "
    "ORDER BY eid, bid, mid, ipid, pid";

std::filesystem::path DbPath;

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A budget table of realistic shape: Chinese names, codes, amounts, dates.
void CreateTable()
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(DbPath.c_str(), &db), db);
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
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO budget VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                             "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)",
                             -1, &insert, nullptr),
          db);
    const char* units[] = {"南京市财政局", "江苏省教育厅直属第一中学", "苏州市人民医院", "无锡市交通运输局"};
    const char* subjects[] = {"一般公共服务支出", "教育支出", "卫生健康支出", "交通运输支出"};
    const char* items[] = {"办公设备购置项目", "基础设施维修改造", "人员经费", "信息化建设专项资金"};
    for (int i = 1; i <= Rows; ++i) {
        int u = i % 997, k = i % 4;
        char eid[16], ecode[32], iid[16], file[48], date[16];
        std::snprintf(eid, sizeof eid, "320%03d%03d", u / 100, u % 100);
        std::snprintf(ecode, sizeof ecode, "12320000%010d", u * 7919);
        std::snprintf(iid, sizeof iid, "2024%06d", i % 5000);
        std::snprintf(file, sizeof file, "苏财预〔2024〕%d号", i % 300);
        std::snprintf(date, sizeof date, "2024-%02d-%02d", i % 12 + 1, i % 28 + 1);
        double budg = (i % 100000) * 13.37 + 1000, due = budg * 0.8;
        std::string subject = std::to_string(201 + k) + std::to_string(i % 90 + 10);
        const std::string values[] = {
            eid, ecode, units[k], std::to_string(k + 1), "一般公共预算资金", subject, subjects[k], iid, items[k],
            "21", "年初预算", std::to_string(k), "基本支出", "1", "直接支付", std::to_string(30100 + k), "工资福利支出",
            file, "v" + std::to_string(i % 10)};
        sqlite3_bind_int(insert, 1, i);
        for (int v = 0; v < 19; ++v)
            sqlite3_bind_text(insert, v + 2, values[v].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 21, budg);
        sqlite3_bind_double(insert, 22, due);
        sqlite3_bind_double(insert, 23, budg - due);
        sqlite3_bind_text(insert, 24, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 25, "0101", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 26, "预算处", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 27, "0", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 28, "公开", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 29, "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 30, "年初预算", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 31, "1", -1, SQLITE_STATIC);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}


double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct TFigures {
    double Fill = 0, Open = 0, QSql = 0, Raw = 0; // best seconds
    double BytesPerCell = 0;
    double ScrollMs = 0;
} Figures;

// Heap in use, the large blocks malloc maps on their own included.
size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Best(double& slot, double seconds)
{
    if (slot == 0 || seconds < slot)
        slot = seconds;
}

void BM_GridFill(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
        grid->Widget()->resize(1000, 600);
        grid->Widget()->show();
        TNextGridManager manager(DetailColumns(true), "ngdBudget");
        manager.BuildColumns(grid.get());
        QApplication::processEvents();
        size_t before = HeapInUse();
        auto start = std::chrono::steady_clock::now();
        manager.FillGrid(grid.get(), DetailSql, {{"prefix", "320%"}}, true, false, true);
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(Figures.Fill, seconds);
        Figures.BytesPerCell = double(HeapInUse() - before) / (double(grid->RowCount()) * Columns);
        if (grid->RowCount() != Rows + 1) {
            state.SkipWithError("the grid does not hold every row");
            return;
        }
        QApplication::processEvents();
        start = std::chrono::steady_clock::now();
        grid->ScrollToRow(grid->RowCount() - 1);
        grid->Widget()->repaint();
        QApplication::processEvents();
        Figures.ScrollMs = Seconds(start) * 1000;
        grid->Widget()->hide();
    }
    state.counters["bytes_per_cell"] = Figures.BytesPerCell;
    state.counters["scroll_ms"] = Figures.ScrollMs;
}

void BM_QSqlQueryLoop(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
    db.setDatabaseName(QString::fromStdString(DbPath.string()));
    db.open();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(DetailSqlPositional);
        query.addBindValue(QStringLiteral("320%"));
        query.exec();
        std::vector<QVariant> row(static_cast<size_t>(Columns));
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < Columns; ++i)
                row[static_cast<size_t>(i)] = query.value(i);
            ++rows;
        }
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(Figures.QSql, seconds);
        benchmark::DoNotOptimize(rows);
    }
    db.close();
}

void BM_RawSqliteLoop(benchmark::State& state)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(DbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(db, DetailSqlPositional, -1, &statement, nullptr), db);
        sqlite3_bind_text(statement, 1, "320%", -1, SQLITE_STATIC);
        std::vector<std::string> row(static_cast<size_t>(Columns));
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < Columns; ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row[static_cast<size_t>(i)].assign(text ? reinterpret_cast<const char*>(text) : "",
                                                   static_cast<size_t>(sqlite3_column_bytes(statement, i)));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(Figures.Raw, seconds);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}

// The query through the data layer alone: OpenDefSql buffers the whole result.
void BM_QueryOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        IPtr<IARQuery> query;
        if (!OpenDefSql(DetailSql, {{"prefix", "320%"}}, query)) {
            state.SkipWithError("the query does not open");
            return;
        }
        query = nullptr;
        double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        Best(Figures.Open, seconds);
    }
}

BENCHMARK(BM_QueryOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqliteLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QSqlQueryLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("budget-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    DbPath = dir / "budget.db";
    CreateTable();

    // The module's host: application (the layout file would sit beside its
    // executable; there is none), screen and the "Def" connection.
    std::unique_ptr<TApplication, TFree> application(Create<TApplication>(nullptr));
    application->SetExeName((dir / "budget-host").string());
    std::unique_ptr<TScreen, TFree> screen(Create<TScreen>(nullptr));
    Application = application.get();
    Screen = screen.get();
    std::unique_ptr<TDbManager, TFree> dbManager(Create<TDbManager>(nullptr));
    dbManager->ConnectionString = "Provider=SQLite;Data Source=" + DbPath.string();
    TSysParam sysParam{};
    TPubVariables pub{};
    pub.DbManager = dbManager.get();
    pub.SysParam = &sysParam;
    PubVariables = &pub;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d rows x %d columns, best of 3:\n", Rows, Columns);
    std::printf("  raw sqlite3_step loop  %8.3f s\n", Figures.Raw);
    std::printf("  plain QSqlQuery loop   %8.3f s\n", Figures.QSql);
    std::printf("  grid fill (manager)    %8.3f s\n", Figures.Fill);
    std::printf("  of which OpenDefSql    %8.3f s (the query opened and released alone)\n", Figures.Open);
    if (Figures.Raw > 0 && Figures.QSql > 0)
        std::printf("  fill / QSqlQuery %.2f, fill / raw %.2f, QSqlQuery / raw %.2f\n", Figures.Fill / Figures.QSql,
                    Figures.Fill / Figures.Raw, Figures.QSql / Figures.Raw);
    std::printf("  grid heap per cell after the fill (query released): %.1f bytes\n", Figures.BytesPerCell);
    std::printf("  scrolling to the last row and painting it: %.1f ms\n", Figures.ScrollMs);

    PubVariables = nullptr;
    dbManager.reset();
    Screen = nullptr;
    Application = nullptr;
    std::filesystem::remove_all(dir);
    return 0;
}
