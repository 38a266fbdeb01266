/*
 * Prepares a Qt connection for use in three steps. CheckDatabaseFile finds an unusable SQLite file
 * before connecting, Configure puts the settings into the QSqlDatabase and must run before it is
 * opened, and ApplySessionSettings runs statements and so needs the open connection. The lock time
 * limit travels differently by driver: as a connect option for SQLite, as a session setting for
 * PostgreSQL.
 */
#include "platform/db/Session.h"

#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A file name as the path of a SQLite URI.
std::string UriPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    // Other bytes are escaped one by one, so a space becomes %20 and a question mark %3F;
    // unescaped, the latter would start the URI's parameters and cut the file name short.
    for (unsigned char c : path)
        if (std::isalnum(c) || std::strchr("-._~/", c))
            text += static_cast<char>(c);
        else
            text += {'%', hex[c >> 4], hex[c & 15]};
    return text;
}

bool Writable(const std::filesystem::path& path)
{
    // Also false for an immutable file or a read-only mount, whoever asks.
    return access(path.c_str(), W_OK) == 0;
}

} // namespace

void CheckDatabaseFile(const TDriverSettings& settings)
{
    if (settings.QtDriver != "QSQLITE")
        return;
    const std::filesystem::path file = settings.DatabaseName;
    std::error_code error;
    // The error_code form does not throw, so a path that cannot be examined is reported like a
    // missing file.
    if (!std::filesystem::is_regular_file(file, error))
        throw EDatabaseError("数据库文件不存在：" + settings.DatabaseName);
    if (!Writable(file))
        throw EDatabaseError("数据库文件只读，无法写入：" + settings.DatabaseName);
    // SQLite creates its journal and write-ahead log beside the database, so the folder must be
    // writable too. The path is made absolute first because a bare "app.db" has an empty parent
    // path.
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (!Writable(folder))
        throw EDatabaseError("数据库文件所在的文件夹只读，无法写入：" + folder.string());
}

void Configure(QSqlDatabase& db, const TDriverSettings& settings)
{
    const TTimeLimits& limits = settings.Limits;
    if (settings.QtDriver == "QSQLITE") {
        // Opened for reading and writing only: a file that is not there is not made.
        db.setDatabaseName(Q("file:" + UriPath(settings.DatabaseName) + "?mode=rw"));
        // QSQLITE_OPEN_URI makes SQLite read the name as a URI, without which mode=rw would be
        // part of a file name. The timeout is in milliseconds: 5 seconds become 5000.
        db.setConnectOptions(Q("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=" + std::to_string(limits.LockSeconds * 1000)));
        return;
    }
    db.setDatabaseName(Q(settings.DatabaseName));
    if (!settings.HostName.empty())
        db.setHostName(Q(settings.HostName));
    // The default of -1 leaves the driver's own port in place.
    if (settings.Port > 0)
        db.setPort(settings.Port);
    if (settings.QtDriver != "QODBC") {
        db.setUserName(Q(settings.UserName));
        db.setPassword(Q(settings.Password));
    }
    if (limits.ConnectSeconds > 0)
        db.setConnectOptions(Q((settings.QtDriver == "QODBC" ? "SQL_ATTR_LOGIN_TIMEOUT=" : "connect_timeout=") +
                               std::to_string(limits.ConnectSeconds)));
}

// SQLite commits stay durable across a power loss (write-ahead log with full
// sync, the fastest durable mode measured).
std::string ApplySessionSettings(QSqlDatabase& db, const TTimeLimits& limits)
{
    if (db.driverName() == "QSQLITE") {
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            QSqlQuery query(db);
            if (!query.exec(pragma))
                return query.lastError().text().toStdString();
        }
        return {};
    }
    if (db.driverName() != "QPSQL")
        return {};
    try {
        // set_config is a function and so accepts bound values, which SET does not. The false
        // makes the settings last for the session instead of the transaction; a plain number is
        // read as milliseconds, so 30 seconds are sent as "30000".
        RunStatement(db.connectionName().toStdString(),
                     "SELECT set_config('lock_timeout', :lock, false), set_config('statement_timeout', :command, false)",
                     {{"lock", std::to_string(limits.LockSeconds * 1000)},
                      {"command", std::to_string(limits.CommandSeconds * 1000)}},
                     "session settings")
            .finish();
    } catch (const EDatabaseError& e) {
        // The exception becomes a returned text, so that callers handle both drivers in the same
        // way.
        return e.Message();
    }
    return {};
}
