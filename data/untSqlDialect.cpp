/*
 * Builds SQL fragments whose spelling depends on the database behind a connection. Each provider
 * test refreshes the connection's ProviderName and searches it for known marks; SqlDecode and
 * SubstrFunctionName run these tests in turn, Oracle first, and fall back to a general form when
 * none matches. Fragments are made by joining text, so expressions and values must already be
 * valid SQL.
 */
#include "data/untSqlDialect.h"

#include "platform/core/StringList.h"

#include <initializer_list>

namespace {

// Rewrites ProviderName from the connection, then looks for the texts in order.
bool ProviderContains(TAdoConn* connection, std::initializer_list<const char*> texts)
{
    // The marks are upper case and find() is case-sensitive, so the name must be upper-cased
    // first.
    connection->ProviderName = UpperCaseAscii(connection->Provider());
    for (const char* text : texts)
        if (connection->ProviderName.find(text) != std::string::npos)
            return true;
    return false;
}

std::string IifChain(const std::string& e, const std::vector<std::string>& w, size_t first)
{
    const size_t last = w.size() - 1;
    if (w.size() - first <= 4)
        return " IIF(" + e + "=" + w[first] + "," + w[first + 1] + "," + w[last] + ")";
    // Each level uses up one pair and nests the rest as its alternative: a,1,b,2,c gives
    // IIF(e=a,1,( IIF(e=b,2,c))).
    return " IIF(" + e + "=" + w[first] + "," + w[first + 1] + ",(" + IifChain(e, w, first + 2) + "))";
}

void RequirePair(const std::vector<std::string>& values)
{
    // The IIF forms read values[0] and values[1] unchecked, and size() - 1 in IifChain would wrap
    // around on an empty list.
    if (values.size() < 2)
        throw EListError("SqlDecode至少需要两个取值！");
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
    const std::string& e = expression;
    if (IsOracle(connection)) {
        result = "DECODE(" + e;
        for (const auto& value : values)
            result += "," + value;
        result += ")";
    } else if (IsAccess(connection)) {
        RequirePair(values);
        result = IifChain(e, values, 0);
    } else if (IsSqlServer(connection)) {
        result = " CASE  ";
        // Five values give size() / 2 = 2 WHEN branches from values 0 to 3; the odd fifth becomes
        // the ELSE. An even count gets no ELSE, so an unmatched expression yields NULL.
        for (size_t k = 0; k < values.size() / 2; ++k)
            result += " WHEN " + e + "=" + values[2 * k] + " THEN " + values[2 * k + 1] + " ";
        if (values.size() % 2 == 1)
            result += " ELSE " + values.back() + " ";
        result += " END ";
        result += " ";
    } else {
        RequirePair(values);
        result = "IIF(" + e + "=" + values[0] + "," + values[1] + "," + values.back() + ")";
    }
}

void SubstrFunctionName(TAdoConn* connection, std::string& result)
{
    if (IsOracle(connection))
        result = "SUBSTR";
    else if (IsAccess(connection))
        result = "MID";
    else
        result = "SUBSTRING";
}
