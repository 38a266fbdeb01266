#include "data/SqlDialects.h"

// SQLite reads a parenthesised list of row values on the right of IN as one
// row value ("row value misused"); a VALUES list is what it compares with.
std::string TSQLiteDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                          const std::vector<std::vector<std::string>>& rows) const
{
    return RowValueList(columns, rows, "VALUES ", rows.size());
}

// The library allows 32766 bound values since SQLite 3.32 (999 before;
// Debian builds it with 250000), but binding through Qt's driver costs time
// that grows with the square of a statement's values: 6.7 us a value at
// 1000, 120 us at 32766. 999 keeps the cost linear and suits any library.
size_t TSQLiteDialect::MaxBoundValues() const
{
    return 999;
}

std::string TSQLiteDialect::AtMostRows(const std::string& select, int rows) const
{
    return select + " LIMIT " + std::to_string(rows);
}

// None needed: a write transaction begins IMMEDIATE and so holds the
// database's write lock from its start; readers of the write-ahead log go on.
std::string TSQLiteDialect::TableWriteLock(const std::string&) const
{
    return {};
}
