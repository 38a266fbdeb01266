#pragma once
// The providers of ADO connection strings mapped onto Qt SQL drivers.
// Internal to the platform library.

#include "platform/db/ConnectionString.h"

#include <string>

// A Qt SQL driver and its connection settings.
struct TDriverSettings {
    std::string QtDriver;     // QSQLITE, QPSQL or QODBC
    std::string DatabaseName; // the file, the database, or the ODBC connection string
    std::string HostName;
    int Port = -1;
    std::string UserName;
    std::string Password;     // also inside DatabaseName for ODBC
};

struct TCredentials {
    std::string UserName;
    std::string Password;
};

// The user name and password written in the connection string.
PLATFORM_API TCredentials WrittenCredentials(const TConnectionProperties& properties);

// The driver for the string's provider, with these credentials. EDatabaseError
// for a missing or unknown provider and for a missing required key.
PLATFORM_API TDriverSettings MapProvider(const TConnectionProperties& properties, const TCredentials& credentials);

// The ODBC driver names of the providers mapped onto ODBC.
PLATFORM_API std::string OdbcDriverNameOf(const std::string& provider);
PLATFORM_API void SetOdbcDriverNameOf(const std::string& provider, const std::string& driver);
