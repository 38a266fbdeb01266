#include "platform/db/SqliteTimeLimit.h"

#include <sqlite3.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The virtual machine instructions between two looks at the clock.
constexpr int Instructions = 10000;

struct TStatementClock {
    Clock::duration Limit;
    Clock::time_point Started = Clock::now();
};

int PastTheLimit(void* context)
{
    const auto* clock = static_cast<const TStatementClock*>(context);
    return Clock::now() - clock->Started > clock->Limit ? 1 : 0;
}

// A statement starts (not a trigger's program, whose text is a comment), or
// the connection closes and takes the clock with it.
int Trace(unsigned event, void* context, void* subject, void* text)
{
    auto* clock = static_cast<TStatementClock*>(context);
    if (event == SQLITE_TRACE_CLOSE) {
        sqlite3* db = static_cast<sqlite3*>(subject);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        delete clock;
    } else if (event == SQLITE_TRACE_STMT) {
        const char* sql = static_cast<const char*>(text);
        if (!sql || sql[0] != '-' || sql[1] != '-')
            clock->Started = Clock::now();
    }
    return 0;
}

} // namespace

void LimitSqliteStatements(sqlite3* db, int seconds)
{
    if (!db || seconds <= 0)
        return;
    auto* clock = new TStatementClock{std::chrono::seconds(seconds)}; // freed by Trace on close
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, Trace, clock);
    sqlite3_progress_handler(db, Instructions, PastTheLimit, clock);
}
