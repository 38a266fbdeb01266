// SQLite: an embedded file, the write lock taken when a transaction starts,
// rows streamed through the sqlite3 C API on the Qt driver's handle.
#include "platform/db/DatabaseFamily.h"

#include "platform/db/DriverErrors.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/SqliteTimeLimit.h"
#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// A file name as the path of a SQLite URI.
std::string UriPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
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

int ResultCode(const std::string& native)
{
    if (native.empty() || native.find_first_not_of("0123456789") != std::string::npos || native.size() > 9)
        return -1;
    return std::stoi(native);
}

sqlite3* Handle(const std::string& connectionName)
{
    return static_cast<sqlite3*>(const_cast<void*>(DriverHandle(connectionName, {"sqlite3*"})));
}

class TSqliteFamily final : public TDatabaseFamily {
public:
    void CheckBeforeConnect(const TDriverSettings& settings) const override
    {
        const std::filesystem::path file = settings.DatabaseName;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            throw EDatabaseError("数据库文件不存在：" + settings.DatabaseName);
        if (!Writable(file))
            throw EDatabaseError("数据库文件只读，无法写入：" + settings.DatabaseName);
        const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
        if (!Writable(folder))
            throw EDatabaseError("数据库文件所在的文件夹只读，无法写入：" + folder.string());
    }

    void Configure(QSqlDatabase& db, const TDriverSettings& settings) const override
    {
        // Opened for reading and writing only: a file that is not there is not made.
        db.setDatabaseName(QString::fromStdString("file:" + UriPath(settings.DatabaseName) + "?mode=rw"));
        db.setConnectOptions(QString::fromStdString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=" +
                                                    std::to_string(settings.Limits.LockSeconds * 1000)));
    }

    // Commits stay durable across a power loss (write-ahead log with full
    // sync, the fastest durable mode measured). The statement time limit is
    // a progress handler that interrupts a statement run too long.
    std::string ApplySessionSettings(QSqlDatabase& db, const TTimeLimits& limits) const override
    {
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
            QSqlQuery query(db);
            if (!query.exec(pragma))
                return query.lastError().text().toStdString();
        }
        LimitSqliteStatements(Handle(db.connectionName().toStdString()), limits.CommandSeconds);
        return {};
    }

    TDriverError ErrorOf(const QSqlDatabase& db, const QSqlError& error, const QSqlQuery* query) const override
    {
        const int code = ResultCode(error.nativeErrorCode().toStdString());
        return code >= 0 ? SqliteDriverError(code) : TDatabaseFamily::ErrorOf(db, error, query);
    }

    // The write lock is taken at the start, within the busy timeout, so that
    // a transaction never fails halfway for a lock another writer holds.
    void Control(const std::string& connectionName, TTransactionControl what) const override
    {
        if (what == TTransactionControl::Begin)
            RunStatement(connectionName, "BEGIN IMMEDIATE", {}, "BeginTrans").finish();
        else
            TDatabaseFamily::Control(connectionName, what);
    }

    // SQLite rolls a whole transaction back on some errors (a full disk, an
    // I/O error, out of memory) and is then in autocommit mode.
    bool TransactionOpen(const std::string& connectionName) const override
    {
        sqlite3* db = Handle(connectionName);
        return db && sqlite3_get_autocommit(db) == 0;
    }

    std::unique_ptr<TCursorSource> OpenCursor(const std::string& connectionName, const std::string& sql,
                                              const TParamValues& params, TRowRead read) const override
    {
        if (const void* db = DriverHandle(connectionName, {"sqlite3*"}))
            if (auto cursor = OpenSqliteCursor(db, sql, params))
                return cursor;
        return TDatabaseFamily::OpenCursor(connectionName, sql, params, read);
    }
};

} // namespace

TDriverError SqliteDriverError(int resultCode)
{
    TDriverError driver;
    driver.NativeCode = std::to_string(resultCode);
    const int primary = resultCode & 0xff;
    driver.Busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    driver.Refused = primary == SQLITE_CONSTRAINT;
    driver.DiskFull = primary == SQLITE_FULL;
    driver.IoError = primary == SQLITE_IOERR;
    driver.UnknownTable = primary == SQLITE_ERROR;
    driver.UnknownColumn = primary == SQLITE_ERROR;
    return driver;
}

const TDatabaseFamily& SqliteFamily()
{
    static const TSqliteFamily family;
    return family;
}
