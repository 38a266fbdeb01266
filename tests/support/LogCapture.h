/*
 * Swaps the log's sink for one that keeps records in memory and puts the previous sink back on
 * destruction. The log owns the new sink, while the capture keeps a plain pointer for reading.
 * Nested captures have to end in reverse order, since each restores the sink it found.
 */
#pragma once
// Test helper: the log's records, caught while an object of this class lives.

#include "platform/core/Log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TLogCapture {
public:
    explicit TLogCapture(TLogLevel minimum = TLogLevel::Debug)
    {
        auto sink = std::make_unique<TSink>();
        FSink = sink.get();
        FPrevious = SetLogSink(std::move(sink), minimum);
    }
    // The call hands back the sink it replaces, and dropping that result destroys the records with
    // it.
    ~TLogCapture() { SetLogSink(std::move(FPrevious)); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    std::vector<TLogRecord> Records() const
    {
        // The copy is made under the lock, so the caller can walk it while other threads go on
        // logging.
        std::lock_guard<std::mutex> lock(FSink->Lock);
        return FSink->Records;
    }
    // The messages, one per record.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const TLogRecord& record : Records())
            messages.push_back(record.Message);
        return messages;
    }

private:
    struct TSink : ILogSink {
        void Write(const TLogRecord& record) override
        {
            std::lock_guard<std::mutex> lock(Lock);
            Records.push_back(record);
        }
        mutable std::mutex Lock; // the test reads while workers write
        std::vector<TLogRecord> Records;
    };
    // Not owned; taken before the unique_ptr is moved into the log.
    TSink* FSink;
    std::unique_ptr<ILogSink> FPrevious;
};
