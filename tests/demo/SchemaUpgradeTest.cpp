// The demo schema's upgrade list on a database made by an earlier version:
// the audit table takes the budget row as it is afterwards, every row is kept,
// and running it again, or on many connections at once, changes nothing more.
#include "demo/DemoDatabase.h"
#include "demo/SchemaUpgrades.h"
#include "tests/demo/DemoTarget.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// BusiBudgetLog as the first version made it, with three rows.
const char* const OldLog[] = {
    "DROP TABLE BusiBudgetLog",
    "CREATE TABLE BusiBudgetLog (logid $SERIAL PRIMARY KEY, budgid integer NOT NULL, datayear integer NOT NULL,"
    " oldstatus varchar(1) NOT NULL, newstatus varchar(7) NOT NULL, duemoney numeric(18,2) NOT NULL,"
    " budgmoney numeric(18,2) NOT NULL, balamoney numeric(18,2) NOT NULL, office varchar(10) NOT NULL,"
    " osuser varchar(64) NOT NULL, machine varchar(255) NOT NULL, logtime varchar(23) NOT NULL)",
    "INSERT INTO BusiBudgetLog VALUES (5, 1, 2025, '0', '1', 1, 2, 3, '06', 'u', 'm', '2025-01-01T00:00:00.000'),"
    " (6, 2, 2025, '0', '1', 1, 2, 3, '06', 'u', 'm', '2025-01-01T00:00:00.000'),"
    " (9, 3, 2025, '1', 'deleted', 1, 2, 3, '07', 'u', 'm', '2025-01-02T00:00:00.000')",
};

// The next version's: it takes the row as it is and has no reason yet.
const char* const LogWithoutReason[] = {
    "DROP TABLE BusiBudgetLog",
    "CREATE TABLE BusiBudgetLog (logid $SERIAL PRIMARY KEY, budgid integer NOT NULL, datayear integer NOT NULL,"
    " oldstatus varchar(1) NOT NULL, newstatus varchar(7) NOT NULL, duemoney numeric(18,2), budgmoney numeric(18,2),"
    " balamoney numeric(18,2), office text NOT NULL, osuser varchar(64) NOT NULL, machine varchar(255) NOT NULL,"
    " logtime varchar(23) NOT NULL)",
    "INSERT INTO BusiBudgetLog VALUES (7, 1, 2025, '0', '1', NULL, 2, 3, '06', 'u', 'm', '2025-01-01T00:00:00.000')",
};

// Runs one statement and reports the outcome instead of raising, so a test can also expect a
// refusal. On failure *error, if given, gets the driver's text and the statement; on success it is
// left as it was.
bool RunSql(QSqlDatabase& db, const QString& sql, std::string* error = nullptr)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError().text().toStdString() + " in " + sql.toStdString();
    return false;
}

// Builds the current tables first and then runs the log statements over them, since those begin by
// dropping the BusiBudgetLog just made. Taking the array by reference lets N be deduced, so logs
// with differing numbers of statements fit. It returns void because ASSERT_TRUE needs that.
template <size_t N>
void MakeOldSchema(QSqlDatabase& db, DemoDialect dialect, const char* const (&log)[N])
{
    std::string error;
    for (const QString& statement : DemoTableStatements(dialect))
        ASSERT_TRUE(RunSql(db, statement, &error)) << error;
    // The log texts carry the $SERIAL mark, so they go through DemoSchemaText for the dialect
    // before they run.
    for (const char* statement : log)
        ASSERT_TRUE(RunSql(db, DemoSchemaText(QString::fromLatin1(statement), dialect), &error)) << error;
}

// Each row's reason, "-" for NULL.
QString Reasons(QSqlDatabase& db)
{
    // Fails the test if the reason column is missing. Ordering by logid makes the joined text
    // comparable: three rows without a reason give "-,-,-", while an empty reason would leave
    // nothing between the commas.
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT reason FROM BusiBudgetLog ORDER BY logid")))
        << query.lastError().text().toStdString();
    QStringList reasons;
    while (query.next())
        reasons << (query.value(0).isNull() ? QStringLiteral("-") : query.value(0).toString());
    return reasons.join(QLatin1Char(','));
}

// Identifies the kept rows as logid:office in logid order, so OldLog reads "5:06,6:06,9:07". Both
// columns exist before and after an upgrade; a lost, doubled or renumbered row, or an office put
// in the wrong row, changes the text.
QString LogIds(QSqlDatabase& db)
{
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT logid, office FROM BusiBudgetLog ORDER BY logid")));
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    return ids.join(QLatin1Char(','));
}

// Opens a fresh target for each test and dialect. The fixture owns it, so references from Db()
// hold only while the test runs.
class SchemaUpgradeTest : public testing::TestWithParam<DemoDialect> {
protected:
    void SetUp() override
    {
        std::string why;
        bool skip = false;
        // A null target is either a skip or a failure, and skip decides which. GoogleTest leaves
        // out the test body after both, so the tests use Target without checking it.
        Target = DemoTarget::Open(GetParam(), &why, &skip);
        if (!Target && skip)
            GTEST_SKIP() << why;
        ASSERT_TRUE(Target) << why;
    }
    std::unique_ptr<DemoTarget> Target;
};

// Uses one INSERT as the probe: refused by the old table, accepted after the upgrade.
TEST_P(SchemaUpgradeTest, TheAuditTableTakesTheRowAsItIsAndKeepsEveryRow)
{
    QSqlDatabase& db = Target->Db();
    MakeOldSchema(db, GetParam(), OldLog);
    // The old table refuses a row with a NULL amount.
    const QString nullAmounts = QStringLiteral(
        "INSERT INTO BusiBudgetLog (budgid, datayear, oldstatus, newstatus, duemoney, budgmoney, balamoney, office,"
        " osuser, machine, logtime) VALUES (4, 2025, '0', '1', NULL, NULL, NULL, '0600112233445566', 'u', 'm', 'now')");
    // The office has 16 characters, which PostgreSQL also refuses in a varchar(10). SQLite does
    // not enforce that length, so there the NULL amounts alone cause the refusal.
    EXPECT_FALSE(RunSql(db, nullAmounts));
    // The second round meets a table that is already upgraded and must succeed without touching
    // the rows.
    for (int round = 0; round < 2; ++round) {
        QString error;
        ASSERT_TRUE(UpgradeDemoSchema(db, &error)) << error.toStdString();
        EXPECT_EQ(LogIds(db), QStringLiteral("5:06,6:06,9:07")) << "round " << round;
    }
    std::string error;
    // The statement names no logid, so the upgraded table must still number new rows itself, with
    // a key that 5, 6 and 9 do not occupy.
    EXPECT_TRUE(RunSql(db, nullAmounts, &error)) << error;
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM BusiBudgetLog")));
    ASSERT_TRUE(count.next());
    // Three kept rows and the one just inserted; the refused attempt left nothing behind.
    EXPECT_EQ(count.value(0).toInt(), 4);
    EXPECT_EQ(Reasons(db), QStringLiteral("-,-,-,-"));
}

// Starts from a table that already allows NULL amounts and has office as text, so the reason
// column is what it lacks. Its row has a NULL duemoney, which the upgrade has to carry along.
TEST_P(SchemaUpgradeTest, AnAuditTableWithoutReasonGetsTheColumn)
{
    QSqlDatabase& db = Target->Db();
    MakeOldSchema(db, GetParam(), LogWithoutReason);
    for (int round = 0; round < 2; ++round) {
        QString error;
        ASSERT_TRUE(UpgradeDemoSchema(db, &error)) << error.toStdString();
        EXPECT_EQ(LogIds(db), QStringLiteral("7:06")) << "round " << round;
    }
    std::string error;
    // The update shows that the column exists and can be written; reading it back shows that the
    // text survives unchanged.
    EXPECT_TRUE(RunSql(db, QStringLiteral("UPDATE BusiBudgetLog SET reason = '录入有误' WHERE logid = 7"), &error))
        << error;
    EXPECT_EQ(Reasons(db), QStringLiteral("录入有误"));
}

// The generator (budget-demo-db) on a database made by an earlier version
// upgrades it and keeps its rows; on one without the demo tables it creates them.
TEST_P(SchemaUpgradeTest, TheGeneratorUpgradesADatabaseThatHoldsTheTables)
{
    QSqlDatabase& db = Target->Db();
    MakeOldSchema(db, GetParam(), OldLog);
    // Starts as false and is true by the second call, so both expected values have to be set by
    // the calls themselves.
    bool upgraded = false;
    QString error;
    // The 50 is the number of BusiBudget rows asked for: it must have no effect here, and it is
    // the count expected in the new database below.
    ASSERT_TRUE(CreateOrUpgradeDemoDatabase(db, DemoSize{10, 50, 1}, &upgraded, &error)) << error.toStdString();
    EXPECT_TRUE(upgraded);
    EXPECT_EQ(LogIds(db), QStringLiteral("5:06,6:06,9:07"));
    EXPECT_EQ(Reasons(db), QStringLiteral("-,-,-"));
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM BusiBudget")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 0); // nothing generated into it

    std::string why;
    bool skip = false;
    // SetUp has already opened a target for this dialect, so a null one here is a failure and skip
    // is not looked at.
    std::unique_ptr<DemoTarget> empty = DemoTarget::Open(GetParam(), &why, &skip);
    ASSERT_TRUE(empty) << why;
    ASSERT_TRUE(CreateOrUpgradeDemoDatabase(empty->Db(), DemoSize{10, 50, 1}, &upgraded, &error))
        << error.toStdString();
    EXPECT_FALSE(upgraded);
    QSqlQuery created(empty->Db());
    ASSERT_TRUE(created.exec(QStringLiteral("SELECT count(*) FROM BusiBudget")) && created.next());
    EXPECT_EQ(created.value(0).toInt(), 50);
}

// The lambda puts the dialect's name in the test name in place of an index. GoogleTest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Dialects, SchemaUpgradeTest, testing::Values(DemoDialect::SQLite, DemoDialect::PostgreSQL),
                         [](const testing::TestParamInfo<DemoDialect>& info) {
                             return std::string(DialectName(info.param));
                         });

// Six threads, each with its own connection, upgrade the same database file at once. It has to be
// a file, since a plain in-memory SQLite database belongs to one connection.
TEST(SchemaUpgradeOnSqlite, HostsStartingAtOnceUpgradeOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    {
        // The inner block closes this connection before the threads start, so it holds no lock on
        // the file.
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        ASSERT_TRUE(connection.OpenSqlite(path, &error)) << error.toStdString();
        MakeOldSchema(connection.Db(), DemoDialect::SQLite, OldLog);
    }
    std::atomic<int> upgraded{0};
    std::vector<std::thread> hosts;
    for (int i = 0; i < 6; ++i)
        hosts.emplace_back([&] {
            // Made inside the thread because Qt lets a connection be used only by the thread that
            // created it.
            ScopedConnection connection(QStringLiteral("QSQLITE"));
            // Has to be set before opening to take effect. A host then waits up to 30 seconds for
            // another's lock instead of soon failing as busy.
            connection.Db().setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
            QString error;
            if (connection.OpenSqlite(path, &error) && UpgradeDemoSchema(connection.Db(), &error))
                ++upgraded;
            else
                ADD_FAILURE() << error.toStdString();
        });
    // Joining comes before the count is read, and before the locals that the threads hold by
    // reference go away.
    for (std::thread& host : hosts)
        host.join();
    // Counts the hosts whose call succeeded, including those that found the work done, not the
    // number of times the table was changed.
    EXPECT_EQ(upgraded.load(), 6);
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    ASSERT_TRUE(connection.OpenSqlite(path, &error)) << error.toStdString();
    EXPECT_EQ(LogIds(connection.Db()), QStringLiteral("5:06,6:06,9:07"));
    // OldLog declared office as varchar(10), so text proves that the table really was changed. The
    // declared type is lowered because its letter case does not matter.
    QSqlQuery type(connection.Db());
    ASSERT_TRUE(type.exec(QStringLiteral("SELECT type FROM pragma_table_info('BusiBudgetLog') WHERE name = 'office'")));
    ASSERT_TRUE(type.next());
    EXPECT_EQ(type.value(0).toString().toLower(), QStringLiteral("text"));
}

} // namespace
