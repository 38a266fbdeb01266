#include "demo/Durability.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList DurableSqlitePragmas()
{
    // Write-ahead log with a sync of the log at every commit: durable, and the
    // fastest durable setting measured. synchronous=NORMAL would skip that sync.
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL")};
}

bool ApplyDurablePragmas(QSqlDatabase& db, QString* error)
{
    for (const QString& pragma : DurableSqlitePragmas()) {
        QSqlQuery query(db);
        if (!query.exec(pragma)) {
            *error = QStringLiteral("%1 failed: %2").arg(pragma, query.lastError().text());
            return false;
        }
    }
    return true;
}
