// The engines behind ODBC (SQL Server, Oracle, Access, any other data
// source): transactions through the driver's own calls, SQLSTATEs from the
// diagnostic records, the savepoint statements of each engine.
#include "platform/db/DatabaseFamily.h"

#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace {

SQLHANDLE RawHandle(const QVariant& handle)
{
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return handle.value<SQLHANDLE>();
}

// The SQLSTATE of the first diagnostic record of an ODBC handle.
std::string OdbcState(SQLSMALLINT type, const QVariant& handle)
{
    SQLHANDLE raw = RawHandle(handle);
    if (!raw)
        return {};
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[8];
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, raw, 1, state, &native, text, sizeof text, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return {};
    return reinterpret_cast<const char*>(state);
}

QSqlDatabase Database(const std::string& connectionName)
{
    return QSqlDatabase::database(QString::fromStdString(connectionName), false);
}

class TOdbcFamily : public TDatabaseFamily {
public:
    explicit TOdbcFamily(TSavepointSql savepoints) : FSavepoints(savepoints) {}

    void Configure(QSqlDatabase& db, const TDriverSettings& settings) const override
    {
        ConfigureServer(db, settings); // the credentials are in the ODBC string
        if (settings.Limits.ConnectSeconds > 0)
            db.setConnectOptions(
                QString::fromStdString("SQL_ATTR_LOGIN_TIMEOUT=" + std::to_string(settings.Limits.ConnectSeconds)));
    }

    TDriverError ErrorOf(const QSqlDatabase& db, const QSqlError& error, const QSqlQuery* query) const override
    {
        TDriverError driver = TDatabaseFamily::ErrorOf(db, error, query);
        if (query && query->result())
            driver.SqlState = OdbcState(SQL_HANDLE_STMT, query->result()->handle());
        if (driver.SqlState.empty() && db.driver())
            driver.SqlState = OdbcState(SQL_HANDLE_DBC, db.driver()->handle());
        driver.ConnectionLost = driver.SqlState.rfind("08", 0) == 0;
        driver.Refused = driver.SqlState.rfind("23", 0) == 0;
        driver.UnknownTable = driver.SqlState == "42S02" || driver.SqlState == "42P01";
        driver.UnknownColumn = driver.SqlState == "42S22" || driver.SqlState == "42703";
        return driver;
    }

    // The driver switches autocommit off for a transaction and back on at its end.
    void Control(const std::string& connectionName, TTransactionControl what) const override
    {
        QSqlDatabase db = Database(connectionName);
        const bool done = what == TTransactionControl::Begin    ? db.transaction()
                          : what == TTransactionControl::Commit ? db.commit()
                                                                : db.rollback();
        if (!done)
            throw EDatabaseError(db.lastError().text().toStdString(), ErrorOf(db, db.lastError(), nullptr));
    }

    TSavepointSql Savepoints() const override { return FSavepoints; }

    // ODBC's account: a live connection in manual-commit mode is in a transaction.
    bool TransactionOpen(const std::string& connectionName) const override
    {
        QSqlDatabase db = Database(connectionName);
        SQLHANDLE dbc = db.isOpen() && db.driver() ? RawHandle(db.driver()->handle()) : nullptr;
        if (!dbc)
            return false;
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE)
            return false;
        SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
        if (!SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr)))
            return false;
        return autocommit == SQL_AUTOCOMMIT_OFF;
    }

private:
    TSavepointSql FSavepoints;
};

// SQL Server ends a transaction itself on some errors (a deadlock victim, a
// batch-aborting error) while the driver stays in manual-commit mode: the
// server's transaction count tells.
class TSqlServerFamily final : public TOdbcFamily {
public:
    TSqlServerFamily() : TOdbcFamily({"SAVE TRANSACTION %s", nullptr, "ROLLBACK TRANSACTION %s"}) {}

    bool TransactionOpen(const std::string& connectionName) const override
    {
        if (!TOdbcFamily::TransactionOpen(connectionName))
            return false;
        try {
            QSqlQuery count = RunStatement(connectionName, "SELECT @@TRANCOUNT", {}, "TransactionOpen");
            return count.next() && count.value(0).toInt() > 0;
        } catch (const EDatabaseError&) {
            return false;
        }
    }
};

} // namespace

const TDatabaseFamily& OdbcFamily(TProviderFamily family)
{
    static const TOdbcFamily odbc({});
    static const TSqlServerFamily sqlServer;
    static const TOdbcFamily oracle({"SAVEPOINT %s", nullptr, "ROLLBACK TO SAVEPOINT %s"});
    static const TOdbcFamily access({nullptr, nullptr, nullptr});
    switch (family) {
    case TProviderFamily::SqlServer:
        return sqlServer;
    case TProviderFamily::Oracle:
        return oracle;
    case TProviderFamily::Access:
        return access;
    default:
        return odbc;
    }
}
