#pragma once
// The floor of the window's detail refresh: the list's SQL through the
// driver's C library alone, every value of every row copied as text.

#include "forms/BudgetSql.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

class TDetailFloor {
public:
    // sqlitePath: the SQLite file to read; empty: the PostgreSQL server of
    // the ADO connection string.
    TDetailFloor(const TBudgetSql& query, const std::string& connectionString, const std::string& sqlitePath);

    // Reads every row once: false with the driver's error.
    bool Run(std::string& error);
    int Rows() const { return FRows; }

private:
    struct TCloseSqlite {
        void operator()(sqlite3* db) const;
    };
    struct TClosePg {
        void operator()(pg_conn* connection) const;
    };

    std::string FText; // with the driver's placeholders
    std::vector<std::string> FValues;
    std::unique_ptr<sqlite3, TCloseSqlite> FLite;
    std::unique_ptr<pg_conn, TClosePg> FPg;
    int FRows = 0;
};
