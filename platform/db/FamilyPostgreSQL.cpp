// PostgreSQL: a server reached through libpq, lock and statement time limits
// as session settings, rows streamed in libpq's single-row mode.
#include "platform/db/DatabaseFamily.h"

#include "platform/db/DriverErrors.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <libpq-fe.h>

namespace {

// Qt SQL opens the connection and runs ordinary statements, while questions about its state go
// straight to libpq on the handle the Qt driver holds. The family object has no state of its own:
// each method that needs the handle looks it up again by connection name and has an answer ready
// for a null one. Errors from Qt statements and from the libpq cursor both pass through
// PostgresDriverError, so a SQLSTATE means the same on either path.
PGconn* Handle(const std::string& connectionName)
{
    return static_cast<PGconn*>(const_cast<void*>(DriverHandle(connectionName, {"PGconn*", "pg_conn*"})));
}

class TPostgresFamily final : public TDatabaseFamily {
public:
    void Configure(QSqlDatabase& db, const TDriverSettings& settings) const override
    {
        ConfigureServer(db, settings);
        db.setUserName(QString::fromStdString(settings.UserName));
        db.setPassword(QString::fromStdString(settings.Password));
        // Beside the time limit, what Qt's settings cannot carry: a port list, the session attrs.
        std::string options = settings.ConnectOptions;
        // A limit of 0 leaves the option out. With 5 seconds and "a=b" already given, the result
        // is "connect_timeout=5;a=b", joined by the semicolon Qt splits options at.
        if (settings.Limits.ConnectSeconds > 0)
            options = "connect_timeout=" + std::to_string(settings.Limits.ConnectSeconds) +
                      (options.empty() ? "" : ";" + options);
        if (!options.empty())
            db.setConnectOptions(QString::fromStdString(options));
    }

    std::string ApplySessionSettings(QSqlDatabase& db, const TTimeLimits& limits) const override
    {
        try {
            // set_config is a function and so takes bound parameters, which SET does not. Its
            // third argument, false, makes the value last for the session instead of the current
            // transaction. PostgreSQL reads a bare number here as milliseconds, so 30 seconds goes
            // out as "30000", and 0 switches the limit off.
            RunStatement(
                db.connectionName().toStdString(),
                "SELECT set_config('lock_timeout', :lock, false), set_config('statement_timeout', :command, false)",
                {{"lock", std::to_string(limits.LockSeconds * 1000)},
                 {"command", std::to_string(limits.CommandSeconds * 1000)}},
                "session settings")
                .finish();
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return {};
    }

    // The libc locales C, POSIX and C.UTF-8 and the built-in provider compare
    // by code points; ICU and other libc locales by their own rules. A column
    // of the database's own relations may name a collation of its own: one
    // that does not compare by code points makes the answer false.
    bool TextsInCodePointOrder(const std::string& connectionName) const override
    {
        PGconn* pg = Handle(connectionName);
        if (!pg)
            return false;
        // The column datlocprovider exists from server version 15 on; naming it on an older server
        // would fail the whole query. There the constant 'c' (libc) takes its place.
        const bool providers = PQserverVersion(pg) >= 150000;
        try {
            QSqlQuery query = RunStatement(
                connectionName,
                std::string("SELECT datcollate, ") + (providers ? "datlocprovider::text" : "'c'") +
                    ", EXISTS (SELECT 1 FROM pg_attribute a JOIN pg_class r ON r.oid = a.attrelid"
                    " JOIN pg_namespace n ON n.oid = r.relnamespace JOIN pg_collation c ON c.oid = a.attcollation"
                    " WHERE a.attnum > 0 AND NOT a.attisdropped AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                    " AND c.collprovider NOT IN ('d', 'b') AND NOT (c.collprovider = 'c' AND"
                    " coalesce(lower(c.collcollate), '') IN ('c', 'posix', 'c.utf-8', 'c.utf8')))"
                    " FROM pg_database WHERE datname = current_database()",
                {}, "collation");
            // Column 2 is the EXISTS test. It passes over provider 'd', since such columns follow
            // the database's own collation, which is judged below.
            if (!query.next() || query.value(2).toBool())
                return false;
            const std::string collation = LowerCaseAscii(query.value(0).toString().toStdString());
            const std::string provider = query.value(1).toString().toStdString();
            // The provider is checked along with the name: an ICU database (provider "i") gives
            // false even when its datcollate is "C".
            return provider == "b" ||
                   (provider == "c" && (collation == "c" || collation == "posix" || collation == "c.utf-8" ||
                                        collation == "c.utf8"));
        } catch (const EDatabaseError&) {
            return false;
        }
    }

    TDriverError ErrorOf(const QSqlDatabase&, const QSqlError& error, const QSqlQuery*) const override
    {
        TDriverError driver = PostgresDriverError(error.nativeErrorCode().toStdString());
        // Qt's text is libpq's whole message: "SEVERITY:  primary", further lines.
        const QString text = error.databaseText();
        // Without a line break indexOf gives -1, and left(-1) keeps the whole text. "ERROR:
        // duplicate key" followed by a DETAIL line becomes "duplicate key".
        QString primary = text.left(text.indexOf(QLatin1Char('\n')));
        const qsizetype severity = primary.indexOf(QLatin1String(":  "));
        if (severity >= 0)
            primary = primary.mid(severity + 3);
        driver.PrimaryMessage = primary.trimmed().toStdString();
        return driver;
    }

    bool ConnectionBroken(const QSqlDatabase& db) const override
    {
        PGconn* pg = Handle(db.connectionName().toStdString());
        // PQstatus reads what libpq already knows and sends nothing to the server.
        return pg && PQstatus(pg) == CONNECTION_BAD;
    }

    // A transaction in error would end as a rollback that reports success.
    void Control(const std::string& connectionName, TTransactionControl what) const override
    {
        PGconn* pg = Handle(connectionName);
        // The throw comes before anything is sent, so the transaction is still open afterwards and
        // the caller has to roll it back.
        if (what == TTransactionControl::Commit && pg && PQtransactionStatus(pg) == PQTRANS_INERROR)
            throw EDatabaseError("CommitTrans: a statement of the transaction failed; nothing of it was saved");
        TDatabaseFamily::Control(connectionName, what);
    }

    // A transaction in error stays open until it is rolled back (to a savepoint).
    bool TransactionOpen(const std::string& connectionName) const override
    {
        PGconn* pg = Handle(connectionName);
        if (!pg || PQstatus(pg) != CONNECTION_OK)
            return false;
        const PGTransactionStatusType status = PQtransactionStatus(pg);
        // A command still in flight (ACTIVE) counts as open too.
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
    }

    std::unique_ptr<TCursorSource> OpenCursor(const std::string& connectionName, const std::string& sql,
                                              const TParamValues& params, TRowRead read) const override
    {
        // OpenPgCursor gives null when the connection is busy with another result, and Qt SQL then
        // reads the rows. An error it throws passes through, so a failed statement is not run a
        // second time.
        if (PGconn* pg = Handle(connectionName))
            if (auto cursor = OpenPgCursor(pg, connectionName, sql, params, read))
                return cursor;
        return TDatabaseFamily::OpenCursor(connectionName, sql, params, read);
    }
};

} // namespace

TDriverError PostgresDriverError(const std::string& sqlState)
{
    TDriverError driver;
    driver.NativeCode = sqlState;
    driver.SqlState = sqlState;
    // An empty SQLSTATE sets no flag at all; StatementError and PgError add ConnectionLost from
    // the state of the connection.
    driver.ConnectionLost =
        sqlState.rfind("08", 0) == 0 || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
    driver.Conflict = sqlState == "40001";
    // Conflict must be set before this line reads it. A wait ended by lock_timeout reports 55P03
    // and is Busy alone; a serialization failure, 40001, is both.
    driver.Busy = sqlState == "55P03" || driver.Conflict;
    // P0001 is the default code of RAISE EXCEPTION in PL/pgSQL, so a trigger's refusal counts like
    // a broken constraint (class 23).
    driver.Refused = sqlState.rfind("23", 0) == 0 || sqlState == "P0001";
    driver.DiskFull = sqlState == "53100";
    driver.IoError = sqlState == "58030";
    driver.UnknownTable = sqlState == "42P01";
    driver.UnknownColumn = sqlState == "42703";
    return driver;
}

const TDatabaseFamily& PostgresFamily()
{
    static const TPostgresFamily family;
    return family;
}
