/*
 * Gives each test its own demo database in a temporary folder, then lets it alternate between
 * running the host there and reading or changing the rows directly. SetUp creates the database,
 * and the query helpers open their own connection to the same file on each call. Run writes the
 * script into that folder and starts the host on it, and ShownBudgids builds on Run and TsvField
 * to turn a written grid into row ids.
 */
#include "tests/e2e/HostScriptFixture.h"

#include "demo/Connection.h"
#include "demo/DemoDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

#include <fstream>
#include <sstream>

// Ends in a newline so that callers can append their own steps directly.
const char* const THostScriptTest::DetailList = "open TbfrmBudgetConfirm\n"
                                               "choose rgpShowEid 显示全部单位\n"
                                               "select-node top\n"
                                               "click rbtnDetail\n";

void THostScriptTest::SetUp()
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    // The && stops at the first failing step, so error comes from that step; a fatal failure here
    // keeps the test body from running.
    ASSERT_TRUE(connection.OpenSqlite(DbPath(), &error) &&
                CreateDemoDatabase(connection.Db(), DemoSize{40, 600, 1}, &error))
        << error.toStdString();
}

void THostScriptTest::Sql(const QString& statement)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    ASSERT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
    QSqlQuery query(connection.Db());
    // ASSERT_TRUE leaves only this helper, so the calling test goes on after a failed statement,
    // already marked as failed.
    ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
}

std::string THostScriptTest::Status(const std::string& budgid)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    // EXPECT_TRUE, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
    QSqlQuery query(connection.Db());
    query.prepare(QStringLiteral("select status from BusiBudget where budgid = ?"));
    query.addBindValue(QString::fromStdString(budgid));
    EXPECT_TRUE(query.exec() && query.next());
    return query.value(0).toString().toStdString();
}

int THostScriptTest::CountWithStatus(const std::string& status)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    EXPECT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
    QSqlQuery query(connection.Db());
    query.prepare(QStringLiteral("select count(*) from BusiBudget where status = ?"));
    query.addBindValue(QString::fromStdString(status));
    EXPECT_TRUE(query.exec() && query.next());
    return query.value(0).toInt();
}

THostRun THostScriptTest::Run(const std::string& script, QStringList arguments, QStringList wrapper)
{
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the host starts.
    std::ofstream(PathOf("script.txt").toStdString(), std::ios::binary) << script;
    // A later Run in the same test finds the folder already there; mkdir then returns false, which
    // is ignored.
    QDir(FDir.path()).mkdir(QStringLiteral("tmp"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), PathOf("tmp"));
    if (!arguments.contains(QStringLiteral("--settings")) && !arguments.contains(QStringLiteral("--db")))
        arguments << QStringLiteral("--db") << DbString();
    arguments << QStringLiteral("--script") << PathOf("script.txt") << QStringLiteral("--plugin")
              << QStringLiteral(BUDGET_PLUGIN);
    if (wrapper.isEmpty())
        return RunHost(arguments, environment);
    const QString program = wrapper.takeFirst();
    // With the wrapper {prlimit, --fsize=65536, --}, prlimit is the program and its arguments are
    // --fsize=65536, --, the host's path and then the host's own arguments.
    return RunProgram(program, wrapper << QStringLiteral(BUDGET_HOST) << arguments, environment);
}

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

std::vector<std::string> THostScriptTest::ShownBudgids(const QStringList& arguments)
{
    const THostRun run = Run(DetailList + std::string("write-grid shown.tsv shown\n"), arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    std::ifstream file(PathOf("shown.tsv").toStdString(), std::ios::binary);
    const std::string grid((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> ids;
    // Starts below the column names and ends at the first empty field; the totals row is skipped
    // without ending the loop.
    for (int line = 1; !TsvField(grid, line, 1).empty(); ++line)
        if (TsvField(grid, line, 1) != "合计")
            ids.push_back(TsvField(grid, line, 1));
    return ids;
}
