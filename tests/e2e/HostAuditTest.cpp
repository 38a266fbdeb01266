// The audit trail through the real host on databases shaped as hosts have
// them: a budget row without amounts, and on PostgreSQL a string budgid with
// the audit table as the README documents it.
#include "tests/e2e/HostScriptFixture.h"

#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "demo/Schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdlib>
#include <unistd.h>

namespace {

bool RunAll(QSqlDatabase& db, const QStringList& statements, std::string* error)
{
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            *error = query.lastError().text().toStdString() + " in " + statement.toStdString();
            return false;
        }
    }
    return true;
}

// The audit rows of a budget row: old and new status, whether each amount is
// NULL ("-") or its value, the office.
std::string AuditRows(QSqlDatabase& db, const QVariant& budgid)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select oldstatus, newstatus, duemoney, budgmoney, balamoney, office "
                                 "from BusiBudgetLog where budgid = ? order by logid"));
    query.addBindValue(budgid);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    std::string rows;
    while (query.next()) {
        for (int i = 0; i < 6; ++i)
            rows += (i ? " " : "") + (query.value(i).isNull() ? std::string("-") : query.value(i).toString().toStdString());
        rows += "\n";
    }
    return rows;
}

class HostAuditTest : public THostScriptTest {
protected:
    // Confirms the one row the list shows once filtered to budgid.
    static std::string ConfirmRow(const std::string& budgid)
    {
        return DetailList + std::string("filter budgid ") + budgid +
               "\n"
               "tick 0\n"
               "click tbtnConfirm\n"
               "expect-text MessageStrip 已确认1条\n"
               "close\n";
    }
};

// BusiBudget without NOT NULL on its amounts, as a host database may have it:
// a row with none is confirmed, and its audit row keeps them NULL.
TEST_F(HostAuditTest, ARowWithoutAmountsIsConfirmedAndAudited)
{
    const std::vector<std::string> ids = ShownBudgids();
    ASSERT_FALSE(ids.empty());
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString open;
        ASSERT_TRUE(connection.OpenSqlite(DbPath(), &open)) << open.toStdString();
        std::string error;
        ASSERT_TRUE(RunAll(connection.Db(),
                           {QStringLiteral("PRAGMA legacy_alter_table = ON"),
                            QStringLiteral("CREATE TABLE loose AS SELECT * FROM BusiBudget"),
                            QStringLiteral("DROP TABLE BusiBudget"),
                            QStringLiteral("ALTER TABLE loose RENAME TO BusiBudget"),
                            QStringLiteral("UPDATE BusiBudget SET duemoney = NULL, budgmoney = NULL, balamoney = NULL "
                                           "WHERE budgid = %1")
                                .arg(QString::fromStdString(ids[0]))},
                           &error))
            << error;
    }
    const THostRun run = Run(ConfirmRow(ids[0]));
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(Status(ids[0]), "1");
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString open;
    ASSERT_TRUE(connection.OpenSqlite(DbPath(), &open)) << open.toStdString();
    EXPECT_EQ(AuditRows(connection.Db(), QString::fromStdString(ids[0])), "0 1 - - - 06\n");
}

// The README's audit table for a string budgid, with a PostgreSQL database of
// its own on the test server; removed at the end.
class HostAuditOnPostgres : public HostAuditTest {
protected:
    void SetUp() override
    {
        HostAuditTest::SetUp();
        const QString admin = qEnvironmentVariable("BUDGET_TEST_PG");
        if (admin.isEmpty()) {
            if (std::getenv("CI"))
                FAIL() << "BUDGET_TEST_PG is not set: the PostgreSQL test server is missing";
            GTEST_SKIP() << "no PostgreSQL test server (BUDGET_TEST_PG)";
        }
        const std::string database = "host_audit_" + std::to_string(getpid());
        ASSERT_TRUE(OnServer(admin, "CREATE DATABASE " + database));
        FDatabase = database;
        FConnection = admin;
        FConnection.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")),
                            QStringLiteral("Initial Catalog=") + QString::fromStdString(database));
    }
    void TearDown() override
    {
        if (!FDatabase.empty())
            OnServer(qEnvironmentVariable("BUDGET_TEST_PG"), "DROP DATABASE IF EXISTS " + FDatabase + " WITH (FORCE)");
    }
    bool OnServer(const QString& connectionString, const std::string& statement)
    {
        PgConnectionParams params;
        QString error;
        ScopedConnection connection(QStringLiteral("QPSQL"));
        std::string failed;
        const bool done = ParsePgConnection(connectionString, &params, &error) &&
                          connection.OpenPostgres(params, &error) &&
                          RunAll(connection.Db(), {QString::fromStdString(statement)}, &failed);
        EXPECT_TRUE(done) << error.toStdString() << failed;
        return done;
    }
    bool Open(ScopedConnection& connection)
    {
        PgConnectionParams params;
        QString error;
        const bool opened = ParsePgConnection(FConnection, &params, &error) && connection.OpenPostgres(params, &error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }
    QStringList Database() const { return {QStringLiteral("--db"), FConnection}; }

    std::string FDatabase;
    QString FConnection;
};

TEST_F(HostAuditOnPostgres, AStringBudgidIsConfirmedAndAudited)
{
    {
        ScopedConnection connection(QStringLiteral("QPSQL"));
        ASSERT_TRUE(Open(connection));
        QString created;
        ASSERT_TRUE(CreateDemoDatabase(connection.Db(), DemoSize{40, 600, 1}, &created)) << created.toStdString();
        std::string error;
        ASSERT_TRUE(RunAll(connection.Db(),
                           {QStringLiteral("DROP VIEW vwBudget"),
                            QStringLiteral("ALTER TABLE BusiBudget ALTER COLUMN budgid TYPE varchar(30), "
                                           "ALTER COLUMN duemoney DROP NOT NULL, ALTER COLUMN budgmoney DROP NOT NULL, "
                                           "ALTER COLUMN balamoney DROP NOT NULL"),
                            DemoIndexStatements(DemoDialect::PostgreSQL).last(), // the view
                            QStringLiteral("DROP TABLE BusiBudgetLog"),
                            // as the README shows it
                            QStringLiteral("CREATE TABLE BusiBudgetLog (\n"
                                           "  logid bigserial PRIMARY KEY,\n"
                                           "  budgid varchar(30) NOT NULL,\n"
                                           "  datayear integer NOT NULL,\n"
                                           "  oldstatus varchar(1) NOT NULL,\n"
                                           "  newstatus varchar(7) NOT NULL,\n"
                                           "  duemoney numeric(18,2),\n"
                                           "  budgmoney numeric(18,2),\n"
                                           "  balamoney numeric(18,2),\n"
                                           "  office text NOT NULL,\n"
                                           "  osuser varchar(64) NOT NULL,\n"
                                           "  machine varchar(255) NOT NULL,\n"
                                           "  logtime timestamp NOT NULL,\n"
                                           "  reason varchar(200))"),
                            QStringLiteral("CREATE INDEX ix_busibudgetlog_budget ON BusiBudgetLog (budgid, datayear, logid)")},
                           &error))
            << error;
    }
    const std::vector<std::string> ids = ShownBudgids(Database());
    ASSERT_GE(ids.size(), 2u);
    {
        ScopedConnection connection(QStringLiteral("QPSQL"));
        ASSERT_TRUE(Open(connection));
        QSqlQuery update(connection.Db());
        update.prepare(QStringLiteral("UPDATE BusiBudget SET duemoney = NULL, budgmoney = NULL, balamoney = NULL "
                                      "WHERE budgid = ?"));
        update.addBindValue(QString::fromStdString(ids[1]));
        ASSERT_TRUE(update.exec()) << update.lastError().text().toStdString();
    }
    for (const std::string& id : {ids[0], ids[1]}) {
        const THostRun run = Run(ConfirmRow(id), Database());
        ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    }
    ScopedConnection connection(QStringLiteral("QPSQL"));
    ASSERT_TRUE(Open(connection));
    QSqlQuery status(connection.Db());
    ASSERT_TRUE(status.exec(QStringLiteral("SELECT budgid FROM BusiBudget WHERE status = '1' AND budgid IN ('%1', '%2')")
                                .arg(QString::fromStdString(ids[0]), QString::fromStdString(ids[1]))));
    int confirmed = 0;
    while (status.next())
        ++confirmed;
    EXPECT_EQ(confirmed, 2);
    const std::string first = AuditRows(connection.Db(), QString::fromStdString(ids[0]));
    EXPECT_EQ(first.rfind("0 1 ", 0), 0u) << first;
    EXPECT_EQ(first.find(" - "), std::string::npos) << first; // its amounts
    EXPECT_EQ(AuditRows(connection.Db(), QString::fromStdString(ids[1])), "0 1 - - - 06\n");
}

} // namespace
