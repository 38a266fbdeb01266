#pragma once
// Scoped units of work on a connection, on the calling thread: a transaction
// that is rolled back unless committed, and a savepoint inside it that is
// rolled back to unless released. A transaction's guard is told when its
// connection is freed; a savepoint's connection must outlive it.

#include "platform/db/ADO.h"

#include <memory>

class PLATFORM_API TTransaction {
public:
    // BeginTrans; the same errors.
    explicit TTransaction(TADOConnection& connection);
    // Rolls back unless committed; never throws.
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // CommitTrans; after an error the transaction is over all the same.
    void Commit();
    // The lost-connection error once the connection was freed: the
    // transaction ended with it, nothing of it was saved.
    void EnsureConnection() const;

private:
    class TWatch;

    TADOConnection* FConnection; // nullptr once freed
    std::unique_ptr<TWatch, TFree> FWatch;
    bool FDone = false;
};

// A nested unit of work: what it did is undone, the transaction goes on.
class PLATFORM_API TSavepoint {
public:
    // EDatabaseError when no transaction is active on this thread, the engine
    // has ended it (EngineInTransaction), or the provider has no savepoints.
    explicit TSavepoint(TADOConnection& connection);
    // Rolls back to the savepoint unless released; never throws.
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    // Whether the connection's provider has savepoints.
    static bool Supported(TADOConnection& connection);

    // Keeps what was done since the savepoint as part of the transaction.
    // Both: EDatabaseError when the engine has ended the transaction meanwhile.
    void Release();
    // Undoes what was done since the savepoint.
    void Rollback();

private:
    void End(bool keep);

    TADOConnection& FConnection;
    int FDepth;
    bool FDone = false;
};
