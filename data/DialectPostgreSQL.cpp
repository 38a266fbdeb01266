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

// One snapshot for the checks and the writes, no table lock: writers of
// other rows go on; an update of a row another writer changed since the
// snapshot fails with SQLSTATE 40001. A row added later is not seen at all.
std::string TPostgreSQLDialect::WriteGuard(const std::string&) const
{
    return "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ";
}

// LIKE compares characters as they are; only the collation decides whether
// the texts that begin with the prefix lie together in the column's order.
std::optional<TTextRange> TPostgreSQLDialect::PrefixRange(const std::string& prefix) const
{
    if (!FCodePointOrder || prefix.empty())
        return std::nullopt;
    return CodePointRange(prefix);
}

// A placeholder alone in the select list has no type the server can infer.
std::string TPostgreSQLDialect::TextValue(const std::string& placeholder) const
{
    return "CAST(" + placeholder + " AS text)";
}

std::string TPostgreSQLDialect::NullSafeEqual(const std::string& a, const std::string& b) const
{
    return a + " IS NOT DISTINCT FROM " + b;
}
