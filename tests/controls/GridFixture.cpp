/*
 * Builds a throwaway host for each test and publishes it through the globals Application, Screen
 * and PubVariables. SetUp creates the folder, the database file and the grid. A test then calls
 * MakeManager, and CreateBudget when it needs the table that DetailSql and SummarySql read.
 * TearDown frees what is left in dependency order and deletes the folder.
 */
#include "tests/controls/GridFixture.h"

#include "forms/BudgetLayout.h"

#include "platform/ui/Globals.h"
#include "plugin/PlugInState.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

// The window's own layouts.
TDTFieldTypes DetailDefinitions()
{
    return DetailLayout(true).Definitions();
}

TDTFieldTypes SummaryDefinitions()
{
    return SummaryLayout().Definitions();
}

void TGridFixture::SetUp()
{
    // Process id plus counter keep folders apart, both between test processes running side by side
    // and between tests of one process.
    static std::atomic<int> counter{0};
    Dir = std::filesystem::temp_directory_path() /
          ("budget-grid-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left this folder behind.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);

    FApplication.reset(Create<TApplication>(nullptr));
    FApplication->SetExeName((Dir / "budget-host").string());
    FScreen.reset(Create<TScreen>(nullptr));
    Application = FApplication.get();
    Screen = FScreen.get();

    FDbManager.reset(Create<TDbManager>(nullptr));
    std::ofstream(Dir / "budget.db"); // an empty file is an empty database
    FDbManager->ConnectionString = "Provider=SQLite;Data Source=" + (Dir / "budget.db").string();
    FPub.DbManager = FDbManager.get();
    FPub.SysParam = &FSysParam;
    PubVariables = &FPub;

    Grid.reset(Create<TNextGrid>(nullptr));
    Grid->SetName("ngdBudget");
}

void TGridFixture::TearDown()
{
    // The manager goes first because it may still be reading rows into the grid from the
    // connection.
    Manager.reset();
    Grid.reset();
    PubVariables = nullptr;
    FDbManager.reset();
    Screen = nullptr;
    Application = nullptr;
    FScreen.reset();
    FApplication.reset();
    // Comes after FDbManager is freed, since the database file lies in this folder.
    std::filesystem::remove_all(Dir);
}

void TGridFixture::UseDatabase(const std::string& connectionString)
{
    FDbManager->ConnectionString = connectionString;
}

void TGridFixture::UsePostgresServer()
{
    const char* server = std::getenv("BUDGET_TEST_PG");
    if (!server || !*server) {
        // FAIL and GTEST_SKIP return from this function only, so the caller's remaining lines
        // still run. An empty variable counts as unset.
        if (std::getenv("CI"))
            FAIL() << "BUDGET_TEST_PG is not set: the PostgreSQL test server is missing";
        GTEST_SKIP() << "no PostgreSQL test server (BUDGET_TEST_PG)";
    }
    UseDatabase(server);
}

void TGridFixture::MakeManager(TDTFieldTypes definitions)
{
    Manager.reset(new TNextGridManager(std::move(definitions), "ngdBudget"));
}

void TGridFixture::Exec(const std::string& sql, const TParamValues& params)
{
    // A failed assertion leaves Exec, not its caller: CreateBudget goes on with its next
    // statement.
    ASSERT_TRUE(ExecDefSql(sql, params)) << sql;
}

void TGridFixture::CreateBudget(const std::vector<TBudgetRow>& rows)
{
    Exec("DROP TABLE IF EXISTS budget");
    Exec("CREATE TABLE budget (budgid INTEGER, eid TEXT, ecode TEXT, ename TEXT, mid TEXT, mname TEXT, "
         "bid TEXT, bname TEXT, iid TEXT, iname TEXT, bkid TEXT, bkname TEXT, ipid TEXT, ipname TEXT, "
         "pid TEXT, pname TEXT, ekid TEXT, ekname TEXT, filename TEXT, vid TEXT, budgmoney REAL, "
         "duemoney REAL, balamoney REAL, inputdate TEXT, burid TEXT, burname TEXT, issecret TEXT, "
         "secret TEXT, btype TEXT, child TEXT, btypechild TEXT)");
    for (const TBudgetRow& row : rows) {
        std::string n = std::to_string(row.N);
        // The padding makes eid six characters for N up to 999: 7 gives "320007", 42 gives
        // "320042". The min keeps the unsigned subtraction from wrapping for longer numbers, so
        // 1234 gives "3201234".
        Exec("INSERT INTO budget VALUES (:budgid, :eid, 'E' || :n, :ename, 'M' || :n, '资金' || :n, "
             "'B' || :n, '科目' || :n, 'I' || :n, '项目' || :n, '21', '年初', 'P' || :n, '支出', "
             "'1', '直接', 'K', '经济', '文' || :n, 'v', :budg, :due, :bala, '2024-01-0' || :n, "
             "'01', '处室', '0', '公开', '1', '年初预算', '1')",
             {{"budgid", row.N}, {"eid", "320" + std::string(3 - std::min<size_t>(3, n.size()), '0') + n},
              {"n", n}, {"ename", row.EName.IsNull() ? Variant("单位" + n) : row.EName},
              {"budg", row.BudgMoney}, {"due", row.DueMoney}, {"bala", row.BalaMoney}});
    }
}

std::string TGridFixture::DetailSql()
{
    // The caller binds :prefix with its own wildcard, as in "320%".
    return "SELECT 0 AS chk, '' AS NumId, budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, ipid, "
           "ipname, pid, pname, bkid, bkname, ekid, ekname, inputdate, btype, filename, vid, duemoney, budgmoney, "
           "balamoney, burid, burname, secret, issecret, child, btypechild FROM budget WHERE eid LIKE :prefix "
           "ORDER BY eid";
}

std::string TGridFixture::SummarySql()
{
    // The filter sees the full eid, the grouping its first three characters. Rows from
    // CreateBudget all shorten to "320" but differ in mid, bid and iid by N, so only rows with
    // equal N merge: two with N 3 and amounts 10 and 5 give one of 15.
    return "SELECT 0 AS chk, '' AS NumId, substr(eid, 1, 3) AS eid, '' AS ename, mid, mname, bid, bname, iid, "
           "iname, ipid, ipname, bkid, bkname, sum(duemoney) AS duemoney, sum(budgmoney) AS budgmoney, "
           "sum(balamoney) AS balamoney FROM budget WHERE eid LIKE :prefix GROUP BY substr(eid, 1, 3), mid, "
           "mname, bid, bname, iid, iname, bkid, bkname, ipid, ipname ORDER BY eid, bid";
}

void TGridFixture::WriteLayout(const std::string& bytes)
{
    // Binary mode writes the bytes unchanged, and opening truncates an earlier layout.
    std::ofstream(Dir / "ngdBudget.for", std::ios::binary) << bytes;
}

void TGridFixture::RemoveLayout()
{
    // Does nothing when the file does not exist.
    std::filesystem::remove(Dir / "ngdBudget.for");
}
