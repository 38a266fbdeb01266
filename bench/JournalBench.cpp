// bench_journal [DIR]: times single-row commits on a demo database
// of 10,000 units and 100,000 budget rows under each SQLite journal setting.
// Each update by budgid is its own transaction, as a confirmation in the window.
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Durable changes nothing in the measurement; it only decides whether the remark on power loss is
// printed.
struct Candidate {
    const char* Journal;
    const char* Synchronous;
    bool Durable;
};

constexpr int Updates = 1000;
constexpr int Rows = 100000;

// The side files must go with the database, since SQLite could take a leftover -wal or -journal as
// belonging to a new file of the same name. A missing file is no error here.
void RemoveDatabase(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Every setting starts from a fresh copy of the same source. On failure it returns false with the
// reason in error; ms is set only on success.
bool Measure(const QString& source, const QString& path, const Candidate& c, double* ms, QString* error)
{
    // QFile::copy does not overwrite, so the last candidate's file has to be removed first.
    RemoveDatabase(path);
    if (!QFile::copy(source, path)) {
        *error = QStringLiteral("cannot copy %1").arg(source);
        return false;
    }
    // Declared before the queries, so it is destroyed after them and no query outlives its
    // connection.
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QSqlDatabase& db = connection.Db();
    db.setDatabaseName(path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(c.Journal))) ||
        !pragma.exec(QStringLiteral("PRAGMA synchronous=%1").arg(QLatin1String(c.Synchronous)))) {
        *error = pragma.lastError().text();
        return false;
    }
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE BusiBudget SET status = ? WHERE budgid = ? AND datayear = ?"));
    QElapsedTimer timer;
    timer.start();
    // No transaction is opened, so SQLite commits each statement by itself.
    for (int i = 0; i < Updates; ++i) {
        update.bindValue(0, i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        // Scatters the updates over ids 1 to Rows: i = 0, 1 and 13 give 1, 7920 and 2948. As 7919
        // and 100,000 share no factor, no id comes twice within the 1000 updates.
        update.bindValue(1, 1 + (i * 7919) % Rows);
        update.bindValue(2, 2025);
        if (!update.exec()) {
            *error = update.lastError().text();
            return false;
        }
    }
    *ms = timer.nsecsElapsed() / 1e6;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The directory decides which disk is measured.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString source = dir + QStringLiteral("/journal-bench-source.db");
    const QString work = dir + QStringLiteral("/journal-bench.db");
    QString error;
    RemoveDatabase(source);
    {
        // The block closes the connection before the source is copied.
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        connection.Db().setDatabaseName(source);
        if (!connection.Db().open() || !CreateDemoDatabase(connection.Db(), {10000, Rows, 1}, &error)) {
            std::fprintf(stderr, "journal-bench: %s\n", qPrintable(error));
            return 1;
        }
        // Leaves no -wal file in use, so the one file that Measure copies holds all the data.
        QSqlQuery(connection.Db()).exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    const Candidate candidates[] = {
        {"DELETE", "FULL", true}, {"TRUNCATE", "FULL", true}, {"PERSIST", "FULL", true},
        {"WAL", "FULL", true},    {"WAL", "NORMAL", false},
    };
    std::printf("%d single-row commits on %d budget rows in %s\n", Updates, Rows, qPrintable(dir));
    for (const Candidate& c : candidates) {
        double ms = 0;
        if (!Measure(source, work, c, &ms, &error)) {
            std::fprintf(stderr, "journal-bench: %s/%s: %s\n", c.Journal, c.Synchronous, qPrintable(error));
            return 1;
        }
        std::printf("journal_mode=%-8s synchronous=%-6s %8.1f ms  %6.3f ms/commit%s\n", c.Journal, c.Synchronous, ms,
                    ms / Updates, c.Durable ? "" : "  (not durable on power loss)");
    }
    RemoveDatabase(source);
    RemoveDatabase(work);
    return 0;
}
