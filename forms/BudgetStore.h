#pragma once
// The one writer of BusiBudget. The window hands it the rows a user ticked as
// the list showed them; it confirms, withdraws or deletes them in one
// transaction: set-based statements in chunks, rows that changed since the list
// was read left out, and a chunk the database refuses redone row by row (group
// by group) so that exactly the refused rows are left out. Where the dialect
// has a table lock for it, other writers of BusiBudget wait from the start of
// the transaction to its end, so that no change slips in between a check and
// its write; a lock not granted in time is Busy. Where the database
// has BusiBudgetLog, every row written gets its audit row in the same
// transaction.

#include "forms/BudgetWriteSql.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TAdoConn;

// The reason for a row that changed since the list was read.
extern const char* const SChangedByOthers;

struct TBudgetAmounts {
    double BudgMoney = 0, DueMoney = 0, BalaMoney = 0;
};

// A ticked detail row as listed.
struct TShownBudget {
    std::string BudgId;
    TBudgetAmounts Amounts;
};

// A ticked summary row as listed: its group, the group's count of budget rows and its sums.
struct TShownGroup {
    TBudgetGroupKey Key;
    int Rows = 0;
    TBudgetAmounts Amounts;
};

// What the user ticked. The detail layout fills Budgets, the summary layout Groups and Scope.
struct TBudgetSelection {
    int Year = 0;
    std::string ShownStatus; // the list's status filter, "0" or "1"; empty when it showed any
    std::vector<TShownBudget> Budgets;
    std::vector<TShownGroup> Groups;
    TBudgetGroupScope Scope;
};

// A ticked row that was not written.
struct TLeftOutRow {
    std::string Key;    // the budget id, or the group's codes
    std::string Reason; // SChangedByOthers or the database's message
};

enum class TWriteOutcome {
    Done,           // committed; rows may have been left out
    Cancelled,      // rolled back at the user's request
    Busy,           // another writer held the database past the wait: nothing written
    ConnectionLost, // nothing written
    Failed,         // nothing written (e.g. the commit failed)
};

struct TBudgetWriteResult {
    TWriteOutcome Outcome = TWriteOutcome::Done;
    int Saved = 0;      // ticked rows written
    int BudgetRows = 0; // budget rows written
    std::vector<TLeftOutRow> LeftOut;
    std::string Error;  // the database's message when nothing was written
};

// Told before each chunk how many ticked rows of the total are done; false cancels.
using TBudgetProgress = std::function<bool(int done, int total)>;

class TBudgetStore {
public:
    explicit TBudgetStore(TBudgetWriter writer) : FWriter(std::move(writer)) {}

    // Sets status ("1" confirm, "0" withdraw) on the ticked rows.
    TBudgetWriteResult SetStatus(TAdoConn* connection, const TBudgetSelection& selection, const std::string& status,
                                 const TBudgetProgress& progress);
    // Deletes the ticked rows; a group goes whole, whatever its rows' status.
    TBudgetWriteResult Delete(TAdoConn* connection, const TBudgetSelection& selection,
                              const TBudgetProgress& progress);
    // Deletes the year's rows that meet the condition, in a transaction of its own; true when it ran.
    bool DeleteWhere(TAdoConn* connection, int year, const TBudgetSql& condition);

private:
    friend class TStoreRun;
    // Whether the database has BusiBudgetLog; asked once per connection.
    bool HasLog(TAdoConn* connection);

    TBudgetWriter FWriter;
    std::map<TAdoConn*, bool> FHasLog;
};
