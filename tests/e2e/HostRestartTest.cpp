// One budget-host process across a restart of its PostgreSQL server: it
// confirms, is told that the list cannot be read while the server is away, and
// lists the rows again once it is back.
#include "tests/support/ServerControl.h"

#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Counts line ends, so a grid file with column names and no rows gives 1.
long Lines(const QString& path)
{
    const std::string text = ReadText(path);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// The second field of a TSV line (the budget id in the detail layout).
std::string SecondField(const std::string& line)
{
    // For "a\t42\tb" first is 1 and the next tab is at 4, so 4 - 1 - 1 = 2 characters are taken
    // from position 2: "42". Without a second tab the rest of the line is returned.
    const size_t first = line.find('\t');
    return line.substr(first + 1, line.find('\t', first + 1) - first - 1);
}

// Opening is tried only when the connection string parses, so error holds the message of the step
// that failed. The result is returned because an ASSERT in here could not end the calling test.
bool OpenServer(const std::string& connection, ScopedConnection& db)
{
    PgConnectionParams params;
    QString error;
    const bool opened = ParsePgConnection(QString::fromStdString(connection), &params, &error) &&
                        db.OpenPostgres(params, &error);
    EXPECT_TRUE(opened) << error.toStdString();
    return opened;
}

TEST(HostRestartTest, AScriptGoesOnAfterTheServerRestarts)
{
    TOwnPostgres server;
    ASSERT_TRUE(server.Started());
    {
        // The block closes this connection before the host starts and the server is stopped.
        ScopedConnection db(QStringLiteral("QPSQL"));
        ASSERT_TRUE(OpenServer(server.ConnectionString(), db));
        QString error;
        ASSERT_TRUE(CreateDemoDatabase(db.Db(), DemoSize{40, 600, 1}, &error)) << error.toStdString();
    }
    QTemporaryDir dir;
    auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // The script and the test take turns through files: the host writes a grid to show how far it
    // has come, then waits at wait-file until the test creates the file named there.
    std::ofstream(path("script.txt").toStdString(), std::ios::binary)
        << "open TbfrmBudgetConfirm\n"
           "click rbtnDetail\n"
           "write-grid before.tsv\n"
           "tick 0\n"
           "click tbtnConfirm\n"
           "write-grid confirmed.tsv\n"
           "wait-file stopped\n"
           "click rbtnOK\n"
           "expect-message 读取预算数据失败：* | Kelvador 7.1-操作确认\n"
           "write-grid away.tsv\n"
           "wait-file started\n"
           "click rbtnNO\n"
           "write-grid relisted.tsv\n"
           "click rbtnOK\n"
           "write-grid confirmed-list.tsv\n";

    QProcess host;
    host.setProgram(QStringLiteral(BUDGET_HOST));
    host.setArguments({QStringLiteral("--script"), path("script.txt"), QStringLiteral("--plugin"),
                       QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--db"),
                       QString::fromStdString(server.ConnectionString())});
    host.start();
    ASSERT_TRUE(host.waitForStarted());
    // Looks every 100 ms, at most 600 times, so about a minute for each stage.
    auto waitFor = [&](const char* name) {
        for (int i = 0; i < 600 && !QFile::exists(path(name)) && host.state() != QProcess::NotRunning; ++i)
            QThread::msleep(100);
        return QFile::exists(path(name));
    };
    // This grid is the last step before the script's first wait, so the confirm has been carried
    // out by the time the server stops.
    ASSERT_TRUE(waitFor("confirmed.tsv")) << host.readAllStandardError().toStdString();
    server.Stop();
    // Created only after Stop returns; earlier, the host could read the list while the server
    // still answered, and the expected message would not come.
    std::ofstream(path("stopped").toStdString()) << "";
    ASSERT_TRUE(waitFor("away.tsv")) << host.readAllStandardError().toStdString();
    server.Start();
    // The same order the other way round: the host may list again only once the server has been
    // started.
    std::ofstream(path("started").toStdString()) << "";
    if (!host.waitForFinished(90000))
        host.kill();
    ASSERT_EQ(host.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    EXPECT_EQ(Lines(path("away.tsv")), 1); // the column names only
    // More than two lines means the column names and at least two rows, so the comparison below is
    // not between empty lists.
    EXPECT_GT(Lines(path("relisted.tsv")), 2);
    EXPECT_EQ(ReadText(path("relisted.tsv")), ReadText(path("confirmed.tsv")));

    // The row confirmed before the restart is confirmed in the database and
    // listed among the confirmed rows, read by the same process after it.
    std::istringstream before(ReadText(path("before.tsv")));
    std::string header, first;
    std::getline(before, header);
    std::getline(before, first);
    // Makes sure the second column is the id before its value is used for the checks below.
    ASSERT_EQ(SecondField(header), "budgid");
    const std::string budgid = SecondField(first);
    // The tabs on both sides keep an id such as 12 from being found inside 123.
    EXPECT_NE(ReadText(path("confirmed-list.tsv")).find("\t" + budgid + "\t"), std::string::npos) << budgid;
    // Asks the server directly over a new connection, so the result does not rest on what the host
    // shows.
    ScopedConnection db(QStringLiteral("QPSQL"));
    ASSERT_TRUE(OpenServer(server.ConnectionString(), db));
    QSqlQuery query(db.Db());
    query.prepare(QStringLiteral("select status from BusiBudget where budgid = ?"));
    query.addBindValue(std::stoi(budgid));
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("1"));
}

} // namespace
