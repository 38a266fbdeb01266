#include "platform/core/Thread.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

T_CLASS_IMPL(TThread)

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
        // An error ends the thread; it is not passed on.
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
        FThread.detach();
        TObject::Free(this);
    }
}
