#pragma once
// Opens one query on a worker thread and hands it over on the main thread.

#include "platform/core/Thread.h"
#include "platform/db/ADO.h"

#include <functional>

class TQueryThread;
// Called on the main thread with the opened query, which the handler then owns.
using TQueryDoneEvent = std::function<void(TQueryThread* sender, TADOQuery* dataSet)>;

class TQueryThread : public TThread {
    T_CLASS(TQueryThread, TThread)
public:
    // Takes the query (owned until handed over); starts at once unless createSuspended.
    TQueryThread(bool createSuspended, TADOQuery* query);
    ~TQueryThread() override; // frees the query unless it was handed over

    TADOQuery* Query;
    TQueryDoneEvent OnQueryDone;
    void* Data = nullptr; // the caller's, never read here

protected:
    // Opens the query and hands it over; an error while opening is logged
    // (LogStatementError) and ends the thread without a hand-over.
    void Execute() override;
    // On the main thread: hands the query to OnQueryDone unless terminated or unset.
    void DoQueryDone();

private:
    // Per-thread set-up: a closed connection is opened on its own (the main)
    // thread; the query then runs on this thread's clone of it.
    void PrepareConnection();
    // Runs method on the main thread; its error is raised here, on the worker.
    void SynchronizeRaising(const std::function<void()>& method);

    bool FHandedOver = false;
};
