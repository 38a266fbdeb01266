#pragma once
// Typed errors from what the Qt SQL drivers report. Internal to the platform library.

#include "platform/db/DatabaseError.h"

#include <string>

class QSqlDatabase;
class QSqlQuery;

// What a PostgreSQL SQLSTATE and a SQLite (extended) result code tell
// (busy, connection lost); each in its family's file.
TDriverError PostgresDriverError(const std::string& sqlState);
TDriverError SqliteDriverError(int resultCode);

// The error of a statement that failed on db, with Qt's text as the message.
EDatabaseError StatementError(const QSqlDatabase& db, const QSqlQuery& query);
