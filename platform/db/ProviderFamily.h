#pragma once
// The database family behind a connection string's provider name.

#include "platform/core/Api.h"

#include <string>

enum class TProviderFamily { Unknown, SQLite, PostgreSQL, Odbc, SqlServer, Oracle, Access };

// The family of a provider name (letter case ignored, a version suffix such
// as ".1" allowed); Unknown for a name the platform does not map.
PLATFORM_API TProviderFamily ProviderFamilyOf(const std::string& provider);
