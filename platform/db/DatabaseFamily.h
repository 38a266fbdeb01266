#pragma once
// What the engine and driver of each database family do differently, in one
// object per family: how a connection is set up and time-limited, what an
// error code means (busy, connection lost), how a transaction starts and
// ends, the savepoint statements, whether the engine still holds a
// transaction open after an error, and how rows are streamed. A connection
// takes the object of its provider's family when its string is set, and each
// Qt connection it opens carries it; nothing else in the platform tells the
// families apart. Internal to the platform library.

#include "platform/db/CursorSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/ProviderFamily.h"
#include "platform/db/Providers.h"

#include <memory>
#include <string>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

enum class TTransactionControl { Begin, Commit, Rollback };

class TDatabaseFamily {
public:
    virtual ~TDatabaseFamily() = default;

    // What is known before connecting (a SQLite file that is not there or
    // cannot be written). EDatabaseError. This base form: nothing.
    virtual void CheckBeforeConnect(const TDriverSettings& settings) const;
    // The driver's connection parameters and options, time limits included.
    virtual void Configure(QSqlDatabase& db, const TDriverSettings& settings) const = 0;
    // What each session needs once open (journal mode, lock and statement
    // time limits). The error text, "" when none. This base form: nothing.
    virtual std::string ApplySessionSettings(QSqlDatabase& db, const TTimeLimits& limits) const;

    // Whether the database of the open Qt connection of that name orders
    // texts by their characters' code points under its own collation and
    // under every collation its columns name, as far as the family can tell.
    // This base form: false (not known).
    virtual bool TextsInCodePointOrder(const std::string& connectionName) const;

    // The driver's account of an error on db; query, when given, is the
    // statement that failed.
    virtual TDriverError ErrorOf(const QSqlDatabase& db, const QSqlError& error, const QSqlQuery* query) const;
    // The server's connection is gone although the driver still counts it
    // open. This base form: false.
    virtual bool ConnectionBroken(const QSqlDatabase& db) const;

    // Starts, commits or rolls back a transaction on the Qt connection of
    // that name. This base form: BEGIN, COMMIT, ROLLBACK as SQL.
    virtual void Control(const std::string& connectionName, TTransactionControl what) const;
    // The savepoint statements. This base form: the standard ones.
    virtual TSavepointSql Savepoints() const;
    // The engine's own account: a transaction is open on the Qt connection of
    // that name. False when the connection is gone.
    virtual bool TransactionOpen(const std::string& connectionName) const = 0;

    // A forward-only cursor over the statement's rows, read as read says
    // where the family tells the ways apart. This base form: Qt SQL.
    virtual std::unique_ptr<TCursorSource> OpenCursor(const std::string& connectionName, const std::string& sql,
                                                      const TParamValues& params, TRowRead read) const;

protected:
    // Database name, host and port, the part every server family sets alike.
    static void ConfigureServer(QSqlDatabase& db, const TDriverSettings& settings);
};

// The object of a family; Unknown gets generic ODBC's. It lives for the program.
const TDatabaseFamily& DatabaseFamily(TProviderFamily family);

// Gives a Qt connection (added or cloned, not yet open) its family.
void AttachFamily(QSqlDatabase& db, const TDatabaseFamily& family);
// The family a Qt connection was given; generic ODBC's when none.
const TDatabaseFamily& FamilyOf(const QSqlDatabase& db);
const TDatabaseFamily& FamilyOf(const std::string& connectionName);

// The objects, one file each.
const TDatabaseFamily& SqliteFamily();
const TDatabaseFamily& PostgresFamily();
const TDatabaseFamily& OdbcFamily(TProviderFamily family); // SqlServer, Oracle, Access, any other
