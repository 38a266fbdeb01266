/*
 * Turns a message into a record and hands it to the installed sink, with one mutex around all
 * shared state. Log tests the level without the lock, then takes the lock, tests again, hides the
 * registered secrets, escapes line breaks and calls the sink. SetLogSink and AddLogSecret change
 * that state under the same lock, so a change never falls into the middle of a record.
 */
#include "platform/core/Log.h"

#include "platform/core/Secrets.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

struct TLogState {
    std::mutex Lock; // guards the members below and every call of the sink
    std::unique_ptr<ILogSink> Sink;
    std::vector<std::string> Secrets;
    // Written under Lock, read without it: the cheap test before formatting.
    std::atomic<int> Minimum{static_cast<int>(TLogLevel::Error) + 1};
};

// Never destroyed: threads and Qt's message handler may log during exit.
TLogState& State()
{
    static TLogState* state = new TLogState;
    return *state;
}

uint64_t CurrentThreadId()
{
#if defined(__linux__)
    return static_cast<uint64_t>(gettid());
#else
    return std::hash<std::thread::id>()(std::this_thread::get_id());
#endif
}

std::string OneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line;
}

} // namespace

const char* LogLevelName(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Debug:
        return "DEBUG";
    case TLogLevel::Info:
        return "INFO";
    case TLogLevel::Warning:
        return "WARNING";
    case TLogLevel::Error:
        return "ERROR";
    }
    return "?";
}

std::string FormatLogLine(const TLogRecord& record)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(record.Time);
    // The remainder is the part below one second: 12345 ms gives 345, printed as .345, while 7 is
    // padded to .007.
    const auto millis = duration_cast<milliseconds>(record.Time.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    return std::string(stamp) + fraction + " [" + std::to_string(record.ThreadId) + "] " +
           LogLevelName(record.Level) + " " + record.Message;
}

std::unique_ptr<ILogSink> SetLogSink(std::unique_ptr<ILogSink> sink, TLogLevel minimum)
{
    TLogState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    // Without a sink the threshold is one above Error, the highest level, so LogEnabled refuses
    // each level and callers can skip building their text.
    state.Minimum.store(sink ? static_cast<int>(minimum) : static_cast<int>(TLogLevel::Error) + 1);
    // The old sink leaves through the parameter and the return value, so its destructor runs in
    // the caller, after the lock is released.
    std::swap(state.Sink, sink);
    return sink;
}

bool LogEnabled(TLogLevel level)
{
    return static_cast<int>(level) >= State().Minimum.load();
}

void Log(TLogLevel level, const std::string& message)
{
    if (!LogEnabled(level))
        return;
    TLogRecord record;
    record.Level = level;
    // Taken before the lock, so records of competing threads can reach the sink slightly out of
    // time order.
    record.Time = std::chrono::system_clock::now();
    record.ThreadId = CurrentThreadId();
    TLogState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    // Another thread may have removed the sink or raised the minimum since the unlocked test
    // above.
    if (!state.Sink || static_cast<int>(level) < state.Minimum.load())
        return;
    std::string text = message;
    // Secrets are hidden before OneLine runs: a secret that contains a line break would no longer
    // match once the break is written as \n.
    for (const std::string& secret : state.Secrets)
        text = HideSecret(std::move(text), secret);
    record.Message = OneLine(text);
    try {
        state.Sink->Write(record);
    } catch (...) {
        // A log that cannot be written must not break the work that logs.
    }
}

void AddLogSecret(const std::string& secret)
{
    if (secret.empty())
        return;
    TLogState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    // A second copy of a known secret would only repeat the same search in each record.
    for (const std::string& known : state.Secrets)
        if (known == secret)
            return;
    state.Secrets.push_back(secret);
}
