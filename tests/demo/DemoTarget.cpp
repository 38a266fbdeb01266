/*
 * Opens a database for one test run and clears it away afterwards. SQLite gets a file in the
 * target's temporary folder, while PostgreSQL gets a randomly named schema set as the search path,
 * so unqualified table names land in it. The destructor drops that schema over the same
 * connection.
 */
#include "tests/demo/DemoTarget.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

const char* DialectName(DemoDialect dialect)
{
    return dialect == DemoDialect::SQLite ? "SQLite" : "PostgreSQL";
}

std::unique_ptr<DemoTarget> DemoTarget::Open(DemoDialect dialect, std::string* why, bool* skip)
{
    *skip = false;
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<DemoTarget> target(new DemoTarget(dialect));
    QString error;
    if (dialect == DemoDialect::SQLite) {
        target->FConnection = std::make_unique<ScopedConnection>(QStringLiteral("QSQLITE"));
        if (!target->FConnection->OpenSqlite(target->FDir.filePath(QStringLiteral("demo.db")), &error)) {
            *why = error.toStdString();
            return nullptr;
        }
        return target;
    }
    const QString connection = qEnvironmentVariable("BUDGET_TEST_PG");
    if (connection.isEmpty()) {
        *skip = qEnvironmentVariableIsEmpty("CI");
        *why = "BUDGET_TEST_PG is not set";
        return nullptr;
    }
    PgConnectionParams params;
    target->FConnection = std::make_unique<ScopedConnection>(QStringLiteral("QPSQL"));
    if (!ParsePgConnection(connection, &params, &error) || !target->FConnection->OpenPostgres(params, &error)) {
        *why = error.toStdString();
        return nullptr;
    }
    // Id128 gives 32 hex digits without braces or hyphens, so the name needs no quoting in SQL.
    target->FSchema = QStringLiteral("demo_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery query(target->Db());
    if (!query.exec(QStringLiteral("CREATE SCHEMA ") + target->FSchema) ||
        !query.exec(QStringLiteral("SET search_path TO ") + target->FSchema)) {
        *why = query.lastError().text().toStdString();
        return nullptr;
    }
    return target;
}

DemoTarget::~DemoTarget()
{
    // FSchema is set before the schema is created, so a failure in SET search_path still leads to
    // the drop.
    if (!FSchema.isEmpty() && FConnection)
        QSqlQuery(FConnection->Db()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(FSchema));
}
