// The diagnostics log: levels, line format, secrets, threads, the file sink
// and Qt's messages.
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/LogSinks.h"
#include "platform/core/QtMessageLog.h"
#include "platform/core/Secrets.h"
#include "tests/support/LogCapture.h"
#include "tests/support/FileText.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

TEST(Log, LineCarriesLocalTimeThreadLevelAndText)
{
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and prints as 12.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 18;
    local.tm_hour = 7;
    local.tm_min = 5;
    local.tm_sec = 9;
    // A negative value lets mktime work out daylight saving itself, so the local hour stays 7 in
    // whatever zone the test runs.
    local.tm_isdst = -1;
    TLogRecord record;
    // time_t has whole seconds only, so the milliseconds are added afterwards; 42 must print
    // padded, as .042.
    record.Time = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(42);
    record.ThreadId = 4711;
    record.Level = TLogLevel::Warning;
    record.Message = "disk full";
    EXPECT_EQ(FormatLogLine(record), "2026-12-18 07:05:09.042 [4711] WARNING disk full");
}

TEST(Log, SinkGetsItsLevelsAndOneLinePerRecord)
{
    {
        // The capture is the sink for as long as this block lasts. It asks for Warning and up, so
        // two of the four calls below arrive.
        TLogCapture capture(TLogLevel::Warning);
        EXPECT_FALSE(LogEnabled(TLogLevel::Info));
        EXPECT_TRUE(LogEnabled(TLogLevel::Warning));
        Log(TLogLevel::Debug, "debug");
        Log(TLogLevel::Info, "info");
        // The line break must arrive as the visible characters \r\n, otherwise one record would
        // spread over two lines of a log file.
        Log(TLogLevel::Warning, "select 1\r\nfrom t -- note");
        Log(TLogLevel::Error, "error");
        const std::vector<TLogRecord> records = capture.Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].Level, TLogLevel::Warning);
        EXPECT_EQ(records[0].Message, "select 1\\r\\nfrom t -- note");
        EXPECT_EQ(records[1].Level, TLogLevel::Error);
        EXPECT_NE(records[1].ThreadId, 0u);
    }
    // Back to no sink: nothing is wanted.
    EXPECT_FALSE(LogEnabled(TLogLevel::Error));
    // Logging without a sink must simply return; the test passes here if nothing throws or
    // crashes.
    Log(TLogLevel::Error, "dropped");
}

TEST(Log, RegisteredSecretsNeverReachTheSink)
{
    TLogCapture capture;
    AddLogSecret("pa55-word;x");
    // An empty secret matches at every position of a text, so it has to be ignored; the message
    // below would otherwise fill up with stars.
    AddLogSecret("");
    Log(TLogLevel::Error, "login with pa55-word;x failed (PWD=pa55-word;x)");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"login with *** failed (PWD=***)"});
    // HideSecret works on the secret it is given, with no registration, and replaces each
    // occurrence.
    EXPECT_EQ(HideSecret("a secret and a secret", "secret"), "a *** and a ***");
    EXPECT_EQ(HideSecret("nothing hidden", ""), "nothing hidden");
}

TEST(Log, ThreadsWriteWholeRecordsUnderTheirOwnIds)
{
    TLogCapture capture;
    constexpr int Threads = 8;
    constexpr int PerThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([t] {
            // The worker and line numbers make each text unique, so 8 workers with 300 lines give
            // 2400 different messages.
            for (int i = 0; i < PerThread; ++i)
                Log(TLogLevel::Info, "worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    // All workers must be finished before the records are counted, and a std::thread destroyed
    // while still joinable ends the program.
    for (std::thread& worker : workers)
        worker.join();
    const std::vector<TLogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), static_cast<size_t>(Threads * PerThread));
    // Sets fold duplicates: a record that was lost, doubled or mixed with another shows in the
    // counts or in the number of distinct texts.
    std::set<uint64_t> ids;
    std::set<std::string> messages;
    for (const TLogRecord& record : records) {
        ids.insert(record.ThreadId);
        messages.insert(record.Message);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(Threads));
    EXPECT_EQ(messages.size(), records.size());
}

TEST(Log, FileSinkAppendsFormattedLines)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("host.log").toStdString();
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the sink opens the file.
    std::ofstream(path) << "earlier\n";
    {
        // The earlier sink is kept and put back below, so the file sink is out of use before the
        // file is read and later tests are not affected.
        auto previous = SetLogSink(std::make_unique<TFileLogSink>(path), TLogLevel::Info);
        Log(TLogLevel::Debug, "not wanted");
        Log(TLogLevel::Error, "statement failed");
        SetLogSink(std::move(previous));
    }
    const std::string text = ReadText(path);
    ASSERT_EQ(text.rfind("earlier\n", 0), 0u) << text;
    // Skips the 8 characters of "earlier" and its newline. regex_match must cover all that
    // remains, so exactly one new line may follow.
    const std::string line = text.substr(8);
    EXPECT_EQ(line.find("not wanted"), std::string::npos);
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] ERROR statement failed\n)")))
        << line;

    // A log file that can't be opened is reported by the constructor with an exception naming the
    // path; the missing folders are not created.
    try {
        TFileLogSink sink(dir.filePath("no/such/folder/host.log").toStdString());
        ADD_FAILURE() << "a log in a missing folder opened";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find("no/such/folder/host.log"), std::string::npos) << error.Message();
    }
}

TEST(Log, QtMessagesBecomeRecords)
{
    TLogCapture capture(TLogLevel::Info);
    // The message handler is global to the process, so it is taken out again below before the
    // capture goes away.
    RouteQtMessagesToLog();
    qDebug("below the level");
    qWarning("plain warning");
    // A named category is put in front of the text, while the plain qWarning above gets just the
    // "Qt: " prefix. A critical message becomes an Error record.
    QLoggingCategory category("budget.test");
    qCCritical(category, "named %d", 7);
    qInstallMessageHandler(nullptr);
    const std::vector<TLogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Level, TLogLevel::Warning);
    EXPECT_EQ(records[0].Message, "Qt: plain warning");
    EXPECT_EQ(records[1].Level, TLogLevel::Error);
    EXPECT_EQ(records[1].Message, "Qt: budget.test: named 7");
}

TEST(Log, ExceptionsAreDescribedByClassAndText)
{
    // The class name is given for the platform's own exceptions. A standard exception gives just
    // its text, a thrown value of another type a fixed phrase, and a null pointer an empty string.
    EXPECT_EQ(DescribeException(std::make_exception_ptr(EConvertError("bad number"))), "EConvertError: bad number");
    EXPECT_EQ(DescribeException(std::make_exception_ptr(std::runtime_error("plain"))), "plain");
    EXPECT_EQ(DescribeException(std::make_exception_ptr(42)), "unknown error");
    EXPECT_EQ(DescribeException(nullptr), "");
}

} // namespace
