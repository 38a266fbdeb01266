// A chunk the database refuses is split in halves until the refused rows
// stand alone: exactly those are left out, wherever they are in the chunk,
// and a single refused row costs a few statements, not one per row.
#include "tests/faults/SqliteFile.h"
#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

struct TRefusedCase {
    const char* Name;
    std::vector<int> Refused; // budgid, besides the fixture's 7
};

TEST(RefusedRows, HalvingLeavesOutExactlyTheRefusedRows)
{
    const TWritePath path{"", false, TBudgetAction::Confirm, true};
    const TRefusedCase cases[] = {
        {"only the fixture's", {}},
        {"first and last", {1, 40}},
        {"neighbours across the middle", {20, 21}},
        {"a run", {8, 9, 10, 11, 12}},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const std::string file = dir.filePath("budget.db").toStdString();
        std::vector<std::string> statements = FixtureStatements(TFixtureEngine::SQLite, path);
        for (int id : c.Refused)
            statements.push_back("create trigger refuse_" + std::to_string(id) +
                                 " before update on BusiBudget when old.budgid = " + std::to_string(id) +
                                 " begin select raise(abort, 'refused'); end");
        ASSERT_EQ(CreateSqliteFile(file, statements), "");
        TAdoConn connection(nullptr);
        connection.SetConnectionString("Provider=SQLite;Data Source=" + file);
        const TTicked ticked = TickEverything(connection, path);
        ASSERT_EQ(ticked.Selection.Rows.size(), static_cast<size_t>(FixtureRows));

        int statementsRun = 0;
        TBudgetStore::SetStatementHook([&] { ++statementsRun; });
        TBudgetStore store(TBudgetWriter{"06", "tester", "halving"});
        const TBudgetWriteResult result = store.SetStatus(&connection, ticked.Selection, "1", nullptr);
        TBudgetStore::SetStatementHook(nullptr);

        std::vector<int> refused = c.Refused;
        refused.push_back(7);
        std::sort(refused.begin(), refused.end());
        std::vector<int> leftOut;
        for (const TLeftOutRow& row : result.LeftOut) {
            leftOut.push_back(std::stoi(row.Row.Key.at(0).value_or("")));
            EXPECT_EQ(row.Reason, "数据库拒绝：refused");
        }
        EXPECT_EQ(leftOut, refused);
        EXPECT_EQ(result.Outcome, TWriteOutcome::Done) << result.Error;
        EXPECT_EQ(result.Saved, FixtureRows - static_cast<int>(refused.size()));
        const TAfterWrite after = ReadBack(connection, path);
        EXPECT_EQ(after.Changed, result.Saved);
        EXPECT_EQ(after.AuditRows, after.Changed);
        if (c.Refused.empty()) {
            // The probe, the check, then an audit insert, the read of the rows
            // it changes and an update per attempt: the whole chunk and two
            // halves on each level.
            const int levels = static_cast<int>(std::ceil(std::log2(FixtureRows)));
            EXPECT_LE(statementsRun, 2 + 3 * (1 + 2 * levels)) << "more statements than halving takes";
        }
    }
}

} // namespace
