#pragma once
// ADO-style connections, queries and commands on Qt SQL.
//
// A connection is named by an ADO connection string
//   Provider=...;Data Source=...;User ID=...;Password=...;Initial Catalog=...;Port=...
// (keys without regard to letter case, values may be quoted with " or ').
// Providers: SQLite (Data Source is the database file), PostgreSQL, MSDASQL
// (ODBC: DSN=... or Driver={...}, the other keys passed on to the driver), and
// SQLOLEDB, MSOLEDBSQL, OraOLEDB.Oracle, MSDAORA, Microsoft.Jet.OLEDB.4.0 and
// Microsoft.ACE.OLEDB.12.0 mapped onto ODBC drivers (SetOdbcDriverName).
// A SQLite file must exist: it is opened for reading and writing, never made,
// and refused when the file or its folder is read-only.
//
// Time limits, whole seconds, 0 for none, each in the string or else the
// process's defaults (SetDefaultTimeLimits):
//   Connect Timeout  establishing the connection (PostgreSQL, ODBC login)
//   Lock Timeout     a statement waiting for a lock (SQLite busy timeout,
//                    PostgreSQL lock_timeout)
//   Command Timeout  a statement running (PostgreSQL statement_timeout)
// Each is reported as an error that says which limit ran out.
//
// A Qt connection is used only by the thread that opened it: the thread that
// calls Open owns the connection; a query or command run on any other thread
// runs on that thread's own clone, made on first use there and removed when
// that thread ends. Passwords are never part of an error message.

#include "platform/db/DataSet.h"
#include "platform/db/ProviderFamily.h"
#include "platform/db/TimeLimits.h"

#include <functional>
#include <memory>
#include <string>

class IPresenter;
class TConnectionLink;
class TSavepoint;

class PLATFORM_API TADOConnection : public TComponent {
    T_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* owner);
    ~TADOConnection() override; // closes

    const std::string& ConnectionString() const;
    // Closes an open connection and takes the new string (checked at Open).
    void SetConnectionString(const std::string& text);
    // The provider as written in the connection string ("" when none is named).
    std::string Provider() const;
    // The family of that provider (Unknown when none or an unmapped one is
    // named), chosen when the string is set; it decides the engine's
    // behaviour here and the module's SQL dialect.
    TProviderFamily ProviderFamily() const;
    // Open, and the database orders texts by their characters' code points
    // under its own collation, as its family told when the connection opened
    // (PostgreSQL: the collation C, POSIX or C.UTF-8, and no column of another);
    // false when not known.
    bool TextsInCodePointOrder() const;

    // When true and LoginPresenter is set, Open asks for user name and password.
    bool LoginPrompt = false;
    IPresenter* LoginPresenter = nullptr; // not owned; must outlive the connection or be cleared

    bool Connected() const;
    // Opens on the calling thread, which then owns the connection. No effect when
    // open. EDatabaseError for a malformed string, an unknown provider, a
    // cancelled login prompt or a failed connect.
    void Open();
    // Closes; call on the owning thread. Clones on other threads end with them.
    // A transaction of the owning thread is rolled back and counts as lost.
    void Close();

    // Transactions run on the calling thread's connection (its clone on a
    // worker thread), each thread's apart. A write transaction on SQLite takes
    // the write lock at once (BEGIN IMMEDIATE): a busy database is met here,
    // within the busy timeout, as an EDatabaseError whose Busy() is true.
    // EDatabaseError when a transaction is already active on this thread (a
    // nested unit of work takes a TSavepoint). TTransaction (Transaction.h)
    // is the scoped form.
    void BeginTrans();
    // EDatabaseError when none is active; when the commit fails the
    // transaction is rolled back. When the connection was lost during the
    // transaction, nothing of it was saved: EDatabaseError with ConnectionLost().
    // When the connection goes while the commit is on its way, the error's
    // OutcomeUnknown() is also true: the server may have saved it.
    // When the engine has ended the transaction (EngineInTransaction) or a
    // statement of it failed on PostgreSQL (not rolled back to a savepoint),
    // nothing is committed: EDatabaseError.
    void CommitTrans();
    // Ends the transaction unsaved; nothing to do when none is active.
    void RollbackTrans();
    // A transaction is active on the calling thread (also one whose connection was lost).
    bool InTransaction() const;
    // The engine's own account of that transaction: still open. False when
    // none was begun on this thread, its connection was lost, or the engine
    // ended it after an error (SQLite does on a full disk, an I/O error or
    // out of memory; SQL Server on some errors). Asked after any error inside
    // a transaction before anything else runs in it: whatever runs once the
    // engine has ended it runs in autocommit.
    bool EngineInTransaction() const;

    // The ODBC driver that a mapped provider (e.g. "SQLOLEDB", letter case
    // ignored) uses. The defaults are the vendors' usual driver names.
    static std::string OdbcDriverName(const std::string& provider);
    static void SetOdbcDriverName(const std::string& provider, const std::string& driver);

    // The limits of connections whose string names none; used at Open.
    static TTimeLimits DefaultTimeLimits();
    static void SetDefaultTimeLimits(const TTimeLimits& limits);

private:
    friend class TConnectionLink;
    friend class TSavepoint;
    struct TImpl;
    std::shared_ptr<TImpl> FImpl; // shared with the links of queries and commands
};

enum class TStatementKind { Read, Write };

// The connection of a query or command. The link shares the connection's
// state, so a statement running on a worker thread finds a connection that was
// destroyed meanwhile closed, never freed.
class PLATFORM_API TConnectionLink {
public:
    // The connection must exist while this runs.
    void Set(TADOConnection* connection);
    // nullptr when none is set or it has been destroyed; on the connection's own thread.
    TADOConnection* Get() const;
    // The Qt connection name for the calling thread: on the connection's own
    // thread it opens the connection; on any other thread it is that thread's
    // clone, made on first use. EDatabaseError when there is no connection, it
    // is gone, or it is closed while another thread asks; with ConnectionLost()
    // inside a transaction whose connection went away.
    std::string ThreadConnectionName(const char* user) const;
    // Runs work on the calling thread's Qt connection (by name). When it fails
    // because the connection is lost, that connection is dropped, so that the
    // next use opens it again; a read outside a transaction then runs once
    // more. A write, or anything in a transaction, is not run again: its error
    // (ConnectionLost()) reaches the caller.
    void Run(const char* user, TStatementKind kind, const std::function<void(const std::string&)>& work) const;

private:
    std::string OpenThreadConnection(const char* user) const;
    void DropThreadConnection() const;
    EDatabaseError BusyError(const EDatabaseError& error) const;

    TADOConnection* FConnection = nullptr;
    std::shared_ptr<TADOConnection::TImpl> FState;
};

// A query whose result is read into memory at Open.
class PLATFORM_API TADOQuery : public TDataSet {
    T_CLASS(TADOQuery, TDataSet)
public:
    explicit TADOQuery(TComponent* owner);
    ~TADOQuery() override;

    TADOConnection* Connection() const { return FConnection.Get(); } // not owned
    void SetConnection(TADOConnection* connection) { FConnection.Set(connection); }
    TStringList& SQL() { return FSQL; }
    const TStringList& SQL() const { return FSQL; }
    // Values for the :name placeholders of the text (names without regard to case).
    void SetParamValues(TParamValues values) { FParams = std::move(values); }
    const TParamValues& ParamValues() const { return FParams; }

    // Prepares the text, binds every placeholder, runs it and buffers all rows;
    // opens a closed connection first. No effect when already open.
    // EDatabaseError when there is no connection, a placeholder has no value,
    // or the database reports an error.
    void Open() override;

private:
    TConnectionLink FConnection;
    TStringList FSQL;
    TParamValues FParams;
};

// A statement run once; a row set it returns is discarded.
class PLATFORM_API TADOCommand : public TComponent {
    T_CLASS(TADOCommand, TComponent)
public:
    explicit TADOCommand(TComponent* owner);

    TADOConnection* Connection() const { return FConnection.Get(); } // not owned
    void SetConnection(TADOConnection* connection) { FConnection.Set(connection); }
    std::string CommandText;
    void SetParamValues(TParamValues values) { FParams = std::move(values); }

    // Same errors as TADOQuery::Open.
    void Execute();

private:
    TConnectionLink FConnection;
    TParamValues FParams;
};
