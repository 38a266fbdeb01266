#pragma once
// Worker threads with a suspended start, cooperative termination, and
// Synchronize, which runs a method on the main thread through its event loop
// and waits for it.

#include "platform/core/Object.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class PLATFORM_API TThread : public TObject {
    T_CLASS(TThread, TObject)
public:
    using TNotifyEvent = std::function<void(TObject* sender)>;

    explicit TThread(bool createSuspended);
    // Waits for the worker to end when it still runs (never with FreeOnTerminate).
    ~TThread() override;

    void AfterConstruction() override; // starts the worker unless created suspended
    void Resume();                     // starts a suspended thread; no effect otherwise
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    void WaitFor();                    // blocks until Execute has returned

    bool FreeOnTerminate = false;
    TNotifyEvent OnTerminate;          // on the main thread, after Execute

    // Runs method on the main thread and waits; on the main thread it runs at once.
    void Synchronize(const std::function<void()>& method);

    static bool IsMainThread();
    // Waits until every started thread has ended, serving their Synchronize
    // calls meanwhile; a program calls it before its event loop goes away.
    static void WaitForAllThreads();

protected:
    virtual void Execute() = 0;

private:
    void Run();
    void Finish();

    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FFinished{false};
    bool FCreateSuspended;
    std::mutex FMutex;
    std::condition_variable FDone;
};
