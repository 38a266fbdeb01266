/*
 * Holds the default behaviour of a database family and the ways to find the family of a
 * connection. DatabaseFamily chooses one by provider kind, AttachFamily notes it on the Qt driver
 * object, and FamilyOf reads it back where just a handle or a name is at hand.
 */
#include "platform/db/DatabaseFamily.h"

#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

namespace {

const char* const FamilyProperty = "budget.databaseFamily";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void TDatabaseFamily::CheckBeforeConnect(const TDriverSettings&) const {}

// False promises nothing about the order of texts.
bool TDatabaseFamily::TextsInCodePointOrder(const std::string&) const
{
    return false;
}

std::string TDatabaseFamily::ApplySessionSettings(QSqlDatabase&, const TTimeLimits&) const
{
    return {};
}

// Fills in the native code alone. Busy and ConnectionLost stay false, so with this form
// TConnectionLink::Run passes the error on without a retry.
TDriverError TDatabaseFamily::ErrorOf(const QSqlDatabase&, const QSqlError& error, const QSqlQuery*) const
{
    TDriverError driver;
    driver.NativeCode = error.nativeErrorCode().toStdString();
    return driver;
}

bool TDatabaseFamily::ConnectionBroken(const QSqlDatabase&) const
{
    return false;
}

void TDatabaseFamily::Control(const std::string& connectionName, TTransactionControl what) const
{
    switch (what) {
    case TTransactionControl::Begin:
        // Finishing at once keeps the statement from staying active on the connection.
        RunStatement(connectionName, "BEGIN", {}, "BeginTrans").finish();
        return;
    case TTransactionControl::Commit:
        RunStatement(connectionName, "COMMIT", {}, "CommitTrans").finish();
        return;
    case TTransactionControl::Rollback:
        RunStatement(connectionName, "ROLLBACK", {}, "RollbackTrans").finish();
        return;
    }
}

TSavepointSql TDatabaseFamily::Savepoints() const
{
    return {};
}

// The row reading mode is ignored here.
std::unique_ptr<TCursorSource> TDatabaseFamily::OpenCursor(const std::string& connectionName, const std::string& sql,
                                                           const TParamValues& params, TRowRead) const
{
    return OpenQtCursor(connectionName, sql, params);
}

void TDatabaseFamily::ConfigureServer(QSqlDatabase& db, const TDriverSettings& settings)
{
    db.setDatabaseName(Q(settings.DatabaseName));
    // An empty host or a port of 0 is not passed on, which leaves the driver's own default in
    // force.
    if (!settings.HostName.empty())
        db.setHostName(Q(settings.HostName));
    if (settings.Port > 0)
        db.setPort(settings.Port);
}

const TDatabaseFamily& DatabaseFamily(TProviderFamily family)
{
    switch (family) {
    case TProviderFamily::SQLite:
        return SqliteFamily();
    case TProviderFamily::PostgreSQL:
        return PostgresFamily();
    // Unknown ends here too, so a connection without a usable string still has a family and the
    // pointer in its state is not null.
    default:
        return OdbcFamily(family);
    }
}

void AttachFamily(QSqlDatabase& db, const TDatabaseFamily& family)
{
    // Stores the address, not a copy: the family object must outlive the connection.
    if (db.driver())
        db.driver()->setProperty(FamilyProperty, QVariant::fromValue(static_cast<const void*>(&family)));
}

const TDatabaseFamily& FamilyOf(const QSqlDatabase& db)
{
    if (db.driver()) {
        const QVariant attached = db.driver()->property(FamilyProperty);
        if (attached.isValid())
            return *static_cast<const TDatabaseFamily*>(attached.value<const void*>());
    }
    // Connections that nothing was attached to are treated as plain ODBC.
    return OdbcFamily(TProviderFamily::Odbc);
}

const TDatabaseFamily& FamilyOf(const std::string& connectionName)
{
    // Passing false looks the connection up without opening it.
    return FamilyOf(QSqlDatabase::database(Q(connectionName), false));
}
