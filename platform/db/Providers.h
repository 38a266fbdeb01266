#pragma once
// The providers of ADO connection strings mapped onto Qt SQL drivers.
// Internal to the platform library.

#include "platform/db/ADO.h"
#include "platform/db/ConnectionString.h"

#include <string>

// The statements of a savepoint named by %s; Save is nullptr where the
// provider has none, Release nullptr where a savepoint is not released.
struct TSavepointSql {
    const char* Save = "SAVEPOINT %s";
    const char* Release = "RELEASE SAVEPOINT %s";
    const char* RollbackTo = "ROLLBACK TO SAVEPOINT %s";
};

// A Qt SQL driver and its connection settings.
struct TDriverSettings {
    std::string QtDriver;     // QSQLITE, QPSQL or QODBC
    std::string DatabaseName; // the file, the database, or the ODBC connection string
    std::string HostName;
    int Port = -1;
    std::string UserName;
    std::string Password;     // also inside DatabaseName for ODBC
    std::string ConnectOptions; // QPSQL: libpq keywords beside the time limit (a port list, the session attrs)
    TTimeLimits Limits;
};

struct TCredentials {
    std::string UserName;
    std::string Password;
};

// The user name and password written in the connection string.
PLATFORM_API TCredentials WrittenCredentials(const TConnectionProperties& properties);

// The driver for the string's provider, with these credentials; the time
// limits the string does not name are the defaults. EDatabaseError for a
// missing or unknown provider, a missing required key and a time limit that
// is not a number of seconds.
PLATFORM_API TDriverSettings MapProvider(const TConnectionProperties& properties, const TCredentials& credentials,
                                         const TTimeLimits& defaults = {});

// The ODBC driver names of the providers mapped onto ODBC.
PLATFORM_API std::string OdbcDriverNameOf(const std::string& provider);
PLATFORM_API void SetOdbcDriverNameOf(const std::string& provider, const std::string& driver);
