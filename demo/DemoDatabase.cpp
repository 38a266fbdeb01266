#include "demo/DemoDatabase.h"

#include "demo/BatchInsert.h"
#include "demo/Catalog.h"
#include "demo/Connection.h"
#include "demo/Durability.h"
#include "demo/Schema.h"
#include "demo/SchemaUpgrades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

bool Exec(QSqlDatabase& db, const QString& statement, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *error = QStringLiteral("%1: %2").arg(statement.section(QLatin1Char('\n'), 0, 0), query.lastError().text());
    return false;
}

bool LoadCodeTables(QSqlDatabase& db, QString* error)
{
    for (const CodeTable& table : DemoCodeTables()) {
        BatchInsert insert(db, QLatin1String(table.Table), {QLatin1String(table.CodeColumn), QLatin1String(table.NameColumn)});
        for (const CodeName& row : table.Rows)
            if (!insert.Add({QString::fromUtf8(row.Code), QString::fromUtf8(row.Name)}, error))
                return false;
        if (!insert.Finish(error))
            return false;
    }
    return true;
}

bool LoadUnits(QSqlDatabase& db, const std::vector<DemoUnit>& units, QString* error)
{
    BatchInsert insert(db, QStringLiteral("pubdept"), UnitColumns());
    for (const DemoUnit& u : units)
        if (!insert.Add({u.Eid, u.Peid, u.Name, u.Ecode, u.LeafFlag, u.UseFlag, u.ReplaceFlag, u.DeptClass}, error))
            return false;
    return insert.Finish(error);
}

bool LoadBudgetRows(QSqlDatabase& db, const std::vector<DemoUnit>& units, const DemoSize& size, QString* error)
{
    BudgetRowGenerator rows(units, size.Seed);
    if (size.BudgetRows > 0 && !rows.HasUnits()) {
        *error = QStringLiteral("%1 units leave no unit below the regions to carry budget rows").arg(size.Units);
        return false;
    }
    BatchInsert insert(db, QStringLiteral("BusiBudget"), BudgetColumns());
    for (int i = 0; i < size.BudgetRows; ++i) {
        const DemoBudgetRow r = rows.Next();
        // Amounts go in as exact decimal text; each database converts to its column type.
        if (!insert.Add({r.BudgId, r.DataYear, r.BType, r.BTypeChild, r.DeptClass, r.Eid, r.Mid, r.Bid, r.Iid, r.Bkid,
                         r.Ipid, r.Pid, r.Ekid, r.Burid, r.FileName, r.Vid, CentsText(r.DueCents),
                         CentsText(r.BudgCents), CentsText(r.BalaCents), r.InputDate, r.Status, r.IsSecret,
                         r.Secret},
                        error))
            return false;
    }
    return insert.Finish(error);
}

bool Fill(QSqlDatabase& db, DemoDialect dialect, const DemoSize& size, QString* error)
{
    if (size.BudgetRows < 0) {
        *error = QStringLiteral("the number of budget rows cannot be negative");
        return false;
    }
    const std::vector<DemoUnit> units = GenerateUnits(size, error);
    if (units.empty())
        return false;
    for (const QString& statement : DemoTableStatements(dialect))
        if (!Exec(db, statement, error))
            return false;
    if (!LoadCodeTables(db, error) || !LoadUnits(db, units, error) || !LoadBudgetRows(db, units, size, error))
        return false;
    for (const QString& statement : DemoIndexStatements(dialect))
        if (!Exec(db, statement, error))
            return false;
    // Table by table: a bare ANALYZE on PostgreSQL would take locks on every
    // table of the database, also those of other schemas and sessions.
    for (const QString& table : DemoTableNames())
        if (!Exec(db, QStringLiteral("ANALYZE ") + table, error))
            return false;
    return true;
}

// Whether the database has the table BusiBudget, looked up where unqualified names are.
bool HasBudgetTable(QSqlDatabase& db, DemoDialect dialect, bool* has, QString* error)
{
    QSqlQuery query(db);
    const QString sql = dialect == DemoDialect::PostgreSQL
                            ? QStringLiteral("SELECT to_regclass('busibudget') IS NOT NULL")
                            : QStringLiteral("SELECT count(*) > 0 FROM sqlite_master WHERE type = 'table' AND "
                                             "name = 'BusiBudget' COLLATE NOCASE");
    if (!query.exec(sql) || !query.next()) {
        *error = QStringLiteral("cannot look for BusiBudget: %1").arg(query.lastError().text());
        return false;
    }
    *has = query.value(0).toBool();
    return true;
}

} // namespace

bool CreateOrUpgradeDemoDatabase(QSqlDatabase& db, const DemoSize& size, bool* upgraded, QString* error)
{
    DemoDialect dialect;
    if (!DemoDialectOfDriver(db.driverName(), &dialect)) {
        *error = QStringLiteral("the demo database needs SQLite or PostgreSQL, not %1").arg(db.driverName());
        return false;
    }
    if (!HasBudgetTable(db, dialect, upgraded, error))
        return false;
    return *upgraded ? UpgradeDemoSchema(db, error) : CreateDemoDatabase(db, size, error);
}

bool CreateDemoDatabase(QSqlDatabase& db, const DemoSize& size, QString* error)
{
    DemoDialect dialect;
    if (!DemoDialectOfDriver(db.driverName(), &dialect)) {
        *error = QStringLiteral("the demo database needs SQLite or PostgreSQL, not %1").arg(db.driverName());
        return false;
    }
    if (!db.isOpen()) {
        *error = QStringLiteral("the connection is not open");
        return false;
    }
    if (!db.transaction()) {
        *error = QStringLiteral("cannot begin a transaction: %1").arg(db.lastError().text());
        return false;
    }
    if (!Fill(db, dialect, size, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = QStringLiteral("cannot commit: %1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    return dialect != DemoDialect::SQLite || ApplyDurablePragmas(db, error);
}

bool EnsureDemoDatabase(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path))
        return CreateDemoDatabaseFile(path, DemoSize{}, error);
    // Any other file is left as it is, for the host to report when it opens it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
        return true;
    file.close();
    // Hosts that start at the same moment take turns at the upgrade.
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    connection.Db().setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    return connection.OpenSqlite(path, error) && UpgradeDemoSchema(connection.Db(), error);
}

bool CreateDemoDatabaseFile(const QString& path, const DemoSize& size, QString* error)
{
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    // Built beside the target and renamed into place, so an interrupted run
    // never leaves a half-filled database behind.
    const QString part = QStringLiteral("%1.%2.part").arg(path, QUuid::createUuid().toString(QUuid::Id128));
    bool created = false;
    {
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        // Plain rollback journal while loading; CreateDemoDatabase switches to WAL at the end.
        connection.Db().setDatabaseName(part);
        if (!connection.Db().open())
            *error = QStringLiteral("cannot create %1: %2").arg(part, connection.Db().lastError().text());
        else
            created = CreateDemoDatabase(connection.Db(), size, error);
    } // closing the last connection folds the write-ahead log into the file
    // A rename that fails because the file is there now lost a race with
    // another creator of the same file, which is fine.
    if (created && !QFile::rename(part, path) && !QFileInfo::exists(path)) {
        *error = QStringLiteral("cannot move %1 to %2").arg(part, path);
        created = false;
    }
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-wal"));
    QFile::remove(part + QStringLiteral("-shm"));
    QFile::remove(part + QStringLiteral("-journal"));
    return created;
}
