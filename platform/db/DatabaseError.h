#pragma once
// The error of the data access layer: a message, and for a statement the
// database refused, what the driver said about it.

#include "platform/core/Exception.h"

#include <string>

// What a driver reports about a failure.
struct TDriverError {
    // The driver's own code: the SQLSTATE on PostgreSQL, the (extended) result
    // code on SQLite, the data source's native error number on ODBC; "" when none.
    std::string NativeCode;
    // The five-character SQLSTATE where the driver has one (PostgreSQL, ODBC).
    std::string SqlState;
    // The connection to the server is gone: it has to be opened again.
    bool ConnectionLost = false;
    // A lock was not granted within the time limit (SQLite busy or locked,
    // PostgreSQL lock timeout): nothing was done; the same work may succeed later.
    bool Busy = false;
    // Another transaction changed the same rows since this one's snapshot
    // (SQLSTATE 40001); Busy too: nothing was done, it may succeed later.
    bool Conflict = false;
    // A constraint or a trigger refused the statement's rows (SQLITE_CONSTRAINT,
    // SQLSTATE class 23 or P0001): the statement did nothing; the transaction
    // may go on where the engine kept it open.
    bool Refused = false;
    // The disk is full (SQLITE_FULL, SQLSTATE 53100).
    bool DiskFull = false;
    // Reading or writing the database's files failed (SQLITE_IOERR, SQLSTATE 58030).
    bool IoError = false;
    // The statement names a table the database does not have (SQLITE_ERROR
    // on SQLite, whose other causes a fixed statement never meets; SQLSTATE
    // 42P01, 42S02).
    bool UnknownTable = false;
    // The statement names a column its table does not have (SQLITE_ERROR,
    // as above; SQLSTATE 42703, 42S22).
    bool UnknownColumn = false;
    // The connection went while a commit was on its way: it may or may not
    // have been saved.
    bool OutcomeUnknown = false;
    // The rows of a cursor were stopped because another statement came on its
    // connection: nothing is wrong with them, they are only not all read.
    bool Stopped = false;
    // The database's own message, without the layer's or the driver's
    // prefixes: PostgreSQL's primary message field, sqlite3_errmsg, the
    // driver's database text elsewhere; "" when none.
    std::string PrimaryMessage = {};
};

class PLATFORM_API EDatabaseError : public Exception {
public:
    // An error of the layer itself (no connection, a malformed string...).
    explicit EDatabaseError(std::string message) : Exception(std::move(message)) {}
    EDatabaseError(std::string message, TDriverError driver)
        : Exception(std::move(message)), FDriver(std::move(driver))
    {
    }
    const char* ClassName() const override { return "EDatabaseError"; }

    const std::string& NativeCode() const { return FDriver.NativeCode; }
    const std::string& SqlState() const { return FDriver.SqlState; }
    const std::string& PrimaryMessage() const { return FDriver.PrimaryMessage; }
    bool ConnectionLost() const { return FDriver.ConnectionLost; }
    bool Stopped() const { return FDriver.Stopped; }
    bool Busy() const { return FDriver.Busy; }
    bool Refused() const { return FDriver.Refused; }
    bool DiskFull() const { return FDriver.DiskFull; }
    bool IoError() const { return FDriver.IoError; }
    bool UnknownTable() const { return FDriver.UnknownTable; }
    bool UnknownColumn() const { return FDriver.UnknownColumn; }
    bool OutcomeUnknown() const { return FDriver.OutcomeUnknown; }
    const TDriverError& Driver() const { return FDriver; }

private:
    TDriverError FDriver;
};
