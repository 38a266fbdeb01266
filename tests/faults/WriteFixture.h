#pragma once
// The fixture of the fault tests: a demo-schema database of 40 budget rows of
// 2025 in two units and eight summary groups of five, one row (budgid 7) that
// a trigger refuses to change, and the write paths of the budget store over
// them with the chunk size lowered, so that a write crosses chunks and the
// savepoint split. A revert sets back a confirm of every row; a trigger
// refuses to set back budgid 8.

#include "forms/BudgetListedRows.h"
#include "forms/BudgetStore.h"
#include "forms/BudgetWriteReport.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class TAdoConn;

enum class TFixtureEngine { SQLite, PostgreSQL };

struct TWritePath {
    const char* Name;
    bool Summary;
    TBudgetAction Action;
    bool Audit; // with BusiBudgetLog
    bool Whole = false; // the whole list ticked: the node's condition, then row by row once refused
};

// Every write path: detail and summary, confirm, withdraw, delete and the
// revert of a confirm, with and without the audit table; a confirm and a
// delete of the whole list with it.
std::vector<TWritePath> AllWritePaths();
std::string PathName(const TWritePath& path);

constexpr int FixtureRows = 40;
constexpr int ChunkItems = 2;

// The statements that make the fixture for that path (the rows' status is
// '1' for a withdraw, '0' otherwise), run on an empty database.
std::vector<std::string> FixtureStatements(TFixtureEngine engine, const TWritePath& path);

// Every row the path's list shows, ticked, and what a write of them saves:
// all but the listed row of budgid 7. For a revert the rows are confirmed
// here, and what it saves is every row confirmed but budgid 8.
struct TTicked {
    TBudgetSelection Selection;
    int SavedItems = 0;
    int SavedRows = 0;
    std::string SavedMessage; // what the user is told then
    std::optional<TBudgetStore> Confirmed; // a revert's: the store that confirmed them
};
TTicked TickEverything(TAdoConn& connection, const TWritePath& path);

// Runs the path on the connection with a store whose chunks are small.
TBudgetWriteResult RunPath(TAdoConn& connection, const TWritePath& path, const TTicked& ticked);

// What the database holds after a write of the path.
struct TAfterWrite {
    int Changed = 0;   // budget rows with the path's new status (deleted ones for a delete, set back ones for a revert)
    int Refused = 0;   // the refused row changed: never
    int AuditRows = 0; // with the path's new status; 0 without the table
};
TAfterWrite ReadBack(TAdoConn& connection, const TWritePath& path);
