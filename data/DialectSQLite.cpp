#include "data/FamilyDialects.h"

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

std::string TSQLiteDialect::NullSafeEqual(const std::string& a, const std::string& b) const
{
    return a + " IS " + b;
}
