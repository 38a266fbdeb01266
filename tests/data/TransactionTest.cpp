// Transactions, savepoints and their guards on SQLite and PostgreSQL.
#include "tests/data/DbTestSupport.h"

#include "platform/db/Transaction.h"

#include <stdexcept>
#include <thread>

namespace {

// Lists the table's ids in order as text, such as "1,3", or "" for an empty table, so one
// comparison checks both which rows exist and how many. What it shows depends on the connection:
// uncommitted rows appear on the one that wrote them and not on another.
std::string Ids(TADOConnection& connection, const std::string& table)
{
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL().SetText("SELECT id FROM " + table + " ORDER BY id");
    query.Open();
    std::string ids;
    for (query.First(); !query.Eof(); query.Next())
        ids += (ids.empty() ? "" : ",") + query.FieldByName("id")->AsString();
    return ids;
}

// The id is the table's primary key, so inserting one twice raises EDatabaseError. The tests use
// that as their refused statement.
void Insert(TADOConnection& connection, const std::string& table, int id)
{
    Exec(connection, "INSERT INTO " + table + " VALUES (:id)", {{"id", id}});
}

} // namespace

class Transactions : public TDbTest {
protected:
    // Writer changes the table and Reader looks at it from a second session, so what Reader sees
    // is what was really committed. The table is created outside a transaction and is visible to
    // both from the start.
    void SetUp() override
    {
        TDbTest::SetUp();
        if (IsSkipped())
            return;
        Writer = NewConnection();
        Reader = NewConnection();
        T = Table("tx");
        Exec(*Writer, "CREATE TABLE " + T + " (id INTEGER PRIMARY KEY)");
    }

    std::unique_ptr<TADOConnection, TFree> Writer, Reader;
    std::string T;
};

TEST_P(Transactions, CommitKeepsAndAGuardLeftByAnExceptionRollsBack)
{
    {
        TTransaction transaction(*Writer);
        Insert(*Writer, T, 1);
        EXPECT_TRUE(Writer->InTransaction());
        EXPECT_EQ(Ids(*Reader, T), ""); // not visible before the commit
        // After the commit the guard has nothing left to undo, so leaving the block keeps row 1.
        transaction.Commit();
    }
    EXPECT_FALSE(Writer->InTransaction());
    EXPECT_EQ(Ids(*Reader, T), "1");

    // The exception leaves the block without a commit, and the guard's destructor rolls back while
    // the stack unwinds. Row 2 is gone, and the exception itself still reaches the caller.
    EXPECT_THROW(
        {
            TTransaction transaction(*Writer);
            Insert(*Writer, T, 2);
            throw std::runtime_error("unit of work failed");
        },
        std::runtime_error);
    EXPECT_FALSE(Writer->InTransaction());
    EXPECT_EQ(Ids(*Reader, T), "1");
    Insert(*Writer, T, 3); // autocommit again
    EXPECT_EQ(Ids(*Reader, T), "1,3");
}

TEST_P(Transactions, SavepointsUndoANestedUnitAndTheTransactionGoesOn)
{
    TTransaction transaction(*Writer);
    Insert(*Writer, T, 1);
    {
        TSavepoint undone(*Writer);
        Insert(*Writer, T, 2);
        {
            TSavepoint inner(*Writer);
            Insert(*Writer, T, 3);
            // Releasing the inner savepoint hands row 3 to the enclosing one and does not make it
            // permanent.
            inner.Release();
        }
        // Takes back rows 2 and 3 together, although row 3's own savepoint was released. Row 1 was
        // written earlier and stays.
        undone.Rollback();
    }
    {
        TSavepoint kept(*Writer);
        Insert(*Writer, T, 4);
        kept.Release();
    }
    {
        // A refused statement inside a savepoint leaves the transaction usable.
        TSavepoint failing(*Writer);
        // PostgreSQL refuses further statements after an error until it is rolled back to a
        // savepoint. The guard does that when the block ends without Release; otherwise the insert
        // of 5 would fail.
        EXPECT_THROW(Insert(*Writer, T, 1), EDatabaseError);
    }
    Insert(*Writer, T, 5);
    transaction.Commit();
    // 2 and 3 were undone and the second 1 was refused, which leaves 1, 4 and 5.
    EXPECT_EQ(Ids(*Reader, T), "1,4,5");
}

TEST_P(Transactions, MisuseIsRefused)
{
    EXPECT_THROW(Writer->CommitTrans(), EDatabaseError);
    // A rollback with nothing to roll back is allowed, unlike a commit, so cleanup code may call
    // it without asking first.
    EXPECT_NO_THROW(Writer->RollbackTrans());
    EXPECT_THROW(TSavepoint outside(*Writer), EDatabaseError);
    TTransaction transaction(*Writer);
    // Transactions do not nest; a unit inside another one uses a savepoint.
    EXPECT_THROW(Writer->BeginTrans(), EDatabaseError);
    TSavepoint outer(*Writer);
    TSavepoint inner(*Writer);
    // The refusal changes nothing: inner can still be released right after it, but not a second
    // time.
    EXPECT_THROW(outer.Release(), EDatabaseError); // innermost first
    inner.Release();
    EXPECT_THROW(inner.Release(), EDatabaseError);
    Insert(*Writer, T, 1);
    // The outer savepoint is still open and ends with the transaction. Its guard is destroyed
    // afterwards and must cope with having nothing left to undo.
    transaction.Commit();
    EXPECT_EQ(Ids(*Reader, T), "1");
}

TEST_P(Transactions, TheEngineSaysWhenItHasEndedTheTransaction)
{
    // EngineInTransaction reports the database's state and InTransaction what the platform
    // believes. They agree until the raw ROLLBACK below.
    EXPECT_FALSE(Writer->EngineInTransaction());
    TTransaction transaction(*Writer);
    Insert(*Writer, T, 1);
    EXPECT_TRUE(Writer->EngineInTransaction());
    {
        // A failed statement leaves it open (PostgreSQL: in error, until rolled back to).
        TSavepoint failing(*Writer);
        EXPECT_THROW(Insert(*Writer, T, 1), EDatabaseError);
        EXPECT_TRUE(Writer->EngineInTransaction());
    }
    TSavepoint outer(*Writer);
    // Sent as plain SQL, it passes by the platform's bookkeeping, so InTransaction stays true
    // while the engine is already in autocommit. A statement run now would be saved at once,
    // outside the unit it belongs to.
    Exec(*Writer, "ROLLBACK"); // ended under the platform, as SQLite does on a full disk
    EXPECT_TRUE(Writer->InTransaction());
    EXPECT_FALSE(Writer->EngineInTransaction());
    // Nothing runs on in autocommit: neither a savepoint nor its end.
    EXPECT_THROW(outer.Release(), EDatabaseError);
    EXPECT_THROW(TSavepoint inner(*Writer), EDatabaseError);
    EXPECT_EQ(Ids(*Reader, T), "");
    // The commit has to raise, since the work is lost and success would be a lie. It also clears
    // the platform's state, as the next check shows.
    EXPECT_THROW(transaction.Commit(), EDatabaseError);
    EXPECT_FALSE(Writer->InTransaction());
    EXPECT_EQ(Ids(*Reader, T), "");
}

TEST_P(Transactions, AWorkerThreadsTransactionRunsOnItsClone)
{
    // A connection belongs to the thread that opened it. Opening both here makes the worker's use
    // of the same objects go through clones of its own.
    Exec(*Writer, "SELECT 1"); // both opened by this thread
    Exec(*Reader, "SELECT 1");
    std::string error;
    // The worker reports through the string instead of failing assertions itself. No lock is
    // needed, as the string is read here after join.
    std::thread worker([&] {
        try {
            {
                TTransaction transaction(*Writer);
                Insert(*Writer, T, 1);
                // Reader must not see row 1 yet, which shows that the worker's two clones are
                // separate sessions as well.
                if (!Writer->InTransaction() || Ids(*Reader, T) != "")
                    error = "the transaction is not the worker's own";
                transaction.Commit();
            }
            // Left without a commit, so row 2 is rolled back when the worker's block ends; the
            // final "1" depends on it.
            TTransaction dropped(*Writer);
            Insert(*Writer, T, 2);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Writer->InTransaction()); // the worker's, not this thread's
    EXPECT_EQ(Ids(*Writer, T), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, Transactions, DB_BACKENDS);

class SqliteTransactions : public Transactions {};

TEST_P(SqliteTransactions, ABusyDatabaseIsMetOnceAtTheStart)
{
    // Shortens the wait for the lock to one second, so the expected refusal comes quickly.
    Writer->SetConnectionString(ConnectionString + ";Lock Timeout=1");
    Exec(*Reader, "BEGIN IMMEDIATE"); // another writer holds the write lock
    try {
        // The guard has to take SQLite's write lock as it begins. A transaction that began without
        // it would get this far and meet the busy error at its first write, in the middle of the
        // work.
        TTransaction transaction(*Writer);
        FAIL() << "began while another connection writes";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Busy()) << e.Message();
        EXPECT_FALSE(e.ConnectionLost());
        EXPECT_NE(e.Message().find("busy"), std::string::npos) << e.Message();
    }
    // A constructor that raised leaves no guard to clean up, so the connection itself must not be
    // left marked as in a transaction.
    EXPECT_FALSE(Writer->InTransaction());
    Exec(*Reader, "ROLLBACK");
    // The same Writer begins normally once the lock is free: the refused start left nothing
    // behind.
    TTransaction transaction(*Writer);
    Insert(*Writer, T, 1);
    transaction.Commit();
    EXPECT_EQ(Ids(*Reader, T), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, SqliteTransactions, testing::Values(TBackend::SQLite), BackendName);

namespace {
// The server ends the connection's session, as on a restart.
void Terminate(TADOConnection& victim)
{
    // The victim is asked for its own process id, so the session that ends is the one the calling
    // thread uses. In a worker that is the clone's.
    TADOQuery pid(nullptr);
    pid.SetConnection(&victim);
    pid.SQL().SetText("SELECT pg_backend_pid() AS pid");
    pid.Open();
    TADOConnection admin(nullptr);
    admin.SetConnectionString(PostgresConnectionString());
    // Runs on a separate connection, since the victim's is about to go. The second argument makes
    // PostgreSQL wait, for up to 5000 milliseconds, until the session has ended; without it the
    // next statement might still get through.
    Exec(admin, "SELECT pg_terminate_backend(CAST(:pid AS INTEGER), 5000)", {{"pid", pid.FieldByName("pid")->Value()}});
}
} // namespace

class PostgresTransactions : public Transactions {};

TEST_P(PostgresTransactions, ALostTransactionIsNeverFinishedOnANewConnection)
{
    TTransaction transaction(*Writer);
    Insert(*Writer, T, 1);
    // Row 1 is written but not committed, so the server discards it together with the session.
    Terminate(*Writer);
    try {
        Insert(*Writer, T, 2);
        FAIL() << "written after the connection was lost";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost()) << e.Message();
    }
    try {
        // Outside a transaction a read would reconnect and run again. Here that would show a state
        // without row 1, as if the transaction were still whole, so it has to fail.
        Ids(*Writer, T); // not even a read: the transaction is gone
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost()) << e.Message();
    }
    try {
        // Committing on a new connection would succeed with nothing in it. The call raises instead
        // and ends the transaction for the platform, which frees Writer to reconnect below.
        transaction.Commit();
        FAIL() << "a lost transaction committed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost()) << e.Message();
    }
    EXPECT_FALSE(Writer->InTransaction());
    EXPECT_EQ(Ids(*Writer, T), ""); // open again, nothing of it saved
    Insert(*Writer, T, 3);
    // Of the three rows only 3 exists: 1 was lost with its session and 2 was refused.
    EXPECT_EQ(Ids(*Reader, T), "3");
}

TEST_P(PostgresTransactions, AReadOutsideATransactionIsRunAgainOnceAWriteIsNot)
{
    Insert(*Writer, T, 1);
    Terminate(*Writer);
    EXPECT_EQ(Ids(*Writer, T), "1"); // reconnected and read again
    Terminate(*Writer);
    try {
        // When the connection breaks, nobody can tell whether the write took effect, and repeating
        // it could do the work twice. So the error goes to the caller, who decides.
        Insert(*Writer, T, 2);
        FAIL() << "a write was run again";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost()) << e.Message();
    }
    Insert(*Writer, T, 2); // the next one opens the connection again
    // Row 2 appears once, and its primary key would have refused a repeat, so the failed attempt
    // saved nothing.
    EXPECT_EQ(Ids(*Reader, T), "1,2");
    // A worker thread's clone follows the same rule.
    std::string error, ids;
    std::thread worker([&] {
        try {
            // Ends the session of the worker's clone; this thread's own connection is not touched.
            Terminate(*Writer);
            ids = Ids(*Writer, T);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(ids, "1,2");
}

INSTANTIATE_TEST_SUITE_P(Backends, PostgresTransactions, testing::Values(TBackend::PostgreSQL), BackendName);
