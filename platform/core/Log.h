#pragma once
// The diagnostics log: one process-wide sink receives records of a level,
// a time stamp and the writing thread's id. Log may be called from any
// thread; the sink gets one record at a time. Without a sink nothing is
// written. Every text registered as a secret is hidden in every record.

#include "platform/core/Api.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

enum class TLogLevel { Debug, Info, Warning, Error };

// "DEBUG", "INFO", "WARNING" or "ERROR".
PLATFORM_API const char* LogLevelName(TLogLevel level);

struct TLogRecord {
    TLogLevel Level = TLogLevel::Info;
    std::chrono::system_clock::time_point Time;
    uint64_t ThreadId = 0;   // the operating system's id of the writing thread
    std::string Message;     // one line: line breaks are written as \n and \r
};

class PLATFORM_API ILogSink {
public:
    virtual ~ILogSink() = default;
    // Called under the log's lock, so never twice at once; it must not log itself.
    virtual void Write(const TLogRecord& record) = 0;
};

// "2026-12-18 17:50:01.123 [4711] ERROR message", local time, no line break.
PLATFORM_API std::string FormatLogLine(const TLogRecord& record);

// Installs the sink for records of minimum and above; nullptr drops every record.
// Returns the sink it replaces.
PLATFORM_API std::unique_ptr<ILogSink> SetLogSink(std::unique_ptr<ILogSink> sink,
                                                  TLogLevel minimum = TLogLevel::Debug);
// True when a record of this level would reach a sink.
PLATFORM_API bool LogEnabled(TLogLevel level);
PLATFORM_API void Log(TLogLevel level, const std::string& message);

// From now on this text (a password, say) is written as *** wherever it
// occurs in a record. Empty texts are ignored.
PLATFORM_API void AddLogSecret(const std::string& secret);
