#include "data/untQueryThread.h"

#include "platform/db/StatementLog.h"

#include <exception>

T_CLASS_IMPL(TQueryThread)

TQueryThread::TQueryThread(bool createSuspended, TADOQuery* query) : TThread(createSuspended), Query(query)
{
    FreeOnTerminate = true;
}

TQueryThread::~TQueryThread()
{
    if (!FHandedOver)
        TObject::Free(Query);
}

void TQueryThread::Execute()
{
    if (Terminated())
        return;
    try {
        PrepareConnection();
        Query->Open();
    } catch (...) {
        // The thread ends without a hand-over; only the log hears of it.
        LogStatementError(ClassName(), Query->SQL().Text(), Query->ParamValues(), std::current_exception());
        return;
    }
    SynchronizeRaising([this] { DoQueryDone(); });
}

void TQueryThread::DoQueryDone()
{
    if (Terminated() || !OnQueryDone)
        return;
    FHandedOver = true;
    OnQueryDone(this, Query);
}

void TQueryThread::PrepareConnection()
{
    // The connection is only looked at on its own thread, where it cannot be freed meanwhile.
    SynchronizeRaising([this] {
        TADOConnection* connection = Query->Connection();
        if (connection && !connection->Connected())
            connection->Open();
    });
}

void TQueryThread::SynchronizeRaising(const std::function<void()>& method)
{
    std::exception_ptr error;
    Synchronize([&method, &error] {
        try {
            method();
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error)
        std::rethrow_exception(error);
}
