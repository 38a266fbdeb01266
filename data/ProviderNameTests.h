#pragma once
// The host's own dialect functions: tests on the connection's provider name
// (read afresh and written to ProviderName at every call), and the two
// constructs chosen by them, for the host's other callers. The forms
// themselves are the dialect objects' (data/SqlDialect.h); the module's own
// code asks DialectOf, which follows the platform's database family.

#include "data/untAdoConn.h"

#include <string>
#include <vector>

bool IsOracle(TAdoConn* connection);
bool IsAccess(TAdoConn* connection);
bool IsSqlServer(TAdoConn* connection);

// The value-mapping expression of expression over the values, read as pairs
// of compared value and result with an odd last value as the alternative.
// The texts are SQL written by the caller, never user data. The IIF forms
// (Access and the plain form) need at least two values (EListError otherwise).
void SqlDecode(TAdoConn* connection, const std::string& expression, const std::vector<std::string>& values,
               std::string& result);
// SUBSTR (Oracle), MID (Access) or SUBSTRING.
void SubstrFunctionName(TAdoConn* connection, std::string& result);
