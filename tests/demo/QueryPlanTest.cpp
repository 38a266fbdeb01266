// The statements of the window find their rows through an index, not a scan
// of the whole table (checked on SQLite, whose plans are stable).
#include "demo/DemoDatabase.h"
#include "tests/demo/DemoTarget.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct PlanCase {
    const char* What;
    const char* Sql;
    // Bound to the question marks in order, so their number and sequence must follow Sql.
    std::vector<QVariant> Values;
    const char* Index; // expected in the plan, with the key columns it searches
};

TEST(QueryPlanTest, StatementsOfTheWindowUseAnIndex)
{
    std::string why;
    bool skip = false;
    auto target = DemoTarget::Open(DemoDialect::SQLite, &why, &skip);
    // SQLite needs no configured server, so a null target is a failure here and skip is not
    // consulted.
    ASSERT_TRUE(target) << why;
    QString error;
    ASSERT_TRUE(CreateDemoDatabase(target->Db(), {2000, 20000, 1}, &error)) << error.toStdString();

    // The fixed text before the wildcard is what lets an index on eid narrow the search.
    const QString like = QStringLiteral("320001%");
    // Index has to match SQLite's plan text literally, including the columns in parentheses.
    // Adding or reordering key columns, or losing a condition from the search, changes that text
    // and fails the case even if the index is still used.
    const PlanCase cases[] = {
        {"detail confirm", "UPDATE BusiBudget SET status = ? WHERE budgid = ? AND datayear = ?",
         {QStringLiteral("1"), QStringLiteral("17"), 2025}, "INTEGER PRIMARY KEY (rowid=?)"},
        {"summary confirm",
         "UPDATE BusiBudget SET status = ? WHERE datayear = ? AND BType = ? AND deptclass = ? AND eid LIKE ? ESCAPE '\\' "
         "AND mid = ? AND bkid = ? AND ipid = ? AND bid = ? AND iid = ?",
         {QStringLiteral("1"), 2025, QStringLiteral("1"), QStringLiteral("1"), like, QStringLiteral("1"),
          QStringLiteral("21"), QStringLiteral("1"), QStringLiteral("2050202"), QStringLiteral("001")},
         "ix_busibudget_list (datayear=? AND BType=? AND deptclass=? AND eid>? AND eid<?)"},
        {"own office", "SELECT count(*) FROM BusiBudget WHERE budgid IN (SELECT budgid FROM vwBudget WHERE burid = ?)",
         {QStringLiteral("02")}, "ix_busibudget_office (burid=?)"},
        {"detail list",
         "SELECT budgid, ename, mname, bname FROM vwBudget WHERE datayear = ? AND deptclass = ? AND BType = ? "
         "AND eid LIKE ? ESCAPE '\\' AND status = '0' ORDER BY eid, bid, mid, ipid, pid",
         {2025, QStringLiteral("1"), QStringLiteral("1"), like},
         "ix_busibudget_list (datayear=? AND BType=? AND deptclass=? AND eid>? AND eid<?)"},
        {"tree children",
         "SELECT * FROM (SELECT eid, peid, leafflag, ename, eid || ' ' || ename AS tname FROM pubdept "
         "WHERE useflag = '0' AND eid LIKE ? ESCAPE '\\') a WHERE a.peid = ? ORDER BY a.eid",
         {QStringLiteral("320%"), QStringLiteral("320001")}, "ix_pubdept_parent (peid=?)"},
        {"single unit scope", "SELECT * FROM pubdept WHERE eid LIKE ? ESCAPE '\\'", {QStringLiteral("320%")},
         "ix_pubdept_prefix (eid>? AND eid<?)"},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.What);
        QSqlQuery query(target->Db());
        ASSERT_TRUE(query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(c.Sql)))
            << query.lastError().text().toStdString();
        // The values matter although only the plan is asked for. SQLite can turn LIKE ? into an
        // index range only when it sees that the bound pattern starts with fixed text: 320001%
        // becomes eid from 320001 up to, but not including, 320002. Those are the eid>? and eid<?
        // in the expected plans.
        for (size_t i = 0; i < c.Values.size(); ++i)
            query.bindValue(static_cast<int>(i), c.Values[i]);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QString plan;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable step. Each step ends with a newline,
        // which the check for scans relies on.
        while (query.next())
            plan += query.value(3).toString() + QLatin1Char('\n');
        EXPECT_TRUE(plan.contains(QLatin1String(c.Index))) << plan.toStdString();
        // The newline ties the match to the end of the step, so "SCAN b" does not also match a
        // longer name that starts with b.
        for (const char* table : {"SCAN b\n", "SCAN BusiBudget\n", "SCAN pubdept\n"})
            EXPECT_FALSE(plan.contains(QLatin1String(table))) << plan.toStdString();
    }
}

} // namespace
