#include "data/FamilyDialects.h"

// A VALUES list, which the planner hashes: a plain list of rows is expanded
// into one OR branch per row, read for every candidate row (1,400 groups over
// 100,000 rows took seconds). VALUES makes its untyped placeholders text, so
// the columns are compared as text; the lists compare codes.
std::string TPostgreSQLDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                              const std::vector<std::vector<std::string>>& rows) const
{
    std::vector<std::string> texts;
    for (const auto& column : columns)
        texts.push_back(column + "::text");
    return RowValueList(texts, rows, "VALUES ", rows.size());
}

// The protocol counts the parameters of a statement in 16 bits.
size_t TPostgreSQLDialect::MaxBoundValues() const
{
    return 65535;
}

std::string TPostgreSQLDialect::AtMostRows(const std::string& select, int rows) const
{
    return select + " LIMIT " + std::to_string(rows);
}

// Conflicts with every writer's ROW EXCLUSIVE lock and with itself, not with
// the ACCESS SHARE of a plain select; waits at most lock_timeout.
std::string TPostgreSQLDialect::TableWriteLock(const std::string& table) const
{
    return "LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE";
}

std::string TPostgreSQLDialect::NullSafeEqual(const std::string& a, const std::string& b) const
{
    return a + " IS NOT DISTINCT FROM " + b;
}
