/*
 * Writes log records as text lines, either to a file the sink owns or to a stream it borrows. Both
 * sinks go through WriteLine and have no lock of their own; they rely on the log to call them one
 * record at a time.
 */
#include "platform/core/LogSinks.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Created readable and writable by its owner only: the log names users,
// machines and amounts.
std::FILE* OpenForAppending(const std::string& path)
{
    // O_APPEND puts each write at the current end of the file, and O_CLOEXEC closes the descriptor
    // in programs this process starts. The mode counts only when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        // close may overwrite errno, which the constructor of TFileLogSink still needs for its
        // message.
        const int reason = errno;
        ::close(fd);
        errno = reason;
    }
    return file;
}

void WriteLine(std::FILE* stream, const TLogRecord& record)
{
    const std::string line = FormatLogLine(record) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

} // namespace

TFileLogSink::TFileLogSink(const std::string& path) : FFile(OpenForAppending(path))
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
