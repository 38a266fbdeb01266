/*
 * Brings an existing demo database up to the current schema by walking an ordered list of changes,
 * each a pair of functions: one asks the live database whether the change is there, the other
 * makes it. UpgradeDemoSchema opens a transaction, runs the pairs in list order and commits, or
 * rolls back at the first entry that fails. The checks read the database's own catalog, so no
 * version number is stored and a second run finds nothing left to do. Failures travel up as false,
 * and the run puts the entry's name before the error text.
 */
#include "demo/SchemaUpgrades.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The result is always false, so a caller can set the error and leave in a single return
// statement.
bool Fail(const QSqlQuery& query, const QString& what, QString* error)
{
    *error = QStringLiteral("%1: %2").arg(what, query.lastError().text());
    return false;
}

bool Exec(QSqlDatabase& db, const QString& statement, QString* error)
{
    QSqlQuery query(db);
    // Only the statement's first line goes into the error text, which keeps a CREATE TABLE of many
    // lines readable.
    return query.exec(statement) || Fail(query, statement.section(QLatin1Char('\n'), 0, 0), error);
}

struct ColumnInfo {
    bool Exists = false;
    QString Type; // lower case, as the database writes it
    bool Nullable = true;
};

// A missing table or column is an answer, not an error: the result is true with Exists false, and
// false means the query itself failed. Compare Type only between columns of one database, because
// SQLite returns the type as declared while PostgreSQL returns its own name for it: varchar(200)
// reads as character varying(200) there.
bool ReadColumn(QSqlDatabase& db, DemoDialect dialect, const QString& table, const QString& column, ColumnInfo* info,
                QString* error)
{
    *info = {};
    QSqlQuery query(db);
    if (dialect == DemoDialect::SQLite) {
        // Table names are fixed text of this file, never input.
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return Fail(query, QStringLiteral("reading the columns of %1").arg(table), error);
        while (query.next())
            if (query.value(1).toString().compare(column, Qt::CaseInsensitive) == 0) {
                *info = {true, query.value(2).toString().toLower(), query.value(3).toInt() == 0};
                break;
            }
        return true;
    }
    // to_regclass yields NULL for an unknown table, so the query finds no row instead of failing
    // and aborting the transaction. Dropped columns keep their entry in pg_attribute and must be
    // filtered out.
    query.prepare(QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod), a.attnotnull FROM pg_attribute a"
                                 " WHERE a.attrelid = to_regclass(?) AND a.attname = ? AND NOT a.attisdropped"));
    // PostgreSQL stores unquoted names in lower case and attname is compared exactly, so
    // BusiBudgetLog has to be looked up as busibudgetlog.
    query.addBindValue(table.toLower());
    query.addBindValue(column.toLower());
    if (!query.exec())
        return Fail(query, QStringLiteral("reading the columns of %1").arg(table), error);
    if (query.next())
        *info = {true, query.value(0).toString().toLower(), !query.value(1).toBool()};
    return true;
}

// The audit table takes a budget row as BusiBudget holds it: amounts that may
// be NULL, the id in BusiBudget's own type, an office code of any length.
const char* const Amounts[] = {"duemoney", "budgmoney", "balamoney"};

// The change counts as present when the log's budgid has the same type as BusiBudget's, office is
// text and no amount is NOT NULL. One mismatch is enough to have RebuildLog run, which settles all
// of them together.
bool LogTakesTheRowAsItIs(QSqlDatabase& db, DemoDialect dialect, bool* present, QString* error)
{
    ColumnInfo id, logId, office;
    if (!ReadColumn(db, dialect, QStringLiteral("BusiBudgetLog"), QStringLiteral("budgid"), &logId, error) ||
        !ReadColumn(db, dialect, QStringLiteral("BusiBudget"), QStringLiteral("budgid"), &id, error) ||
        !ReadColumn(db, dialect, QStringLiteral("BusiBudgetLog"), QStringLiteral("office"), &office, error))
        return false;
    *present = !logId.Exists || (logId.Type == id.Type && office.Type == QLatin1String("text"));
    for (const char* amount : Amounts) {
        ColumnInfo column;
        if (!ReadColumn(db, dialect, QStringLiteral("BusiBudgetLog"), QLatin1String(amount), &column, error))
            return false;
        // This can only turn the answer to false, so a type mismatch found above is never
        // overwritten by a later nullable amount.
        if (column.Exists && !column.Nullable)
            *present = false;
    }
    return true;
}

// Names come in table order. An existing table has at least one column, so the caller takes an
// empty list as failure.
QStringList SqliteColumns(QSqlDatabase& db, const QString& table, QString* error)
{
    QStringList columns;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        Fail(query, QStringLiteral("reading the columns of %1").arg(table), error);
        return {};
    }
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// SQLite cannot change a column: the table is built anew beside the old one
// and takes every row, keeping its logid.
bool RebuildLog(QSqlDatabase& db, DemoDialect dialect, QString* error)
{
    // The type is read from the live BusiBudget, so the log follows whatever type this database
    // really uses.
    ColumnInfo id;
    if (!ReadColumn(db, dialect, QStringLiteral("BusiBudget"), QStringLiteral("budgid"), &id, error))
        return false;
    if (dialect == DemoDialect::PostgreSQL) {
        // All changes go into one ALTER TABLE. With the type bigint the first part reads "budgid
        // TYPE bigint USING budgid::bigint"; the explicit cast is needed where PostgreSQL has no
        // automatic conversion, as from text to a number. DROP NOT NULL does no harm on a column
        // that is nullable already.
        QString alter = QStringLiteral("ALTER TABLE BusiBudgetLog ALTER COLUMN budgid TYPE %1 USING budgid::%1,"
                                       " ALTER COLUMN office TYPE text")
                            .arg(id.Type);
        for (const char* amount : Amounts)
            alter += QStringLiteral(", ALTER COLUMN %1 DROP NOT NULL").arg(QLatin1String(amount));
        return Exec(db, alter, error);
    }
    const QString rebuilt = QStringLiteral("BusiBudgetLog_rebuilt");
    if (!Exec(db, BudgetLogTableStatement(dialect, rebuilt, id.Type), error))
        return false;
    const QStringList old = SqliteColumns(db, QStringLiteral("BusiBudgetLog"), error);
    const QStringList fresh = SqliteColumns(db, rebuilt, error);
    if (old.isEmpty() || fresh.isEmpty())
        return false;
    // Only columns found in both tables are copied. One that is new in the rebuilt table gets its
    // default, and one that only the old table has is not carried over.
    QStringList common;
    for (const QString& column : old)
        if (fresh.contains(column, Qt::CaseInsensitive))
            common << column;
    const QString list = common.join(QStringLiteral(", "));
    // The order matters: the old table is dropped only after the copy succeeded, and its name is
    // free for the rename only after the drop. Naming the columns on both sides makes the copy
    // independent of their order in either table.
    return Exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM BusiBudgetLog").arg(rebuilt, list), error) &&
           Exec(db, QStringLiteral("DROP TABLE BusiBudgetLog"), error) &&
           Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO BusiBudgetLog").arg(rebuilt), error);
}

// The lock is taken before the first check. Otherwise two hosts could both find a change missing
// and both try to make it. COMMIT or ROLLBACK releases it in both dialects.
bool Begin(QSqlDatabase& db, DemoDialect dialect, QString* error)
{
    if (dialect == DemoDialect::SQLite)
        return Exec(db, QStringLiteral("BEGIN IMMEDIATE"), error);
    // Any fixed number: the key of the demo schema's upgrade.
    return Exec(db, QStringLiteral("BEGIN"), error) &&
           Exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(20261216)"), error);
}

} // namespace

// Presence goes by name alone, so a column that exists with another type is left alone. The
// lambdas capture copies because they live on in the static list after this call returns. The type
// is used as written for both dialects.
SchemaUpgrade AddColumn(const QString& table, const QString& column, const QString& type)
{
    return {table + QLatin1Char('.') + column,
            [table, column](QSqlDatabase& db, DemoDialect dialect, bool* present, QString* error) {
                ColumnInfo info;
                if (!ReadColumn(db, dialect, table, column, &info, error))
                    return false;
                *present = info.Exists;
                return true;
            },
            [table, column, type](QSqlDatabase& db, DemoDialect, QString* error) {
                return Exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type), error);
            }};
}

// The name must be the one the statement creates, since the check looks for it alone: if they
// differ, the entry never counts as present and the next run tries to create the index again.
SchemaUpgrade AddIndex(const QString& name, const QString& statement)
{
    return {name,
            [name](QSqlDatabase& db, DemoDialect dialect, bool* present, QString* error) {
                QSqlQuery query(db);
                query.prepare(dialect == DemoDialect::SQLite
                                  ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = ?")
                                  : QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL"));
                query.addBindValue(name.toLower());
                if (!query.exec())
                    return Fail(query, QStringLiteral("looking for the index %1").arg(name), error);
                *present = query.next();
                return true;
            },
            [statement](QSqlDatabase& db, DemoDialect dialect, QString* error) {
                return Exec(db, DemoSchemaText(statement, dialect), error);
            }};
}

const std::vector<SchemaUpgrade>& DemoSchemaUpgrades()
{
    // Entries run in this order, and it matters on SQLite: the rebuild drops the old log table
    // together with its indexes, so the entry for ix_busibudgetlog_budget has to come after it to
    // create the index again.
    static const std::vector<SchemaUpgrade> upgrades = {
        {QStringLiteral("BusiBudgetLog takes the budget row as it is"), LogTakesTheRowAsItIs, RebuildLog},
        AddIndex(QStringLiteral("ix_busibudgetlog_budget"),
                 QStringLiteral("CREATE INDEX ix_busibudgetlog_budget ON BusiBudgetLog (budgid, datayear, logid)")),
        AddColumn(QStringLiteral("BusiBudgetLog"), QStringLiteral("reason"), QStringLiteral("varchar(200)")),
        AddIndex(QStringLiteral("ix_busibudget_order"),
                 QStringLiteral("CREATE INDEX ix_busibudget_order ON BusiBudget (datayear, BType, deptclass, eid, bid, "
                                "mid, ipid, pid)")),
    };
    return upgrades;
}

bool UpgradeDemoSchema(QSqlDatabase& db, QString* error)
{
    DemoDialect dialect;
    if (!DemoDialectOfDriver(db.driverName(), &dialect)) {
        *error = QStringLiteral("the demo database needs SQLite or PostgreSQL, not %1").arg(db.driverName());
        return false;
    }
    if (!Begin(db, dialect, error))
        return false;
    for (const SchemaUpgrade& upgrade : DemoSchemaUpgrades()) {
        bool present = false;
        // Apply runs only after a check that succeeded and found the change missing. A check that
        // fails stops the run too, since its answer is unknown.
        if (!upgrade.Present(db, dialect, &present, error) || (!present && !upgrade.Apply(db, dialect, error))) {
            *error = QStringLiteral("upgrading the demo schema (%1): %2").arg(upgrade.Name, *error);
            // The rollback uses a query of its own and its result is ignored, so the error text
            // built above stays the one reported.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return Exec(db, QStringLiteral("COMMIT"), error);
}
