/*
 * Runs transactions and savepoints on a connection and keeps a record of them for each thread,
 * keyed by the connection's serial. BeginTrans adds the record once the engine has begun;
 * CommitTrans and RollbackTrans remove it. The record and the engine can disagree, because the
 * engine may end a transaction by itself or the connection may be lost, so commit, rollback and
 * savepoints ask EngineInTransaction before they send anything. TTransaction and TSavepoint are
 * scope guards over these calls, and savepoints must end in the reverse order of their start.
 */
#include "platform/db/Transaction.h"

#include "platform/db/ConnectionState.h"
#include "platform/db/Statement.h"

#include <map>

namespace {

// This thread's transactions, by connection serial.
thread_local std::map<uint64_t, TThreadTransaction> Transactions;

void Control(const std::string& name, TTransactionControl what)
{
    FamilyOf(name).Control(name, what);
}

// The pattern must contain %s, or replace throws std::out_of_range. Depth 2 puts sp2 in its place.
std::string Named(const char* pattern, int depth)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, "sp" + std::to_string(depth));
    return text;
}

EDatabaseError EndedTransactionError()
{
    return EDatabaseError("The database has ended the transaction; nothing of it was saved");
}

TConnectionLink LinkTo(TADOConnection& connection)
{
    TConnectionLink link;
    link.Set(&connection);
    return link;
}

} // namespace

TThreadTransaction* ThreadTransaction(uint64_t serial)
{
    auto found = Transactions.find(serial);
    return found == Transactions.end() ? nullptr : &found->second;
}

// Replaces an entry already there for the serial, so the savepoint count starts afresh with each
// transaction.
void StartThreadTransaction(uint64_t serial, std::string qtName)
{
    Transactions[serial] = TThreadTransaction{std::move(qtName)};
}

void EndThreadTransaction(uint64_t serial)
{
    Transactions.erase(serial);
}

EDatabaseError LostTransactionError()
{
    TDriverError driver;
    driver.ConnectionLost = true;
    return EDatabaseError("The connection to the database was lost during the transaction; nothing of it was saved",
                          driver);
}

void TADOConnection::BeginTrans()
{
    if (ThreadTransaction(FImpl->Serial))
        throw EDatabaseError("A transaction is already active on this connection");
    std::string used;
    try {
        // Nothing is done yet: a lost connection is opened again and the start tried once more.
        LinkTo(*this).Run("BeginTrans", TStatementKind::Read, [&](const std::string& name) {
            Control(name, TTransactionControl::Begin);
            // Kept from the try that succeeded: EngineInTransaction later asks about the Qt
            // connection of this name.
            used = name;
        });
    } catch (const EDatabaseError& e) {
        if (!e.Busy())
            throw;
        // Only the message changes; the driver details go along so that the caller can still tell
        // a busy database from other errors.
        throw EDatabaseError("No transaction was started. " + e.Message(), e.Driver());
    }
    // Reached only after a successful start, so a failed BeginTrans leaves no record behind.
    StartThreadTransaction(FImpl->Serial, used);
}

void TADOConnection::CommitTrans()
{
    TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial);
    if (!transaction)
        throw EDatabaseError("CommitTrans: no transaction is active");
    if (transaction->Lost) {
        EndThreadTransaction(FImpl->Serial);
        throw LostTransactionError();
    }
    // A commit sent now would have no transaction to act on, so the caller is told that the work
    // is gone.
    if (!EngineInTransaction()) {
        EndThreadTransaction(FImpl->Serial);
        throw EndedTransactionError();
    }
    try {
        LinkTo(*this).Run("CommitTrans", TStatementKind::Write, [](const std::string& name) {
            try {
                Control(name, TTransactionControl::Commit);
            } catch (const EDatabaseError& e) {
                if (!e.ConnectionLost())
                    throw;
                TDriverError driver = e.Driver();
                driver.OutcomeUnknown = true; // the commit may have reached the server
                throw EDatabaseError(e.Message(), driver);
            }
        });
    } catch (const EDatabaseError&) {
        // A refused commit can leave the transaction open in the engine. RollbackTrans undoes it
        // there and removes the thread's record, so the connection can begin a new one.
        RollbackTrans();
        throw;
    }
    EndThreadTransaction(FImpl->Serial);
}

// Does nothing without a record, so calling it after the transaction has ended is harmless.
void TADOConnection::RollbackTrans()
{
    TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial);
    if (!transaction)
        return;
    // The server rolled it back when the connection went, or the engine after an error.
    const bool ended = transaction->Lost || !EngineInTransaction();
    // This comes after the check above, since EngineInTransaction answers false once the record is
    // gone, and before the rollback, so that a failing one still leaves the thread without a
    // transaction.
    EndThreadTransaction(FImpl->Serial);
    if (ended)
        return;
    try {
        LinkTo(*this).Run("RollbackTrans", TStatementKind::Write, [](const std::string& name) {
            Control(name, TTransactionControl::Rollback);
        });
    } catch (const EDatabaseError& e) {
        // A connection lost here gives the result that was asked for, as nothing was committed.
        if (!e.ConnectionLost())
            throw;
    }
}

// Looks at the thread's record alone: it stays true after the engine has ended the transaction,
// until CommitTrans or RollbackTrans is called.
bool TADOConnection::InTransaction() const
{
    return ThreadTransaction(FImpl->Serial) != nullptr;
}

bool TADOConnection::EngineInTransaction() const
{
    TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial);
    if (!transaction || transaction->Lost)
        return false;
    return FamilyOf(transaction->QtName).TransactionOpen(transaction->QtName);
}

// Clears the guard's connection when the connection is freed.
class TTransaction::TWatch : public TComponent {
public:
    explicit TWatch(TADOConnection*& connection) : TComponent(nullptr), FConnection(connection)
    {
        FConnection->FreeNotification(this);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == FConnection)
            FConnection = nullptr;
    }

private:
    // A reference to the guard's own pointer, so clearing it in Notification is what Commit,
    // EnsureConnection and the destructor see.
    TADOConnection*& FConnection;
};

TTransaction::TTransaction(TADOConnection& connection) : FConnection(&connection)
{
    FWatch.reset(Create<TWatch>(FConnection));
    // If this throws, the guard's destructor does not run and no rollback is tried; the watch,
    // already built, is released as a member.
    FConnection->BeginTrans();
}

TTransaction::~TTransaction()
{
    if (FDone || !FConnection)
        return;
    try {
        FConnection->RollbackTrans();
    } catch (...) {
        // The transaction ends with the connection all the same.
    }
}

void TTransaction::Commit()
{
    // Set before the commit, because CommitTrans cleans up after its own database errors and the
    // destructor must not roll back a second time.
    FDone = true;
    EnsureConnection();
    FConnection->CommitTrans();
}

void TTransaction::EnsureConnection() const
{
    if (!FConnection)
        throw LostTransactionError();
}

TSavepoint::TSavepoint(TADOConnection& connection) : FConnection(connection)
{
    TThreadTransaction* transaction = ThreadTransaction(FConnection.FImpl->Serial);
    if (!transaction)
        throw EDatabaseError("A savepoint needs an active transaction");
    // In autocommit a savepoint would begin a transaction of its own and its
    // release commit it.
    if (!FConnection.EngineInTransaction())
        throw EndedTransactionError();
    TSavepointSql sql;
    {
        std::lock_guard<std::mutex> lock(FConnection.FImpl->Lock);
        sql = FConnection.FImpl->Family->Savepoints();
    }
    if (!sql.Save)
        throw EDatabaseError("The provider of this connection has no savepoints");
    // Depth counts from 1 and names the savepoint: the outer one is sp1, one inside it sp2.
    FDepth = transaction->Savepoints + 1;
    LinkTo(FConnection).Run("TSavepoint", TStatementKind::Write, [&](const std::string& name) {
        RunStatement(name, Named(sql.Save, FDepth), {}, "TSavepoint").finish();
    });
    // Counted only once the statement has succeeded; if the constructor throws, no destructor
    // would run to lower the count again.
    transaction->Savepoints = FDepth;
}

bool TSavepoint::Supported(TADOConnection& connection)
{
    std::lock_guard<std::mutex> lock(connection.FImpl->Lock);
    return connection.FImpl->Family->Savepoints().Save != nullptr;
}

TSavepoint::~TSavepoint()
{
    if (FDone)
        return;
    try {
        End(false);
    } catch (...) {
        // A failed rollback to a savepoint leaves the transaction to its own guard.
    }
}

void TSavepoint::Release()
{
    End(true);
}

void TSavepoint::Rollback()
{
    End(false);
}

// Shared end of Release, Rollback and the destructor; keep is true only for Release.
void TSavepoint::End(bool keep)
{
    if (FDone)
        throw EDatabaseError("The savepoint has already ended");
    // Set before the checks below, so that after an error here the destructor does not try to end
    // the savepoint again.
    FDone = true;
    TThreadTransaction* transaction = ThreadTransaction(FConnection.FImpl->Serial);
    // With sp1 and sp2 open the count is 2, so ending sp1 (depth 1) throws; ending sp2 lowers the
    // count to 1 and sp1 may follow.
    if (!transaction || transaction->Savepoints != FDepth)
        throw EDatabaseError("Savepoints end innermost first, inside their transaction");
    // Lowered before the statements run, so the enclosing savepoint can still end if they fail.
    transaction->Savepoints = FDepth - 1;
    if (!FConnection.EngineInTransaction())
        throw EndedTransactionError();
    TSavepointSql sql;
    {
        std::lock_guard<std::mutex> lock(FConnection.FImpl->Lock);
        sql = FConnection.FImpl->Family->Savepoints();
    }
    LinkTo(FConnection).Run("TSavepoint", TStatementKind::Write, [&](const std::string& name) {
        if (!keep)
            RunStatement(name, Named(sql.RollbackTo, FDepth), {}, "TSavepoint").finish();
        // Also runs after a rollback, since rolling back to a savepoint leaves the savepoint
        // itself in place. A provider without a release statement has null here.
        if (sql.Release)
            RunStatement(name, Named(sql.Release, FDepth), {}, "TSavepoint").finish();
    });
}
