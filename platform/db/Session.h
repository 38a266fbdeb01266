#pragma once
// A Qt connection set up from a connection's driver settings, and the settings
// of each session on it. Internal to the platform library.

#include "platform/db/Providers.h"

#include <string>

class QSqlDatabase;

// What is known before connecting: a SQLite file that is not there, or that
// cannot be written (the file or its folder read-only). EDatabaseError.
void CheckDatabaseFile(const TDriverSettings& settings);

// The driver's connection parameters and options, time limits included.
void Configure(QSqlDatabase& db, const TDriverSettings& settings);

// Settings each session needs: SQLite's journal and sync mode, PostgreSQL's
// lock and statement time limits. The error text, "" when none.
std::string ApplySessionSettings(QSqlDatabase& db, const TTimeLimits& limits);
