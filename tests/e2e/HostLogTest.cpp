// The host's diagnostics through the real program: a swallowed statement
// error reaches the --log file, and a passing script run says nothing on stderr.
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Field `column` of TSV line `line` (0: the column names).
std::string TsvField(const std::string& text, int line, int column)
{
    std::istringstream lines(text);
    std::string row;
    for (int i = 0; i <= line; ++i)
        std::getline(lines, row);
    std::istringstream fields(row);
    std::string field;
    for (int i = 0; i <= column; ++i)
        std::getline(fields, field, '\t');
    return field;
}

class HostLogTest : public testing::Test {
protected:
    using TRun = THostRun;

    void SetUp() override
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        ASSERT_TRUE(connection.OpenSqlite(DbPath(), &error) &&
                    CreateDemoDatabase(connection.Db(), DemoSize{40, 600, 1}, &error))
            << error.toStdString();
    }

    QString DbPath() const { return FDir.filePath(QStringLiteral("budget.db")); }
    QString PathOf(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }

    void Sql(const QString& statement)
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        ASSERT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
        QSqlQuery query(connection.Db());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }

    std::string Status(const std::string& budgid)
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        EXPECT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
        QSqlQuery query(connection.Db());
        query.prepare(QStringLiteral("select status from BusiBudget where budgid = ?"));
        query.addBindValue(QString::fromStdString(budgid));
        EXPECT_TRUE(query.exec() && query.next());
        return query.value(0).toString().toStdString();
    }

    // The host runs the script in an environment without XDG_RUNTIME_DIR and
    // with a temporary folder of its own.
    TRun Run(const std::string& script, QStringList arguments = {})
    {
        std::ofstream(PathOf("script.txt").toStdString(), std::ios::binary) << script;
        QDir(FDir.path()).mkdir(QStringLiteral("tmp"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), PathOf("tmp"));
        arguments << QStringLiteral("--script") << PathOf("script.txt") << QStringLiteral("--plugin")
                  << QStringLiteral(BUDGET_PLUGIN) << QStringLiteral("--db")
                  << QStringLiteral("Provider=SQLite;Data Source=") + DbPath();
        return RunHost(arguments, environment);
    }

    QTemporaryDir FDir;
};

// Every step passes: nothing on stderr (no Qt chatter about the runtime folder
// or raising windows), and the private runtime folder is gone afterwards.
TEST_F(HostLogTest, PassingRunIsQuiet)
{
    const TRun run = Run("open TbfrmBudgetConfirm\n"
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

    const TRun run = Run("open TbfrmBudgetConfirm\n"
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
