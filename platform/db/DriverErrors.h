#pragma once
// Typed errors from what the Qt SQL drivers report. Internal to the platform library.

#include "platform/db/DatabaseError.h"

#include <string>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The driver's account of an error on a connection; query, when given, is the
// statement that failed (ODBC keeps its diagnostics there).
TDriverError DriverErrorOf(const QSqlDatabase& db, const QSqlError& error, const QSqlQuery* query);

// What a PostgreSQL SQLSTATE and a SQLite (extended) result code tell.
TDriverError PostgresDriverError(const std::string& sqlState);
TDriverError SqliteDriverError(int resultCode);

// The error of a statement that failed on db, with Qt's text as the message.
EDatabaseError StatementError(const QSqlDatabase& db, const QSqlQuery& query);
