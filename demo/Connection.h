#pragma once
// Opening the demo database's Qt connections: an SQLite file, or a PostgreSQL
// server named by a keyword/value string ("host=... port=... dbname=...") or
// by an ADO-style string ("Provider=PostgreSQL;Data Source=...;Port=...").

#include <QSqlDatabase>
#include <QString>

struct PgConnectionParams {
    QString Host;
    int Port = -1; // -1: the server's default
    QString Database;
    QString User;
    QString Password; // empty: libpq's own sources (PGPASSWORD, the password file)
    QString Options;  // further libpq keywords, "key=value;key=value"
};

// Reads either form. False and *error set for a malformed string or an unknown
// key; the error names parts by number and repeats no text of the string, so
// a password cannot leak through it.
bool ParsePgConnection(const QString& text, PgConnectionParams* params, QString* error);

// Opens a QPSQL connection on the server the parameters name.
bool OpenPostgres(QSqlDatabase& db, const PgConnectionParams& params, QString* error);

// A Qt connection under a name of its own, closed and removed at destruction.
class ScopedConnection {
public:
    explicit ScopedConnection(const QString& driver);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase& Db() { return FDb; }

    // Opens the SQLite file (created when missing) with the durable settings.
    bool OpenSqlite(const QString& path, QString* error);
    bool OpenPostgres(const PgConnectionParams& params, QString* error);

private:
    QString FName;
    QSqlDatabase FDb;
};
