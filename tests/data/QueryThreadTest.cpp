// The background query thread against the real databases.
#include "tests/data/DbTestSupport.h"

#include "data/untQueryThread.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>

namespace {

// Tells a test that a query was destroyed without touching the query itself. The flag is atomic
// because the query may be freed on a thread other than the one that polls it.
class TFreedFlag : public TComponent {
public:
    TFreedFlag() : TComponent(nullptr) {}
    std::atomic<bool> Freed{false};

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // A component sends opRemove to those that asked for its free notification when it is
        // destroyed; NewQuery makes that request.
        if (operation == opRemove)
            Freed = true;
        TComponent::Notification(component, operation);
    }
};

// Pumps the main thread's events until the condition holds or 10 s have passed.
template <class Condition>
bool PumpUntil(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The thread's handlers run on the main thread through its event loop, so merely sleeping here
    // would keep them from ever being called.
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// Always waits the full time, for tests that expect nothing to happen.
void PumpFor(std::chrono::milliseconds time)
{
    auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

class QueryThread : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Connection = NewConnection();
        Rows = Table("rows");
        Exec(*Connection, "CREATE TABLE " + Rows + " (id INTEGER)");
        Exec(*Connection, "INSERT INTO " + Rows + " VALUES (1), (2), (3)");
        Connection->Close(); // the thread opens it on first use
    }

    // Returns a plain pointer because the thread takes the query over. It is freed by the
    // OnQueryDone handler, or with the thread when that handler is not called.
    TADOQuery* NewQuery(const std::string& sql)
    {
        TADOQuery* query = Create<TADOQuery>(nullptr);
        query->SetConnection(Connection.get());
        query->SQL().SetText(sql);
        Freed.FreeNotification(query);
        return query;
    }

    // Sets the handlers that record what happened.
    void Observe(TQueryThread* thread)
    {
        thread->OnTerminate = [this](TObject*) { Terminated = true; };
        thread->OnQueryDone = [this](TQueryThread* sender, TADOQuery* dataSet) {
            ++Done;
            DoneRows = dataSet->RecordCount();
            DoneOnMain = TThread::IsMainThread();
            TObject::Free(dataSet); // the handler owns it
        };
    }

    std::unique_ptr<TADOConnection, TFree> Connection;
    std::string Rows;
    TFreedFlag Freed;
    std::atomic<bool> Terminated{false};
    int Done = 0;
    // Starts at -1 so that a handler that never ran differs from a result without rows.
    int DoneRows = -1;
    bool DoneOnMain = false;
};

TEST_P(QueryThread, ImmediateStartHandsTheQueryOver)
{
    auto* thread = Create<TQueryThread>(false, NewQuery("SELECT id FROM " + Rows));
    // The thread may already be running when the handlers are set. That is still in time, because
    // the hand-over waits for the main thread, which handles events only in the next statement.
    Observe(thread);
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(DoneRows, 3);
    EXPECT_TRUE(DoneOnMain);
    EXPECT_TRUE(Freed.Freed);
    EXPECT_TRUE(Connection->Connected()); // opened on the main thread for the worker
}

TEST_P(QueryThread, SuspendedThreadWaitsForResume)
{
    TADOQuery* query = NewQuery("SELECT id FROM " + Rows);
    auto* thread = Create<TQueryThread>(true, query);
    Observe(thread);
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(Done, 0);
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(DoneRows, 3);
}

TEST_P(QueryThread, TerminatedBeforeResumeNeverOpens)
{
    auto* thread = Create<TQueryThread>(true, NewQuery("SELECT id FROM " + Rows));
    Observe(thread);
    thread->Terminate();
    // A suspended thread must be resumed even after Terminate, or it would never reach its end and
    // report it.
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(PumpUntil([&] { return Freed.Freed.load(); })); // freed with the thread
    EXPECT_FALSE(Connection->Connected());                      // the database was not touched
}

TEST_P(QueryThread, HandlerClearedWhileOpeningIsNotCalled)
{
    // With the connection already open, the worker does not need the main thread to open it and
    // can start on the query at once.
    Connection->Open();
    auto* thread = Create<TQueryThread>(true, NewQuery("SELECT id FROM " + Rows));
    Observe(thread);
    thread->Resume();
    thread->OnQueryDone = nullptr; // the hand-over waits for the main thread, so this is in time
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(PumpUntil([&] { return Freed.Freed.load(); }));
}

TEST_P(QueryThread, ConnectionDestroyedBeforeTheWorkerRunsEndsItQuietly)
{
    Connection->Open();
    TADOQuery* query = NewQuery("SELECT id FROM " + Rows);
    auto* thread = Create<TQueryThread>(true, query);
    Observe(thread);
    Connection.reset();
    // Destroying the connection clears the query's pointer to it, so the worker finds no
    // connection instead of a dangling one.
    EXPECT_EQ(query->Connection(), nullptr);
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(PumpUntil([&] { return Freed.Freed.load(); }));
}

TEST_P(QueryThread, FailingOpenCallsNoHandler)
{
    Connection->Open();
    // The table does not exist, so the open fails on the worker. The error must end the thread
    // normally: OnTerminate still runs, OnQueryDone does not, and the query is freed.
    auto* thread = Create<TQueryThread>(true, NewQuery("SELECT id FROM no_such_table"));
    Observe(thread);
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return Terminated.load(); }));
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(PumpUntil([&] { return Freed.Freed.load(); }));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryThread, DB_BACKENDS);
