/*
 * Brackets a write in a transaction and savepoints, and sorts database errors by their message.
 * Both guards set FOpen once their opening statement has succeeded and clear it in Commit or
 * Release; a destructor that finds it still set rolls back. A savepoint must end before the
 * transaction around it does.
 */
#include "forms/BudgetWriteTransaction.h"

#include "data/untDataBase.h"

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TWriteTransaction::TWriteTransaction(TAdoConn* connection) : FConnection(connection)
{
    // With IMMEDIATE a lock held by another writer shows up here, before any row has been touched,
    // not halfway through the write.
    ExecSql(FConnection, UpperCaseAscii(connection->Provider()).find("SQLITE") != std::string::npos
                             ? "BEGIN IMMEDIATE"
                             : "BEGIN",
            {});
    FOpen = true;
}

TWriteTransaction::~TWriteTransaction()
{
    if (!FOpen)
        return;
    try {
        ExecSql(FConnection, "ROLLBACK", {});
    } catch (const EDatabaseError&) {
        // the connection is gone; so is the transaction
    }
}

void TWriteTransaction::Commit()
{
    ExecSql(FConnection, "COMMIT", {});
    // Reached only when COMMIT did not throw; after a failed one the destructor still tries to
    // roll back.
    FOpen = false;
}

TWriteSavepoint::TWriteSavepoint(TAdoConn* connection) : FConnection(connection)
{
    ExecSql(FConnection, "SAVEPOINT budget_write", {});
    FOpen = true;
}

TWriteSavepoint::~TWriteSavepoint()
{
    if (!FOpen)
        return;
    try {
        ExecSql(FConnection, "ROLLBACK TO SAVEPOINT budget_write", {});
        // ROLLBACK TO undoes the work but leaves the savepoint itself in place, so it is released
        // too.
        ExecSql(FConnection, "RELEASE SAVEPOINT budget_write", {});
    } catch (const EDatabaseError&) {
        // the transaction's rollback takes it along
    }
}

void TWriteSavepoint::Release()
{
    ExecSql(FConnection, "RELEASE SAVEPOINT budget_write", {});
    FOpen = false;
}

TWriteOutcome OutcomeOf(const EDatabaseError& error)
{
    // The match is on exact text, case included; a message not listed counts as Failed.
    const std::string& text = error.Message();
    if (Contains(text, "database is locked") || Contains(text, "database is busy"))
        return TWriteOutcome::Busy;
    if (Contains(text, "server closed the connection") || Contains(text, "no connection to the server") ||
        Contains(text, "Cannot connect"))
        return TWriteOutcome::ConnectionLost;
    return TWriteOutcome::Failed;
}
