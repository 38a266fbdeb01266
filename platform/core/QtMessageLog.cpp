/*
 * Feeds Qt's messages into the log: the installed handler maps the message type to a log level and
 * builds the text only when that level is enabled.
 */
#include "platform/core/QtMessageLog.h"

#include "platform/core/Log.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

namespace {

TLogLevel LevelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return TLogLevel::Debug;
    case QtInfoMsg:
        return TLogLevel::Info;
    case QtWarningMsg:
        return TLogLevel::Warning;
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    return TLogLevel::Error;
}

void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const TLogLevel level = LevelOf(type);
    if (LogEnabled(level)) {
        const char* category = context.category;
        // Qt names the category of plain messages "default", which says nothing and is left out. A
        // message of category qt.network reads "Qt: qt.network: text".
        const bool named = category && std::strcmp(category, "default") != 0;
        Log(level, std::string("Qt: ") + (named ? std::string(category) + ": " : std::string()) +
                       message.toStdString());
    }
}

} // namespace

void RouteQtMessagesToLog()
{
    qInstallMessageHandler(WriteQtMessage);
}
