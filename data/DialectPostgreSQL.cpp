#include "data/SqlDialects.h"

// A plain list of rows: each placeholder takes its type from the column it
// is compared with (a VALUES list would make untyped placeholders text).
std::string TPostgreSQLDialect::MultiColumnIn(const std::vector<std::string>& columns,
                                              const std::vector<std::vector<std::string>>& rows) const
{
    return RowValueList(columns, rows, "", 1000);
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
