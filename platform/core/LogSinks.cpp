#include "platform/core/LogSinks.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <cstring>

namespace {

void WriteLine(std::FILE* stream, const TLogRecord& record)
{
    const std::string line = FormatLogLine(record) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

} // namespace

TFileLogSink::TFileLogSink(const std::string& path) : FFile(std::fopen(path.c_str(), "a"))
{
    if (!FFile)
        throw Exception("cannot open the log file " + path + ": " + std::strerror(errno));
}

void TFileLogSink::Write(const TLogRecord& record)
{
    WriteLine(FFile.get(), record);
}

void TStreamLogSink::Write(const TLogRecord& record)
{
    WriteLine(FStream, record);
}
