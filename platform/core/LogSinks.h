#pragma once
// Log sinks that write each record as one formatted line (FormatLogLine).

#include "platform/core/Log.h"

#include <cstdio>
#include <memory>
#include <string>

// Appends to a file, flushed after every line.
class PLATFORM_API TFileLogSink : public ILogSink {
public:
    // Opens the file for appending, creating it with mode 0600; Exception naming the file and the reason otherwise.
    explicit TFileLogSink(const std::string& path);
    void Write(const TLogRecord& record) override;

private:
    struct TClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, TClose> FFile;
};

// Writes to a stream it does not own, such as stderr.
class PLATFORM_API TStreamLogSink : public ILogSink {
public:
    explicit TStreamLogSink(std::FILE* stream) : FStream(stream) {}
    void Write(const TLogRecord& record) override;

private:
    std::FILE* FStream;
};
