// A whole list ticked (every row, none hidden) is written by the node's
// condition after one grouped read, in a few statements; when the node holds a
// row the list did not show, a row changed since, or the database refuses the
// write, it is written row by row as any other selection: nothing unseen is
// written, and the rows written are the ones kept for 还原.
#include "tests/faults/SqliteFile.h"
#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

void Exec(TAdoConn& connection, const std::string& sql)
{
    TADOCommand command(nullptr);
    command.SetConnection(&connection);
    command.CommandText = sql;
    command.Execute();
}

struct TNodeCase {
    const char* Name;
    std::string After;     // run after the list was read; "" for none
    bool Refuse;           // the fixture's trigger on budgid 7 stays
    bool ByNode;           // written by the node's condition
    int LeftOut;           // listed rows not written
    bool WithoutRowIds = false; // BusiBudget declared WITHOUT ROWID
};

class WholeNodeTest : public testing::TestWithParam<bool> {};

TEST_P(WholeNodeTest, WritesTheNodeOnlyWhenItHoldsExactlyTheListedRows)
{
    const TWritePath path{"", GetParam(), TBudgetAction::Confirm, true};
    const TNodeCase cases[] = {
        {"as listed", "", false, true, 0},
        {"a row refused", "", true, false, 1},
        {"a row added to the node",
         "insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, bkid, ipid,"
         " pid, ekid, burid, duemoney, budgmoney, balamoney, status, issecret) values (41, 2025, '1', '1', '1',"
         " '320001009', '1', '2010601', '9', '21', '1', '1', '30101', '06', 1, 1, 1, '0', '0')",
         false, false, 0},
        {"an amount changed", "update BusiBudget set budgmoney = 1 where budgid = 3", false, false, 1},
        // The node's statements go through the index then, not over the whole table.
        {"the node a small share of the table",
         "with recursive n(i) as (select 1000 union all select i + 1 from n where i < 1599)"
         " insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, bkid, ipid,"
         " pid, ekid, burid, duemoney, budgmoney, balamoney, status, issecret) select i, 2024, '1', '1', '1',"
         " '320001009', '1', '2010601', '9', '21', '1', '1', '30101', '06', 1, 1, 1, '0', '0' from n",
         false, true, 0},
        // The table's size cannot be told from its row ids: the node's statements go through the index.
        {"a table without row ids", "", false, true, 0, true},
    };
    for (const TNodeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const std::string file = dir.filePath("budget.db").toStdString();
        std::vector<std::string> statements = FixtureStatements(TFixtureEngine::SQLite, path);
        if (!c.Refuse)
            statements.push_back("drop trigger refuse_update");
        if (c.WithoutRowIds)
            for (std::string& statement : statements)
                if (statement.rfind("CREATE TABLE BusiBudget (", 0) == 0)
                    statement += " WITHOUT ROWID";
        ASSERT_EQ(CreateSqliteFile(file, statements), "");
        TAdoConn connection(nullptr);
        connection.SetConnectionString("Provider=SQLite;Data Source=" + file);
        TTicked ticked = TickEverything(connection, path);
        ticked.Selection.Whole = true;
        if (!c.After.empty())
            Exec(connection, c.After);

        int statementsRun = 0;
        TBudgetStore::SetStatementHook([&] { ++statementsRun; });
        TBudgetStore store(TBudgetWriter{"06", "tester", "node"});
        store.ChunkItems = ChunkItems;
        const TBudgetWriteResult result = store.SetStatus(&connection, ticked.Selection, "1", nullptr);
        TBudgetStore::SetStatementHook(nullptr);

        EXPECT_EQ(result.Outcome, TWriteOutcome::Done) << result.Error;
        EXPECT_EQ(static_cast<int>(result.LeftOut.size()), c.LeftOut);
        EXPECT_EQ(result.Saved + c.LeftOut, static_cast<int>(ticked.Selection.Rows.size()));
        // The probe, the table's size beside the node's, the node's read (which keeps its rows for 还原),
        // its audit insert, the update and the commit.
        if (c.ByNode)
            EXPECT_EQ(statementsRun, 6);
        else
            EXPECT_GT(statementsRun, 6 + static_cast<int>(ticked.Selection.Rows.size()) / ChunkItems);
        const TAfterWrite after = ReadBack(connection, path);
        EXPECT_EQ(after.Changed, result.BudgetRows);
        EXPECT_EQ(after.AuditRows, after.Changed);
        EXPECT_EQ(store.LastChanges().Count(), after.Changed);
        TADOQuery added(nullptr);
        added.SetConnection(&connection);
        added.SQL().SetText("select count(*) from BusiBudget where budgid = 41 and status = '1'");
        added.Open();
        EXPECT_EQ(added.Fields().Fields(0)->AsString(), "0") << "a row the list did not show was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WholeNodeTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Summary" : "Detail");
                         });

} // namespace
