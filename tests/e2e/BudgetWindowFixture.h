#pragma once
// The budget window through the host and the real plug-in library, on a
// database of its own with the demo schema and hand-made rows: a new SQLite
// file, or a new database on the PostgreSQL server of BUDGET_TEST_PG (skipped
// without it, failed under CI).

#include "host/Host.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TNextGrid;
class TTreeNode;
class TTreeView;

enum class TWindowBackend { SQLite, PostgreSQL };
std::string WindowBackendName(const testing::TestParamInfo<TWindowBackend>& info);
#define WINDOW_BACKENDS testing::Values(TWindowBackend::SQLite, TWindowBackend::PostgreSQL), WindowBackendName

struct TUnitRow {
    std::string Eid, Peid, Name;
    std::string LeafFlag = "0"; // "0": a leaf
    std::string UseFlag = "0";
    std::string ReplaceFlag = "0";
};

struct TBudgetRow {
    int BudgId = 0;
    std::string Eid;
    std::string Status = "0";
    std::string BType = "1";
    std::string BTypeChild = "1";
    std::string Bkid = "21";
    std::string Mid = "1", Bid = "2010601", Iid = "001", Ipid = "1", Pid = "1", Ekid = "30101";
    std::string Burid = "06";
    std::string DeptClass = "1";
    int Year = 2025;
    double Budg = 100.25, Due = 60.5;
};

class BudgetWindowTest : public testing::TestWithParam<TWindowBackend> {
public:
    // The PostgreSQL server's connection string; empty: the one of BUDGET_TEST_PG.
    static inline std::string PgServer;

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the test database; fails the test when it fails.
    void Exec(const std::string& sql);
    void AddUnits(const std::vector<TUnitRow>& units);
    void AddBudgets(const std::vector<TBudgetRow>& rows);
    // 320 南京市 > 320001 财政局 > 320001001 机关 (first leaf), 320001002 国库中心
    // (replaceflag '1'), 320001009 撤销单位 (useflag '1'); 320 > 320002 教育局; and
    // 330 无锡市 > 330001 无锡财政局 outside the user's prefix.
    void AddStandardUnits();
    // Keys BusiBudget by budget id and year, as a host's table may, so that a
    // budget id can come back in another year.
    void KeyBudgetRowsByYear();
    // Makes every update and delete of that budget row fail.
    void RefuseChanges(int budgId);
    // The status of one year's budget row; empty when there is no such row.
    std::string StatusOf(int budgId, int year);
    // Every budget id of BusiBudget with its status, read from the database.
    std::map<int, std::string> Statuses();
    // Each row of the query's result as texts; fails the test when it fails.
    std::vector<std::vector<std::string>> Select(const std::string& sql);
    // Opens the test's connection to the database again (after its server
    // restarted), on the server PgServer names now.
    void ReopenTestConnection();
    // Another connection of that name to the test database, for a session of the test's own.
    bool OpenSecondConnection(const QString& name);

    // Starts the host with Options and opens the window; nullptr when it did not open.
    TCustomForm* Open();
    // The window's component of that name and class; nullptr (and a failure) when missing.
    template <class T>
    T* Get(const std::string& name)
    {
        WholeList();
        T* component = Window ? As<T>(Window->FindComponent(name)) : nullptr;
        EXPECT_NE(component, nullptr) << name;
        return component;
    }
    // Runs the event loop until the list's rows have all arrived, as a script
    // step waits; every helper here waits so.
    void WholeList();
    void Click(const std::string& name);
    // Checks a radio button by name, as a user's click does.
    void Choose(const std::string& radioButton);

    TNextGrid* Grid();
    int Rows();
    // The texts of a grid column by name, row by row.
    std::vector<std::string> Column(const std::string& name);
    // Ticks a row through the grid's own edit rules.
    bool Tick(int row);
    std::vector<std::string> ShownColumnNames();

    TTreeView* Tree();
    // Each node's text, indented by two spaces per level.
    std::vector<std::string> TreeLines();
    TTreeNode* Node(const std::string& text);
    std::string SelectedText();

    std::vector<TRecordingPresenter::Shown>& Messages()
    {
        WholeList();
        return Shown->History;
    }
    // The texts of Messages(), a line each: to tell what was shown when a check fails.
    std::string MessageTexts()
    {
        std::string texts;
        for (const auto& m : Messages())
            texts += m.Text + "\n";
        return texts;
    }

    THostOptions Options;
    // The host program's path: its folder is where the grid's layout file is looked for.
    std::string ExePath = "/nonexistent/budget-host";
    std::unique_ptr<THost> Host;
    TCustomForm* Window = nullptr;
    TRecordingPresenter* Shown = nullptr;

private:
    QTemporaryDir FDir;
    QString FConnectionName;
    QString FSqlitePath;
    std::string FPgDatabase;
};
