#pragma once
// A host for grid manager tests: an application whose executable sits in a
// fresh folder (where the layout file goes), a screen, and a "Def" SQLite
// connection with a budget table of the detail layout's fields.

#include "controls/gunNextGridManager.h"
#include "data/untDataBase.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "plugin/HostContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Definitions of the budget window's detail (33) and summary (17) layouts.
TDTFieldTypes DetailDefinitions();
TDTFieldTypes SummaryDefinitions();

// A budget row: the key and text fields are made from n, the amounts given.
struct TBudgetRow {
    int N;
    Variant BudgMoney, DueMoney, BalaMoney;
    Variant EName = Variant::Null(); // null: a name made from N
};

class TGridFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the budget table (dropping an old one) and inserts the rows.
    void CreateBudget(const std::vector<TBudgetRow>& rows);
    void Exec(const std::string& sql, const TParamValues& params = {});
    // The layout file of the grid "ngdBudget" with these bytes; Remove deletes it.
    void WriteLayout(const std::string& bytes);
    void RemoveLayout();
    // The detail query of the window's shape: a tick column, an empty NumId and the fields in another order.
    static std::string DetailSql();
    static std::string SummarySql();

    // The "Def" connection goes to this database instead (before its first use).
    void UseDatabase(const std::string& connectionString);
    // The same for the PostgreSQL test server (BUDGET_TEST_PG); without one
    // the test skips, or fails when CI is set. Call in SetUp.
    void UsePostgresServer();

    // The manager over the grid; made by MakeManager, freed before the grid.
    void MakeManager(TDTFieldTypes definitions);

    std::filesystem::path Dir;
    std::unique_ptr<TNextGrid, TFree> Grid;
    std::unique_ptr<TNextGridManager, TFree> Manager;

private:
    std::unique_ptr<TApplication, TFree> FApplication;
    std::unique_ptr<TScreen, TFree> FScreen;
    std::unique_ptr<TDbManager, TFree> FDbManager;
    TPubVariables FPub{};
    TSysParam FSysParam{};
};
