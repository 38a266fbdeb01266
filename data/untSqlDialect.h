#pragma once
// The SQL constructs that differ between the host's databases, chosen by the
// connection's provider name (read afresh at every call).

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
