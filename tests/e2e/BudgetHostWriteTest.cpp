// Confirming through budget-host as a separate program: another program
// changes the database between two script steps, and a confirm of 100,000
// ticked rows killed at several points leaves all of them confirmed or none.
#include "demo/Connection.h"
#include "demo/Schema.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A demo database of a region, a department and one unit with rows budget
// rows of 2025, type 1, class 1, all unconfirmed.
bool CreateDatabase(const QString& path, int rows, QString* error)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    if (!connection.OpenSqlite(path, error))
        return false;
    QSqlDatabase& db = connection.Db();
    auto run = [&](const QString& sql) {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        *error = query.lastError().text() + " in " + sql;
        return false;
    };
    db.transaction();
    for (const QString& statement : DemoTableStatements(DemoDialect::SQLite))
        if (!run(statement))
            return false;
    if (!run("insert into pubdept values ('320', '', '南京市', '', '1', '0', '0', '1'), "
             "('320001', '320', '财政局', '', '1', '0', '0', '1'), ('320001001', '320001', '机关', '', '0', '0', '0', '1')"))
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, bkid, ipid, pid, "
        "ekid, burid, duemoney, budgmoney, balamoney, status, issecret) values (?, 2025, '1', '1', '1', '320001001', "
        "'1', '2010601', ?, '21', '1', '1', '30101', '06', 60.5, 100.25, 39.75, '0', '0')"));
    for (int id = 1; id <= rows; ++id) {
        insert.addBindValue(id);
        insert.addBindValue(QString::number(id % 500));
        if (!insert.exec()) {
            *error = insert.lastError().text();
            return false;
        }
    }
    for (const QString& statement : DemoIndexStatements(DemoDialect::SQLite))
        if (!run(statement))
            return false;
    return db.commit();
}

class BudgetHostWriteTest : public testing::Test {
protected:
    QString PathOf(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }

    // Starts budget-host on the database with the script.
    void Start(QProcess& host, const std::string& script)
    {
        std::ofstream(PathOf("script.txt").toStdString(), std::ios::binary) << script;
        host.setProgram(QStringLiteral(BUDGET_HOST));
        host.setArguments({QStringLiteral("--script"), PathOf("script.txt"), QStringLiteral("--plugin"),
                           QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--db"),
                           QStringLiteral("Provider=SQLite;Data Source=") + PathOf("budget.db")});
        host.start();
        ASSERT_TRUE(host.waitForStarted());
    }

    // Waits for the file the script writes when it has come that far.
    bool WaitFor(const char* name, QProcess& host)
    {
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(PathOf(name))) {
            if (deadline.hasExpired() || host.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(5);
        }
        return true;
    }

    void Touch(const char* name) { std::ofstream(PathOf(name).toStdString()) << "go\n"; }

    // Runs the statement on a connection of the test's own.
    QVariant Scalar(const QString& sql)
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        EXPECT_TRUE(connection.OpenSqlite(PathOf("budget.db"), &error)) << error.toStdString();
        QSqlQuery query(connection.Db());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

    QTemporaryDir FDir;
};

TEST_F(BudgetHostWriteTest, RowsChangedBetweenTwoStepsAreLeftOutAndReported)
{
    QString error;
    ASSERT_TRUE(CreateDatabase(PathOf("budget.db"), 4, &error)) << error.toStdString();
    QProcess host;
    Start(host, "open TbfrmBudgetConfirm\n"
                "click rbtnDetail\n"
                "tick 0\ntick 1\ntick 2\n"
                "write-tree listed.txt\n"
                "wait-file go\n"
                "click tbtnConfirm\n"
                "expect-message 已保存1条，未保存2条。 | Kelvador 7.1-操作确认\n"
                "expect-text MessageStrip 已确认1条\n"
                "close\n");
    ASSERT_TRUE(WaitFor("listed.txt", host));
    Scalar(QStringLiteral("update BusiBudget set budgmoney = 9999999.99 where budgid = 2"));
    Scalar(QStringLiteral("update BusiBudget set status = '1' where budgid = 3"));
    Touch("go");
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    // 1 confirmed; 2 (other amount) and 3 (confirmed meanwhile) left out; 4 not ticked.
    EXPECT_EQ(Scalar(QStringLiteral("select group_concat(status, '') from (select status from BusiBudget "
                                    "order by budgid)"))
                  .toString(),
              QStringLiteral("1010"));
    EXPECT_EQ(Scalar(QStringLiteral("select budgmoney from BusiBudget where budgid = 2")).toDouble(), 9999999.99);
}

// The host is killed at several points of its confirm of every row, spread
// over the time an uninterrupted confirm takes: each time the file is sound
// and the rows are all confirmed or none.
TEST_F(BudgetHostWriteTest, KilledConfirmLeavesAllOrNothing)
{
    constexpr int Rows = 100000;
    QString error;
    ASSERT_TRUE(CreateDatabase(PathOf("template.db"), Rows, &error)) << error.toStdString();
    // Returns the rows confirmed afterwards; killAt < 0 lets the confirm end and measures it.
    auto confirm = [&](double killAt, qint64* took) {
        for (const char* name : {"budget.db", "budget.db-wal", "budget.db-shm", "ready.txt", "go"})
            QFile::remove(PathOf(name));
        EXPECT_TRUE(QFile::copy(PathOf("template.db"), PathOf("budget.db")));
        QProcess host;
        Start(host, "open TbfrmBudgetConfirm\n"
                    "click rbtnDetail\n"
                    "click pmuAll\n"
                    "write-tree ready.txt\n"
                    "wait-file go\n"
                    "click tbtnConfirm\n"
                    "close\n");
        EXPECT_TRUE(WaitFor("ready.txt", host));
        QElapsedTimer clock;
        clock.start();
        Touch("go");
        if (killAt >= 0) {
            QThread::msleep(static_cast<unsigned long>(killAt));
            ::kill(static_cast<pid_t>(host.processId()), SIGKILL);
        }
        host.waitForFinished(120000);
        if (took)
            *took = clock.elapsed();
        EXPECT_EQ(Scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        return Scalar(QStringLiteral("select count(*) from BusiBudget where status = '1'")).toInt();
    };
    qint64 whole = 0;
    ASSERT_EQ(confirm(-1, &whole), Rows);
    int none = 0, all = 0;
    for (double share : {0.02, 0.15, 0.3, 0.5, 0.7, 0.85, 0.97}) {
        const double killAt = share * static_cast<double>(whole);
        SCOPED_TRACE("killed " + std::to_string(static_cast<int>(killAt)) + " ms into the confirm");
        const int confirmed = confirm(killAt, nullptr);
        EXPECT_TRUE(confirmed == 0 || confirmed == Rows) << confirmed;
        (confirmed == 0 ? none : all) += 1;
    }
    std::fprintf(stderr, "confirm and close took %lld ms; killed ones left %d with none confirmed, %d with all\n",
                 static_cast<long long>(whole), none, all);
}

} // namespace
