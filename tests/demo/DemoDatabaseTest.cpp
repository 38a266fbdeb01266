// The demo database as the window reads it, on SQLite and PostgreSQL.
#include "demo/DemoDatabase.h"
#include "tests/demo/DemoTarget.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <map>

namespace {

// 300 units, 5000 budget rows, seed 1. AmountSumsAreExactToTheCent generates the rows again from
// this same value, so the fixture and that test must keep sharing it.
constexpr DemoSize Size{300, 5000, 1};

// One demo database per dialect, created on first use and shared by the tests
// that only read it.
std::map<DemoDialect, std::unique_ptr<DemoTarget>>& Shared()
{
    // Emptied by TearDownTestSuite, so the targets are destroyed while the test program still runs
    // and not during static destruction.
    static std::map<DemoDialect, std::unique_ptr<DemoTarget>> targets;
    return targets;
}

// Returns null both when the target is to be skipped and when opening failed, but records a
// failure only for the latter. The failure does not stop the caller, which has to check for null
// itself.
std::unique_ptr<DemoTarget> OpenOrReport(DemoDialect dialect)
{
    std::string why;
    bool skip = false;
    auto target = DemoTarget::Open(dialect, &why, &skip);
    if (!target && !skip)
        ADD_FAILURE() << DialectName(dialect) << ": " << why;
    return target;
}

// Reads the first column of the first row. On an error it records a failure and returns an invalid
// QVariant, whose toInt() is 0, so a comparison with 0 can still hold although the test has
// already failed.
QVariant Scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return {};
    }
    return query.value(0);
}

// A digest of every row of the generated tables, in key order, with values
// written the same way whatever type the driver returns.
QByteArray Digest(QSqlDatabase& db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Without ORDER BY the row order would be up to the database, and equal contents could give
    // different digests.
    for (const char* sql : {"SELECT * FROM pubdept ORDER BY eid", "SELECT * FROM BusiBudget ORDER BY budgid"}) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QLatin1String(sql))) << query.lastError().text().toStdString();
        while (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = query.value(i);
                // A null gets a marker so that it differs from an empty string. Doubles are
                // written with two decimals, so 1234.5 becomes 1234.50 whatever precision the
                // driver delivers.
                const QString text = v.isNull()                              ? QStringLiteral("<null>")
                                     : v.typeId() == QMetaType::QDate        ? v.toDate().toString(Qt::ISODate)
                                     : v.typeId() == QMetaType::Double       ? QString::number(v.toDouble(), 'f', 2)
                                                                             : v.toString();
                hash.addData(text.toUtf8());
                // The separator keeps column borders in the digest: "ab", "c" and "a", "bc" would
                // otherwise hash alike.
                hash.addData("\t");
            }
        }
    }
    return hash.result().toHex();
}

// Runs each test once per dialect on a database that SetUp creates for the first test and hands to
// the later ones. Tests must therefore leave the data as they found it.
class DemoDatabaseTest : public testing::TestWithParam<DemoDialect> {
protected:
    static void TearDownTestSuite() { Shared().clear(); }

    void SetUp() override
    {
        // A reference into the map, so filling it stores the target for the next test. The first
        // lookup of a dialect inserts a null pointer, which counts as not yet created.
        auto& slot = Shared()[GetParam()];
        if (!slot) {
            std::string why;
            bool skip = false;
            slot = DemoTarget::Open(GetParam(), &why, &skip);
            // A skip also leaves the slot null, so it has to be told apart before the assertion
            // below would report it as a failure.
            if (!slot && skip)
                GTEST_SKIP() << why;
            ASSERT_TRUE(slot) << DialectName(GetParam()) << ": " << why;
            QString error;
            if (!CreateDemoDatabase(slot->Db(), Size, &error)) {
                // Drops the target whose creation failed, so the next test starts with a new one
                // and does not read an unfilled database.
                slot.reset();
                FAIL() << error.toStdString();
            }
        }
        db = &slot->Db();
    }

    // Borrowed from the target in Shared(), and valid until TearDownTestSuite clears the map.
    QSqlDatabase* db = nullptr;
};

TEST_P(DemoDatabaseTest, ViewHasEveryColumnTheListReads)
{
    // btype and BType are both listed because statements spell the column both ways; unquoted
    // names match without regard to case in both dialects.
    const char* const columns[] = {
        "budgid", "eid", "ecode", "ename", "mid", "mname", "bid", "bname", "iid", "iname", "ipid", "ipname",
        "pid", "pname", "bkid", "bkname", "ekid", "ekname", "inputdate", "btype", "BType", "filename", "vid",
        "duemoney", "budgmoney", "balamoney", "burid", "burname", "secret", "issecret", "btypechild", "datayear",
        "deptclass", "status"};
    for (const char* column : columns) {
        QSqlQuery query(*db);
        // WHERE 1 = 0 returns no rows but still makes the database resolve the name. Asking for
        // one column at a time lets the failure say which one is missing.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM vwBudget WHERE 1 = 0").arg(QLatin1String(column))))
            << column << ": " << query.lastError().text().toStdString();
    }
}

TEST_P(DemoDatabaseTest, HoldsTheRequestedCountsAndEveryRowNamesItsCodes)
{
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM pubdept")).toInt(), Size.Units);
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM BusiBudget")).toInt(), Size.BudgetRows);
    // A view that dropped budget rows or repeated them would change this count.
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM vwBudget")).toInt(), Size.BudgetRows);
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM vwBudget WHERE ename IS NULL OR ecode IS NULL OR "
                                         "mname IS NULL OR bname IS NULL OR iname IS NULL OR ipname IS NULL OR "
                                         "pname IS NULL OR bkname IS NULL OR ekname IS NULL OR burname IS NULL"))
                  .toInt(),
              0);
}

TEST_P(DemoDatabaseTest, CoversWhatTheWindowDistinguishes)
{
    // The first text only labels a failure; the second is a condition that at least one row of the
    // view must meet. Conditions go through QLatin1String and so have to stay ASCII, unlike the
    // labels.
    const std::pair<const char*, const char*> cases[] = {
        {"控制数", "btypechild = '0' AND btype = '0'"},
        {"年初预算", "btypechild = '1' AND btype = '1' AND bkid = '21'"},
        {"结余预算", "btypechild = '1' AND btype = '1' AND bkid = '22'"},
        {"调整追加预算", "btypechild = '2' AND btype = '1'"},
        {"临时数", "btypechild = '2' AND btype = '2'"},
        {"unconfirmed", "status = '0'"},
        {"confirmed", "status = '1'"},
        {"first year", "datayear = 2024"},
        {"second year", "datayear = 2025"},
        {"second department class", "deptclass = '2'"},
        {"unit of the first region's finance office", "eid LIKE '320001%' AND deptclass = '1'"},
        {"secret", "issecret = '1'"},
    };
    for (const auto& [what, condition] : cases)
        EXPECT_GT(Scalar(*db, QStringLiteral("SELECT count(*) FROM vwBudget WHERE %1").arg(QLatin1String(condition))).toInt(), 0)
            << what;
    EXPECT_GE(Scalar(*db, QStringLiteral("SELECT count(DISTINCT burid) FROM vwBudget")).toInt(), 4);
    for (const char* flag : {"useflag", "replaceflag"})
        EXPECT_GT(Scalar(*db, QStringLiteral("SELECT count(*) FROM pubdept WHERE %1 = '1'").arg(QLatin1String(flag))).toInt(), 0)
            << flag;
}

// Generates the rows a second time from the same size and seed, adds them up in whole cents, and
// compares the totals with the sums the database returns.
TEST_P(DemoDatabaseTest, AmountSumsAreExactToTheCent)
{
    QString error;
    const std::vector<DemoUnit> units = GenerateUnits(Size, &error);
    BudgetRowGenerator rows(units, Size.Seed);
    qint64 due = 0, budg = 0, bala = 0;
    for (int i = 0; i < Size.BudgetRows; ++i) {
        const DemoBudgetRow r = rows.Next();
        due += r.DueCents;
        budg += r.BudgCents;
        bala += r.BalaCents;
    }
    QSqlQuery query(*db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT sum(duemoney), sum(budgmoney), sum(balamoney) FROM vwBudget")));
    ASSERT_TRUE(query.next());
    // Rounding is needed because a decimal amount is seldom exact as a double: 0.29 * 100 gives
    // 28.999..., which a plain cast would cut to 28.
    EXPECT_EQ(std::llround(query.value(0).toDouble() * 100), due);
    EXPECT_EQ(std::llround(query.value(1).toDouble() * 100), budg);
    EXPECT_EQ(std::llround(query.value(2).toDouble() * 100), bala);
}

TEST_P(DemoDatabaseTest, CreatingAgainFailsAndKeepsTheData)
{
    QString error;
    // The size differs from the fixture's on purpose: had the second call replaced the data, the
    // count below would be 10 and not 5000.
    EXPECT_FALSE(CreateDemoDatabase(*db, {10, 10, 2}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Scalar(*db, QStringLiteral("SELECT count(*) FROM BusiBudget")).toInt(), Size.BudgetRows);
}

// The generator names the instances by dialect. Test names may hold only letters, digits and
// underscores, which DialectName must respect.
INSTANTIATE_TEST_SUITE_P(Dialects, DemoDatabaseTest, testing::Values(DemoDialect::SQLite, DemoDialect::PostgreSQL),
                         [](const auto& info) { return std::string(DialectName(info.param)); });

TEST(DemoDatabaseDeterminism, SameSeedSameDatabaseOnEveryDialect)
{
    // Each call opens a target of its own, so two runs on SQLite compare separate files. An empty
    // result means that no target was opened, since a digest has text even for empty tables.
    auto make = [](DemoDialect dialect, int seed) -> QByteArray {
        auto target = OpenOrReport(dialect);
        if (!target)
            return {};
        QString error;
        EXPECT_TRUE(CreateDemoDatabase(target->Db(), {120, 700, seed}, &error)) << error.toStdString();
        return Digest(target->Db());
    };
    const QByteArray first = make(DemoDialect::SQLite, 5);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(make(DemoDialect::SQLite, 5), first);
    EXPECT_NE(make(DemoDialect::SQLite, 6), first);
    const QByteArray server = make(DemoDialect::PostgreSQL, 5);
    // Empty when no server is configured, and then there is nothing to compare.
    if (!server.isEmpty()) {
        EXPECT_EQ(server, first);
    }
}

TEST(DemoDatabaseSizes, SmallestSizesAndImpossibleOnes)
{
    struct Case { DemoSize Size; bool Ok; };
    // One unit without rows is the smallest valid size. One unit with five rows is refused, as are
    // zero units and a negative row count.
    const Case cases[] = {{{1, 0, 1}, true}, {{2, 1, 1}, true}, {{7, 233, 1}, true}, {{1, 5, 1}, false},
                          {{0, 0, 1}, false}, {{10, -1, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size.Units << " units, " << c.Size.BudgetRows << " rows");
        auto target = OpenOrReport(DemoDialect::SQLite);
        ASSERT_TRUE(target);
        QString error;
        ASSERT_EQ(CreateDemoDatabase(target->Db(), c.Size, &error), c.Ok) << error.toStdString();
        // A failed creation leaves nothing behind.
        const int tables = Scalar(target->Db(), QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
        // The row counts below would query tables that a refused size never created, and Scalar
        // would report that as a failure.
        if (!c.Ok) {
            EXPECT_EQ(tables, 0);
            continue;
        }
        EXPECT_EQ(Scalar(target->Db(), QStringLiteral("SELECT count(*) FROM pubdept")).toInt(), c.Size.Units);
        EXPECT_EQ(Scalar(target->Db(), QStringLiteral("SELECT count(*) FROM BusiBudget")).toInt(), c.Size.BudgetRows);
    }
}

// Concurrent sessions on one server: creating the demo schema must not wait
// for tables of other schemas that another session holds locked.
TEST(DemoDatabaseOnSharedServer, IgnoresOtherSchemasLockedTables)
{
    auto other = OpenOrReport(DemoDialect::PostgreSQL);
    if (!other)
        return;
    // A second session with a schema of its own, so the table locked by the first lies outside the
    // schema being filled.
    auto target = OpenOrReport(DemoDialect::PostgreSQL);
    ASSERT_TRUE(target);
    QSqlQuery held(other->Db());
    ASSERT_TRUE(held.exec(QStringLiteral("CREATE TABLE held (id integer)"))) << held.lastError().text().toStdString();
    // LOCK TABLE works only inside a transaction and holds until that ends. The table is created
    // before it, so it is already committed and visible to the other session.
    ASSERT_TRUE(other->Db().transaction());
    ASSERT_TRUE(held.exec(QStringLiteral("LOCK TABLE held IN ACCESS EXCLUSIVE MODE")));
    // Both sessions run in this one thread, so waiting for the lock would never end. The timeout
    // turns such a wait into an error after three seconds.
    QSqlQuery(target->Db()).exec(QStringLiteral("SET lock_timeout = '3s'"));
    QString error;
    EXPECT_TRUE(CreateDemoDatabase(target->Db(), {20, 50, 1}, &error)) << error.toStdString();
    // Ends the lock and the transaction. The destructor drops the schema over this connection, and
    // inside an open transaction that drop would be undone when the connection closes.
    other->Db().rollback();
}

} // namespace
