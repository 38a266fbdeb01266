/*
 * Sets the log's sink in two stages: stderr at first, then the named file once the options are
 * known.
 */
#include "host/HostLog.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/LogSinks.h"
#include "platform/core/QtMessageLog.h"

#include <cstdio>
#include <memory>

void RouteHostDiagnostics()
{
    SetLogSink(std::make_unique<TStreamLogSink>(stderr), TLogLevel::Warning);
    RouteQtMessagesToLog();
}

bool StartHostLog(const std::string& file, std::string& error)
{
    if (file.empty())
        return true;
    try {
        // The file sink is constructed before SetLogSink is called, so if its constructor throws,
        // the earlier sink stays.
        SetLogSink(std::make_unique<TFileLogSink>(file), TLogLevel::Debug);
    } catch (const Exception& e) {
        error = e.Message();
        return false;
    }
    return true;
}
