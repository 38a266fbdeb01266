#pragma once
// Statements straight through the C library of the database (sqlite3, libpq),
// for the floors the window's figures are measured against.

#include "demo/Connection.h"

#include "platform/db/DataSet.h"

#include <memory>
#include <string>
#include <vector>

class TDirectSql {
public:
    virtual ~TDirectSql() = default;
    // Runs the statement with its :name values bound by position and reads
    // every row it returns (keeping the first column's texts when asked); the
    // count of rows. Throws std::runtime_error.
    virtual long long Run(const std::string& sql, const TParamValues& params,
                          std::vector<std::string>* firstColumn = nullptr) = 0;
    // BEGIN IMMEDIATE on SQLite, BEGIN elsewhere.
    virtual void Begin() = 0;
    void Commit() { Run("COMMIT", {}); }
};

std::unique_ptr<TDirectSql> OpenDirectSqlite(const std::string& path);
std::unique_ptr<TDirectSql> OpenDirectPostgres(const PgConnectionParams& params);
