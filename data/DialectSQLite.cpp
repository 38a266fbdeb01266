#include "data/FamilyDialects.h"

#include <algorithm>
#include <cctype>

// SQLite reads a parenthesised list of row values on the right of IN as one
// row value ("row value misused"); a VALUES list is what it compares with.
std::string TSQLiteDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                          const std::vector<std::vector<std::string>>& rows) const
{
    return RowValueList(columns, rows, "VALUES ", rows.size());
}

// The library's default limit since SQLite 3.32 (999 before; Debian builds it
// with 250000). Long lists go through the row cursor, which binds by position;
// Qt's driver would bind them in time growing with the square of their number.
size_t TSQLiteDialect::MaxBoundValues() const
{
    return 32766;
}

std::string TSQLiteDialect::AtMostRows(const std::string& select, int rows) const
{
    return select + " LIMIT " + std::to_string(rows);
}

// None needed: a write transaction begins IMMEDIATE and so holds the
// database's write lock from its start; readers of the write-ahead log go on.
std::string TSQLiteDialect::WriteGuard(const std::string&) const
{
    return {};
}

// The planner keeps no count of the rows a range holds (without STAT4) and
// so prefers an index on the unit codes even for most of the table; the
// rows, in the order of the codes, then lie on pages all over the table.
std::string TSQLiteDialect::WholeTableRead(const std::string& table) const
{
    return table + " NOT INDEXED";
}

// The span of the row ids: two seeks of the table's b-tree (a lone max() or
// min() each, which the planner reads from the b-tree's edge; both in one
// select would scan the table).
std::string TSQLiteDialect::RowsAtMost(const std::string& table) const
{
    return "select coalesce((select max(rowid) from " + table + ") - (select min(rowid) from " + table + ") + 1, 0)";
}

// LIKE ignores the case of ASCII letters only and compares every other
// character as it is.
bool TSQLiteDialect::PrefixMatchesItself(const std::string& prefix) const
{
    return std::none_of(prefix.begin(), prefix.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && std::isalpha(byte);
    });
}

// Texts compare by their UTF-8 bytes, which is the order of the code points
// (a NOCASE column folds only ASCII letters, which such a prefix has none of,
// and so only widens the range).
std::optional<TTextRange> TSQLiteDialect::PrefixRange(const std::string& prefix) const
{
    if (prefix.empty() || !PrefixMatchesItself(prefix))
        return std::nullopt;
    return CodePointRange(prefix);
}

std::string TSQLiteDialect::NullSafeEqual(const std::string& a, const std::string& b) const
{
    return a + " IS " + b;
}
