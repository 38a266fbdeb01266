#include "data/FamilyDialects.h"

std::string TOracleDialect::Decode(const std::string& expression, const std::vector<std::string>& values) const
{
    std::string result = "DECODE(" + expression;
    for (const auto& value : values)
        result += "," + value;
    return result + ")";
}

std::string TOracleDialect::SubstringName() const
{
    return "SUBSTR";
}

std::string TOracleDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                          const std::vector<std::vector<std::string>>& rows) const
{
    return RowValueList(columns, rows, "", rows.size());
}

// An IN list holds at most 1000 entries (ORA-01795); with no more values
// than that, no list of one statement can exceed it.
size_t TOracleDialect::MaxBoundValues() const
{
    return 1000;
}

// ROWNUM works on every version; FETCH FIRST needs 12c.
std::string TOracleDialect::AtMostRows(const std::string& select, int rows) const
{
    return "select * from (" + select + ") where ROWNUM <= " + std::to_string(rows);
}

// Others may query the table but neither change it nor lock it in SHARE mode.
std::string TOracleDialect::WriteGuard(const std::string& table) const
{
    return "LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE";
}

// Oracle stores the empty text as NULL.
std::string TOracleDialect::EqualsEmptyText(const std::string& column) const
{
    return column + " IS NULL";
}
