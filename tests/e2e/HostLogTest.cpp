// The host's diagnostics through the real program: a swallowed statement
// error reaches the --log file, and a passing script run says nothing on stderr.
#include "tests/e2e/HostScriptFixture.h"
#include "tests/support/FileText.h"

#include <QDir>

#include <sstream>
#include <string>

namespace {

using HostLogTest = THostScriptTest;

// Every step passes: nothing on stderr (no Qt chatter about the runtime folder
// or raising windows), and the private runtime folder is gone afterwards.
TEST_F(HostLogTest, PassingRunIsQuiet)
{
    const THostRun run = Run("open TbfrmBudgetConfirm\n"
                         "click rbtnDetail\n"
                         "tick 0\n"
                         "click tbtnConfirm\n"
                         "select-node top\n"
                         "screenshot shot.png\n"
                         "close\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, "");
    EXPECT_TRUE(QDir(PathOf("tmp")).isEmpty());
}

// A trigger refuses one of two ticked rows: the other is confirmed, the list
// shows the outcome, and the log file has the refused statement with the
// trigger's text and SQLite's own code.
TEST_F(HostLogTest, RefusedUpdateIsLoggedWithItsStatement)
{
    ASSERT_EQ(Run("open TbfrmBudgetConfirm\nclick rbtnDetail\nwrite-grid before.tsv\n").ExitCode, 0);
    const std::string listed = ReadText(PathOf("before.tsv"));
    ASSERT_EQ(TsvField(listed, 0, 1), "budgid");
    const std::string written = TsvField(listed, 1, 1);
    const std::string refused = TsvField(listed, 2, 1);
    Sql(QStringLiteral("create trigger budget_audit_lock before update on BusiBudget when old.budgid = %1 "
                       "begin select raise(abort, 'row held by the audit'); end")
            .arg(QString::fromStdString(refused)));

    const THostRun run = Run("open TbfrmBudgetConfirm\n"
                         "click rbtnDetail\n"
                         "tick 0\n"
                         "tick 1\n"
                         "click tbtnConfirm\n"
                         "write-grid after.tsv\n"
                         "close\n",
                         {QStringLiteral("--log"), PathOf("host.log")});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    EXPECT_EQ(Status(written), "1");
    EXPECT_EQ(Status(refused), "0");
    EXPECT_EQ(TsvField(ReadText(PathOf("after.tsv")), 1, 1), refused); // still unconfirmed, still listed

    const std::string log = ReadText(PathOf("host.log"));
    std::istringstream lines(log);
    int matching = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("row held by the audit") == std::string::npos || line.find("| SQL:") == std::string::npos)
            continue;
        ++matching;
        EXPECT_NE(line.find(" ERROR BudgetStore: "), std::string::npos) << line;
        EXPECT_NE(line.find("[code 1811]"), std::string::npos) << line; // a trigger's abort
        EXPECT_NE(line.find("| SQL: update BusiBudget set status = :status"), std::string::npos) << line;
        EXPECT_NE(line.find(":budgid='" + refused + "'"), std::string::npos) << line;
    }
    EXPECT_EQ(matching, 1) << log;
}

} // namespace
