#pragma once
// A database to create the demo schema in: a new SQLite file, or a schema of
// its own on the PostgreSQL server that BUDGET_TEST_PG names (dropped at the
// end, so concurrent runs never meet).

#include "demo/Connection.h"
#include "demo/Schema.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

class DemoTarget {
public:
    // Null with *why set when the target cannot be opened; *skip tells whether
    // that is a reason to skip (no server configured, outside CI).
    static std::unique_ptr<DemoTarget> Open(DemoDialect dialect, std::string* why, bool* skip);
    ~DemoTarget();

    QSqlDatabase& Db() { return FConnection->Db(); }
    DemoDialect Dialect() const { return FDialect; }

private:
    explicit DemoTarget(DemoDialect dialect) : FDialect(dialect) {}

    DemoDialect FDialect;
    QTemporaryDir FDir;
    std::unique_ptr<ScopedConnection> FConnection;
    QString FSchema; // PostgreSQL only
};

const char* DialectName(DemoDialect dialect);
inline void PrintTo(DemoDialect dialect, std::ostream* os) { *os << DialectName(dialect); }
