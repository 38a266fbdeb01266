#include "forms/PrefixLike.h"

#include "data/untSqlDialect.h"

std::string PrefixLikeCondition(TAdoConn* connection, const std::string& column, const std::string& param)
{
    // Access has no ESCAPE clause; its pattern escapes by brackets.
    if (IsAccess(connection))
        return column + " LIKE :" + param;
    return column + " LIKE :" + param + " ESCAPE '\\'";
}

std::string PrefixLikePattern(TAdoConn* connection, const std::string& prefix)
{
    const bool access = IsAccess(connection);
    // SQL Server also reads [ as the start of a character class.
    const bool brackets = access || IsSqlServer(connection);
    std::string pattern;
    for (char c : prefix) {
        const bool special = c == '%' || c == '_' || (brackets && c == '[') || (!access && c == '\\');
        if (!special)
            pattern += c;
        else if (access)
            pattern += std::string("[") + c + "]";
        else
            pattern += std::string("\\") + c;
    }
    return pattern + "%";
}
