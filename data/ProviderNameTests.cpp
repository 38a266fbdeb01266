/*
 * Sorts a connection by searching its upper-cased provider name for known fragments, then lets the
 * matching dialect object write the SQL. The two constructs try the tests one after another, so
 * the first family that matches wins, and a name that matches none stays Unknown, for which
 * DialectOfFamily returns the ODBC dialect.
 */
#include "data/ProviderNameTests.h"

#include "data/FamilyDialects.h"

#include "platform/core/StringList.h"

#include <initializer_list>

namespace {

// Rewrites ProviderName from the connection, then looks for the texts in order.
bool ProviderContains(TAdoConn* connection, std::initializer_list<const char*> texts)
{
    // The search is case-sensitive, so the texts passed in must be upper case too:
    // "Microsoft.Jet.OLEDB.4.0" is found by JET.OLEDB.
    connection->ProviderName = UpperCaseAscii(connection->Provider());
    for (const char* text : texts)
        if (connection->ProviderName.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

bool IsOracle(TAdoConn* connection)
{
    return ProviderContains(connection, {"ORACLE", "ORAOLEDB", "MSDAORA"});
}

bool IsAccess(TAdoConn* connection)
{
    return ProviderContains(connection, {"ACCESS", "JET.OLEDB", "ACE.OLEDB"});
}

bool IsSqlServer(TAdoConn* connection)
{
    return ProviderContains(connection, {"MSSQL", "SQLOLEDB", "SQL SERVER", "MSOLEDBSQL"});
}

void SqlDecode(TAdoConn* connection, const std::string& expression, const std::vector<std::string>& values,
               std::string& result)
{
    TProviderFamily family = TProviderFamily::Unknown;
    if (IsOracle(connection))
        family = TProviderFamily::Oracle;
    else if (IsAccess(connection))
        family = TProviderFamily::Access;
    else if (IsSqlServer(connection))
        family = TProviderFamily::SqlServer;
    result = DialectOfFamily(family).Decode(expression, values);
}

void SubstrFunctionName(TAdoConn* connection, std::string& result)
{
    // SQL Server is not tested here: its dialect inherits the base SUBSTRING, which Unknown gives
    // as well.
    TProviderFamily family = TProviderFamily::Unknown;
    if (IsOracle(connection))
        family = TProviderFamily::Oracle;
    else if (IsAccess(connection))
        family = TProviderFamily::Access;
    result = DialectOfFamily(family).SubstringName();
}
