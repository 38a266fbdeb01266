#include "platform/db/DriverErrors.h"

#include "platform/db/DriverHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The SQLSTATE of the first diagnostic record of an ODBC handle.
std::string OdbcState(SQLSMALLINT type, const QVariant& handle)
{
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    SQLHANDLE raw = handle.value<SQLHANDLE>();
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

int SqliteCode(const std::string& native)
{
    if (native.empty() || native.find_first_not_of("0123456789") != std::string::npos || native.size() > 9)
        return -1;
    return std::stoi(native);
}

} // namespace

TDriverError PostgresDriverError(const std::string& sqlState)
{
    TDriverError driver;
    driver.NativeCode = sqlState;
    driver.SqlState = sqlState;
    driver.ConnectionLost =
        StartsWith(sqlState, "08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
    driver.Busy = sqlState == "55P03";
    return driver;
}

TDriverError SqliteDriverError(int resultCode)
{
    TDriverError driver;
    driver.NativeCode = std::to_string(resultCode);
    const int primary = resultCode & 0xff;
    driver.Busy = primary == 5 || primary == 6; // SQLITE_BUSY, SQLITE_LOCKED
    return driver;
}

TDriverError DriverErrorOf(const QSqlDatabase& db, const QSqlError& error, const QSqlQuery* query)
{
    const std::string native = error.nativeErrorCode().toStdString();
    const QString name = db.driverName();
    if (name == "QPSQL")
        return PostgresDriverError(native);
    if (name == "QSQLITE" && SqliteCode(native) >= 0)
        return SqliteDriverError(SqliteCode(native));
    TDriverError driver;
    driver.NativeCode = native;
    if (name == "QODBC") {
        if (query && query->result())
            driver.SqlState = OdbcState(SQL_HANDLE_STMT, query->result()->handle());
        if (driver.SqlState.empty() && db.driver())
            driver.SqlState = OdbcState(SQL_HANDLE_DBC, db.driver()->handle());
        driver.ConnectionLost = StartsWith(driver.SqlState, "08");
    }
    return driver;
}

EDatabaseError StatementError(const QSqlDatabase& db, const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    TDriverError driver = DriverErrorOf(db, error, &query);
    // The driver found the connection broken and closed it, or the server's
    // connection is gone under a driver that still counts it open.
    const void* pg = DriverHandle(db.connectionName().toStdString(), {"PGconn*", "pg_conn*"});
    if (!db.isOpen() || (pg && PQstatus(static_cast<const PGconn*>(pg)) == CONNECTION_BAD))
        driver.ConnectionLost = true;
    std::string message = error.text().toStdString();
    if (message.empty() && driver.ConnectionLost)
        message = "The connection to the database is lost";
    return EDatabaseError(std::move(message), std::move(driver));
}
