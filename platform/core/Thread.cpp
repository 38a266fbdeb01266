#include "platform/core/Thread.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <vector>

T_CLASS_IMPL(TThread)

namespace {

// Workers of threads that freed themselves: they are past their last statement
// but may still run thread-local clean-up, so they are joined, never detached.
struct TReaper {
    std::mutex Lock;
    std::vector<std::thread> Ended;
    std::atomic<int> Running{0};

    void JoinEnded()
    {
        std::vector<std::thread> ended;
        {
            std::lock_guard<std::mutex> lock(Lock);
            ended.swap(Ended);
        }
        for (std::thread& t : ended)
            t.join();
    }
};

TReaper& Reaper()
{
    static TReaper reaper;
    return reaper;
}

} // namespace

TThread::TThread(bool createSuspended) : FCreateSuspended(createSuspended) {}

TThread::~TThread()
{
    if (FThread.joinable()) {
        if (FThread.get_id() == std::this_thread::get_id())
            FThread.detach();
        else {
            Terminate();
            WaitFor();
            FThread.join();
        }
    }
}

void TThread::AfterConstruction()
{
    if (!FCreateSuspended)
        Resume();
}

void TThread::Resume()
{
    bool expected = false;
    if (FStarted.compare_exchange_strong(expected, true)) {
        Reaper().JoinEnded();
        ++Reaper().Running;
        // The worker waits for FMutex, so FThread is assigned before it runs.
        std::lock_guard<std::mutex> lock(FMutex);
        FThread = std::thread([this] { Run(); });
    }
}

bool TThread::IsMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void TThread::Synchronize(const std::function<void()>& method)
{
    if (IsMainThread()) {
        method();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), method, Qt::BlockingQueuedConnection);
}

void TThread::WaitForAllThreads()
{
    while (Reaper().Running.load() > 0) {
        if (IsMainThread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            std::this_thread::yield();
    }
    Reaper().JoinEnded();
}

void TThread::WaitFor()
{
    if (!FStarted.load() || std::this_thread::get_id() == FThread.get_id())
        return;
    if (IsMainThread()) {
        // The worker may be waiting for a Synchronize call: keep serving them.
        while (!FFinished.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return;
    }
    std::unique_lock<std::mutex> lock(FMutex);
    FDone.wait(lock, [this] { return FFinished.load(); });
}

void TThread::Run()
{
    { std::lock_guard<std::mutex> lock(FMutex); }
    try {
        Execute();
    } catch (...) {
        // An error ends the thread; it is not passed on, only logged.
        Log(TLogLevel::Error, std::string(ClassName()) + " ended with an error: " +
                                  DescribeException(std::current_exception()));
    }
    Finish();
}

void TThread::Finish()
{
    // OnTerminate is read on the main thread only: the owner may clear it there at any time.
    try {
        Synchronize([this] {
            if (OnTerminate)
                OnTerminate(this);
        });
    } catch (...) {
    }
    bool freeSelf = FreeOnTerminate;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FFinished.store(true);
    }
    FDone.notify_all();
    if (freeSelf) {
        {
            std::lock_guard<std::mutex> lock(Reaper().Lock);
            Reaper().Ended.push_back(std::move(FThread));
        }
        --Reaper().Running;
        TObject::Free(this);
    } else {
        --Reaper().Running;
    }
}
