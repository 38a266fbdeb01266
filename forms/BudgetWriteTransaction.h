#pragma once
// The transaction of one budget write, its savepoints, and what a database
// error means for the write.

#include "forms/BudgetStore.h"

#include "platform/db/DataSet.h"

class TAdoConn;

// Begins a write transaction (on SQLite taking the write lock at once);
// rolls back at destruction unless committed.
class TWriteTransaction {
public:
    explicit TWriteTransaction(TAdoConn* connection);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    void Commit();

private:
    TAdoConn* FConnection;
    bool FOpen = false;
};

// A nested unit of work inside the transaction; rolled back to at destruction unless released.
class TWriteSavepoint {
public:
    explicit TWriteSavepoint(TAdoConn* connection);
    ~TWriteSavepoint();
    TWriteSavepoint(const TWriteSavepoint&) = delete;
    TWriteSavepoint& operator=(const TWriteSavepoint&) = delete;
    void Release();

private:
    TAdoConn* FConnection;
    bool FOpen = false;
};

// Busy, ConnectionLost, or Failed for an error of the statement itself.
TWriteOutcome OutcomeOf(const EDatabaseError& error);
