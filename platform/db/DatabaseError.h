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
    bool ConnectionLost() const { return FDriver.ConnectionLost; }
    bool Busy() const { return FDriver.Busy; }
    const TDriverError& Driver() const { return FDriver; }

private:
    TDriverError FDriver;
};
