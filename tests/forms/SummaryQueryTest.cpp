// The summary list's statement gives the rows, counts, order and sums (to the
// cent) of the plain statement it stands for: every shown column of vwBudget
// grouped, the unit column the prefix's length of eid, the plain prefix LIKE.
// On the demo data and on rows with NULL, empty and unnamed codes and unit
// codes in two letter cases, under several prefixes and statuses, on SQLite
// and PostgreSQL.
#include "forms/BudgetContext.h"
#include "forms/BudgetLayout.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "platform/db/RowCursor.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace {

// Runs the summary list's statement and a plain grouped one on the same database and compares what
// they return. SetUp prepares the engine and two connections to one database: FDemo creates and
// changes the data, Connection reads it through the program's own classes. A test must call
// CreateDemo before it changes rows, then hands its filter to ExpectSameAsReference, which goes
// through prefixes and statuses and reads both statements with Read. TearDown closes both
// connections before it drops the PostgreSQL database.
enum class TEngine { SQLite, PostgreSQL };

// A listed row: its texts (NULL apart from ''), the sums in cents, the count.
struct TSummaryRow {
    std::vector<std::optional<std::string>> Texts;
    // Whole cents compare exactly, while the engines' floating sums may differ in the last bits
    // when rows are added in another order. No value means the sum was NULL, which is kept apart
    // from 0.
    std::vector<std::optional<long long>> Cents;
    long long Rows = 0;
    bool operator==(const TSummaryRow&) const = default;
    // Gives std::sort an order over texts, then cents, then count; a NULL sorts before any value.
    auto operator<=>(const TSummaryRow&) const = default;
};

// OrderColumns refers to this list by position, so a column inserted or moved here means adjusting
// those numbers.
const char* const TextColumns[] = {"eid", "mid", "mname", "bid", "bname", "iid", "iname", "bkid", "bkname", "ipid",
                                   "ipname"};
const char* const SumColumns[] = {"budgmoney", "duemoney", "balamoney"};
// Where ORDER BY eid, bid, mid, ipid puts a row: positions in TextColumns.
const size_t OrderColumns[] = {0, 3, 1, 9};

class SummaryQueryTest : public testing::TestWithParam<TEngine> {
protected:
    // Fatal failures and skips here keep the test body from running, but GoogleTest still calls
    // TearDown.
    void SetUp() override
    {
        if (GetParam() == TEngine::SQLite) {
            const QString path = FDir.filePath(QStringLiteral("summary.db"));
            FDemo = std::make_unique<ScopedConnection>(QStringLiteral("QSQLITE"));
            QString error;
            ASSERT_TRUE(FDemo->OpenSqlite(path, &error)) << error.toStdString();
            Connection.SetConnectionString("Provider=SQLite;Data Source=" + path.toStdString());
            return;
        }
        const QString server = qEnvironmentVariable("BUDGET_TEST_PG");
        if (server.isEmpty()) {
            // On a developer's machine a missing server only skips the PostgreSQL tests. Under CI
            // it fails them, so that the engine can't drop out of the checks unnoticed.
            if (std::getenv("CI"))
                FAIL() << "BUDGET_TEST_PG is not set: the PostgreSQL test server is missing";
            GTEST_SKIP() << "no PostgreSQL test server (BUDGET_TEST_PG)";
        }
        // Named after the process so that parallel runs on one server don't share a database. A
        // filled name also tells TearDown that there is something to drop.
        FDatabase = "budget_summary_" + std::to_string(getpid());
        QString error;
        ASSERT_TRUE(ParsePgConnection(server, &FAdmin, &error)) << error.toStdString();
        // Clears what an interrupted run with the same process id may have left, since CREATE
        // DATABASE fails on an existing name.
        AdminExec("DROP DATABASE IF EXISTS " + FDatabase + " WITH (FORCE)");
        AdminExec("CREATE DATABASE " + FDatabase);
        // Same server and login as the administrative connection, with only the database changed;
        // FAdmin itself must keep the original one for the later drop.
        PgConnectionParams params = FAdmin;
        params.Database = QString::fromStdString(FDatabase);
        FDemo = std::make_unique<ScopedConnection>(QStringLiteral("QPSQL"));
        ASSERT_TRUE(FDemo->OpenPostgres(params, &error)) << error.toStdString();
        // Connection takes its settings as text, so the catalog is exchanged inside the string, up
        // to the next semicolon: Initial Catalog=abc; becomes Initial Catalog=budget_summary_4711;
        // for process 4711.
        QString text = server;
        text.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")),
                     QStringLiteral("Initial Catalog=") + QString::fromStdString(FDatabase));
        Connection.SetConnectionString(text.toStdString());
    }

    // Order matters: the sessions on the test database end first, then it is dropped. On SQLite,
    // or after a skip, FDatabase is empty and no server is contacted.
    void TearDown() override
    {
        Connection.Close();
        FDemo.reset();
        if (!FDatabase.empty())
            AdminExec("DROP DATABASE IF EXISTS " + FDatabase + " WITH (FORCE)");
    }

    // Opens a connection of its own to the administrative database each time, because PostgreSQL
    // can't drop the database a session is connected to. The query is declared after the
    // connection and so is destroyed before it.
    void AdminExec(const std::string& sql)
    {
        ScopedConnection admin(QStringLiteral("QPSQL"));
        QString error;
        ASSERT_TRUE(admin.OpenPostgres(FAdmin, &error)) << error.toStdString();
        QSqlQuery query(admin.Db());
        ASSERT_TRUE(query.exec(QString::fromStdString(sql))) << query.lastError().text().toStdString();
    }

    void Exec(const std::string& sql)
    {
        QSqlQuery query(FDemo->Db());
        ASSERT_TRUE(query.exec(QString::fromStdString(sql))) << sql << ": " << query.lastError().text().toStdString();
    }

    void CreateDemo(const DemoSize& size)
    {
        QString error;
        ASSERT_TRUE(CreateDemoDatabase(FDemo->Db(), size, &error)) << error.toStdString();
    }

    // The statement the summary stands for.
    TBudgetSql Reference(const TBudgetFilter& filter)
    {
        const TSqlDialect& dialect = DialectOf(&Connection);
        // The unit is always cut from eid here, whatever the prefix: the first six characters for
        // 320001, and none for the empty prefix, which puts all rows into one unit.
        const std::string unit = dialect.Substring("eid", 1, Utf8Length(filter.DeptPrefix));
        const std::string status = StatusCondition(filter);
        // Each name is grouped along with its code, so no aggregate has to choose one. In ORDER
        // BY, eid means the output column, that is the cut unit and not the full code.
        return {"select " + unit + " as eid, mid, mname, bid, bname, iid, iname, bkid, bkname, ipid, ipname,"
                " sum(budgmoney) as budgmoney, sum(duemoney) as duemoney, sum(balamoney) as balamoney,"
                " count(*) as budgrows from vwBudget where datayear = :datayear and BType = :btype and"
                " deptclass = :deptclass and " + dialect.PrefixLikeCondition("eid", "eid") +
                    (status.empty() ? "" : " and " + status) + " group by " + unit +
                    ", mid, mname, bid, bname, iid, iname, bkid, bkname, ipid, ipname order by eid, bid, mid, ipid",
                {{"datayear", filter.Year},
                 {"btype", filter.BType},
                 {"deptclass", filter.DeptClass},
                 {"eid", dialect.PrefixLikePattern(filter.DeptPrefix)}}};
    }

    // Reads columns by name, so the two statements may list them in different orders. Both must
    // use the same names, including TBudgetLayout::RowCountName for the count.
    std::vector<TSummaryRow> Read(const TBudgetSql& query)
    {
        std::vector<TSummaryRow> rows;
        TRowCursor cursor(&Connection, query.Text, query.Params);
        while (cursor.Next()) {
            TSummaryRow row;
            for (const char* name : TextColumns) {
                const int field = cursor.FindField(name);
                row.Texts.push_back(cursor.IsNull(field) ? std::nullopt
                                                          : std::optional<std::string>(cursor.Text(field)));
            }
            for (const char* name : SumColumns) {
                double value = 0;
                // Number reports whether there was a value, and only then is it rounded: 10.10
                // becomes 1010, a NULL sum stays without a value.
                row.Cents.push_back(cursor.Number(cursor.FindField(name), value)
                                        ? std::optional<long long>(std::llround(value * 100))
                                        : std::nullopt);
            }
            double count = 0;
            cursor.Number(cursor.FindField(TBudgetLayout::RowCountName), count);
            row.Rows = static_cast<long long>(count);
            rows.push_back(row);
        }
        return rows;
    }

    // The summary of the filter equals the reference's rows, in its order.
    void ExpectSameAsReference(TBudgetFilter filter, const std::vector<std::string>& prefixes)
    {
        for (const std::string& prefix : prefixes)
            for (TStatusFilter status : {TStatusFilter::Unconfirmed, TStatusFilter::Confirmed, TStatusFilter::Any}) {
                filter.DeptPrefix = prefix;
                filter.Status = status;
                SCOPED_TRACE("prefix '" + prefix + "', status '" + filter.StatusCode() + "'");
                std::vector<TSummaryRow> now = Read(SummaryLayout().ListQuery(DialectOf(&Connection), filter));
                std::vector<TSummaryRow> then = Read(Reference(filter));
                // Two empty lists would be equal and prove nothing, so the empty prefix must list
                // something under each status. That is why the tests confirm some rows and leave
                // others unconfirmed. Narrower prefixes may find nothing.
                EXPECT_FALSE(then.empty() && prefix.empty());
                auto order = [](const std::vector<TSummaryRow>& rows) {
                    std::vector<std::vector<std::optional<std::string>>> keys;
                    for (const TSummaryRow& row : rows) {
                        keys.emplace_back();
                        for (size_t column : OrderColumns)
                            keys.back().push_back(row.Texts[column]);
                    }
                    return keys;
                };
                // The order is compared before sorting and on the ORDER BY columns alone, since
                // these are all the statement promises about it.
                EXPECT_EQ(order(now), order(then));
                // Rows equal in the ORDER BY columns come in any order.
                std::sort(now.begin(), now.end());
                std::sort(then.begin(), then.end());
                // With the order checked and ties sorted away, this compares every text, sum and
                // count. On a failure it prints only the two row counts.
                EXPECT_TRUE(now == then) << now.size() << " rows beside " << then.size();
            }
    }

    TAdoConn Connection{nullptr};
    QTemporaryDir FDir;
    std::unique_ptr<ScopedConnection> FDemo;
    PgConnectionParams FAdmin;
    std::string FDatabase;
};

// The rows inserted by the second test carry the same year, class and type; a change here has to
// be made there too.
TBudgetFilter DemoFilter()
{
    TBudgetFilter filter;
    filter.Year = 2025;
    filter.DeptClass = "1";
    filter.BType = "1";
    return filter;
}

TEST_P(SummaryQueryTest, GivesTheRowsOfEveryColumnGroupedOnTheDemoData)
{
    CreateDemo({60, 6000, 3});
    // Confirms every third row, so that each status has rows to compare.
    Exec("update BusiBudget set status = '1' where budgid % 3 = 0");
    ExpectSameAsReference(DemoFilter(), {"", "3", "320", "320001", "320001001", "330", "9"});
}

// NULL and empty codes, codes without a name, amounts that are NULL, and on
// SQLite (whose LIKE ignores the letter case) unit codes in both cases.
TEST_P(SummaryQueryTest, GivesTheRowsOfEveryColumnGroupedWithNullCodes)
{
    CreateDemo({10, 0, 1});
    if (GetParam() == TEngine::PostgreSQL) {
        // Lifts NOT NULL from exactly the columns that the rows below leave NULL.
        Exec("alter table BusiBudget alter column mid drop not null, alter column bkid drop not null,"
             " alter column ipid drop not null, alter column budgmoney drop not null,"
             " alter column duemoney drop not null");
    } else {
        Exec("pragma legacy_alter_table = on");
        Exec("alter table BusiBudget rename to BusiBudgetNotNull");
        // CREATE TABLE AS takes over column names but no NOT NULL, and the false condition leaves
        // the copy empty.
        Exec("create table BusiBudget as select * from BusiBudgetNotNull where 0 = 1");
        Exec("drop table BusiBudgetNotNull");
    }
    // Each text gives budgid, eid, mid, bkid, ipid, iid, budgmoney and duemoney. Rows 2 and 3
    // share a NULL mid and belong together, 20.20 + 30.30 = 50.50, with 3.03 due because SUM
    // passes over NULL; row 4 has an empty mid and must stay apart from them. Rows 7 and 8 differ
    // only in the letter case of the unit and in their amounts.
    const char* const rows[] = {
        "1, '320001001', '1', '21', '1', '001', 10.10, 1.01",   "2, '320001001', NULL, '21', '1', '001', 20.20, NULL",
        "3, '320001001', NULL, '21', '1', '001', 30.30, 3.03",  "4, '320001001', '', '21', '1', '001', 40.40, 4.04",
        "5, '320001002', '1', NULL, NULL, '001', NULL, NULL",   "6, '320001002', '1', NULL, NULL, '001', 0.01, 0.02",
        "7, '32A001', '1', '21', '1', '001', 70.70, 7.07",      "8, '32a001', '1', '21', '1', '001', 80.80, 8.08",
        "9, '32a002', '9', '99', '9', '999', 90.90, 9.09",      "10, '320002', '1', '21', '1', '001', 0.10, 0.20",
        "11, '320001001', '1', '21', '1', '002', 0.05, 0.05",   "12, '3200', '1', '21', '1', '001', 1.00, 2.00",
    };
    for (const char* row : rows)
        Exec(std::string("insert into BusiBudget (budgid, eid, mid, bkid, ipid, iid, budgmoney, duemoney, datayear,"
                         " BType, btypechild, deptclass, bid, pid, ekid, burid, balamoney, status, issecret) values"
                         " (") + row + ", 2025, '1', '1', '1', '2010601', '1', '30101', '06', 5.5, '0', '0')");
    // Splits pairs that otherwise group together: 2 from 3, and 5 from 6, which leaves row 5 with
    // only NULL amounts in its group among the unconfirmed.
    Exec("update BusiBudget set status = '1' where budgid in (3, 6, 8)");
    // On SQLite 32a finds 32A001 as well as 32a001, and the units 32A and 32a must remain two; on
    // PostgreSQL it finds only the lower-case codes. The prefix 32 has no letters, so both cases
    // fall under the one unit 32.
    ExpectSameAsReference(DemoFilter(), {"", "32", "320", "320001", "320001001", "32a", "32A", "32a0"});
}

// Runs every test once per engine, with the engine's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, SummaryQueryTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const testing::TestParamInfo<TEngine>& info) {
                             return std::string(info.param == TEngine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
