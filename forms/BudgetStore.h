#pragma once
// The one writer of BusiBudget. The window hands it the rows a user ticked as
// the list read them (their layout says which budget rows each stands for);
// it confirms, withdraws or deletes them in one transaction: set-based
// statements in chunks, rows that changed since the list was read left out,
// and a chunk the database refuses split in halves, each in its savepoint,
// until exactly the refused rows (groups) are left out. The dialect's write
// guard keeps a change from slipping in between a check and its write: other
// writers of BusiBudget wait for a table lock, or a write of a row another
// writer changed meanwhile fails; a lock not granted in time, or such a
// failure, is Busy. Where the database
// has BusiBudgetLog (looked up inside the transaction), every row written gets
// its audit row in the same transaction.
//
// A write is saved whole or not at all. Only a row the database refuses (a
// constraint or a trigger) is left out of it; any other error ends it unsaved.
// After an error the engine, not the store, says whether the transaction is
// still open; once the engine has ended it, nothing more runs. When the
// connection goes while the commit is on its way, the rows are read again to
// tell whether it was saved.

#include "forms/BudgetChanges.h"
#include "forms/BudgetListedRows.h"
#include "forms/BudgetWriteSql.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TAdoConn;
class TComponent;

// The reasons for a row that changed, or whose rows are all gone, since the list was read.
extern const char* const SChangedByOthers;
extern const char* const SDeletedByOthers;
// Followed by the database's own message on one line, at most 200 characters.
extern const char* const SRefusedByDatabase;

// A ticked row that was not written.
struct TLeftOutRow {
    TListedRow Row;     // as the selection had it
    std::string Reason; // SChangedByOthers, SDeletedByOthers or SRefusedByDatabase and its message
};

enum class TWriteOutcome {
    Done,           // committed; rows may have been left out
    Cancelled,      // rolled back at the user's request
    Busy,           // another writer held the database past the wait: nothing written
    ConnectionLost, // nothing written
    DiskFull,       // nothing written
    IoError,        // the database's files could not be read or written: nothing written
    Failed,         // nothing written (e.g. the commit failed)
    OutcomeUnknown, // the connection went during the commit and nobody can tell yet
};

struct TBudgetWriteResult {
    TWriteOutcome Outcome = TWriteOutcome::Done;
    int Saved = 0;      // ticked rows written
    int BudgetRows = 0; // budget rows written
    std::vector<TLeftOutRow> LeftOut;
    std::string Error;  // the database's full message when nothing was written, for the log
    std::string DatabaseText; // its own part of it, on one line (see SRefusedByDatabase)
};

// Told before each chunk how many ticked rows of the total are done; false cancels.
using TBudgetProgress = std::function<bool(int done, int total)>;

class TBudgetStore {
public:
    explicit TBudgetStore(TBudgetWriter writer) : FWriter(std::move(writer)) {}

    // Sets status ("1" confirm, "0" withdraw) on the ticked rows; a reason
    // that is not empty goes into their audit rows (see HasReason).
    TBudgetWriteResult SetStatus(TAdoConn* connection, const TBudgetSelection& selection, const std::string& status,
                                 const TBudgetProgress& progress, const std::string& reason = {});
    // Deletes the ticked rows; a group goes whole, whatever its rows' status.
    TBudgetWriteResult Delete(TAdoConn* connection, const TBudgetSelection& selection,
                              const TBudgetProgress& progress);

    // The budget rows the latest confirm or withdraw of this store changed, as
    // it wrote them (a write of a selection listed with a status). A write
    // that was saved replaces them (a delete or a revert with none); one that
    // saved nothing keeps them; one whose outcome is unknown drops them.
    const TBudgetChanges& LastChanges() const { return FLastChanges; }
    // Sets those rows back to their former status where they still have the
    // written one and their amounts, in one transaction, audited; a row
    // changed or deleted since is left out as in any write.
    TBudgetWriteResult Revert(TAdoConn* connection, const TBudgetProgress& progress);
    // Drops the latest changes: nothing to revert.
    void ForgetChanges() { FLastChanges = {}; }

    // At most this many ticked rows per statement; 0: as many as the dialect
    // binds. The fault tests lower it to cross chunks on a small fixture.
    int ChunkItems = 0;
    // Runs before each statement of a write and before its commit, on the
    // writing thread; the fault tests end the connection there. nullptr: none.
    static void SetStatementHook(std::function<void()> hook);

    // Whether the database has BusiBudgetLog, and its column reason; asked once per connection.
    bool HasLog(TAdoConn* connection);
    bool HasReason(TAdoConn* connection);
    // The connection is going: a later one at its address is asked again.
    void ForgetConnection(const TComponent* connection);

private:
    friend class TStoreRun;
    // Whether the probe runs, remembered per connection once the database answered.
    static bool Probe(TAdoConn* connection, const TBudgetSql& probe, std::map<TAdoConn*, bool>& known);
    void Remember(const TBudgetWriteResult& result, TBudgetChanges changes);

    TBudgetWriter FWriter;
    TBudgetChanges FLastChanges;
    std::map<TAdoConn*, bool> FHasLog, FHasReason;
};
