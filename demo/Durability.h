#pragma once
// SQLite settings under which every commit survives a power loss, chosen by
// measuring single-row commits (budget-demo-journal-bench).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The statements to run on every new connection to an SQLite database file.
QStringList DurableSqlitePragmas();

// Runs them on an open SQLite connection; false and *error set when one fails.
bool ApplyDurablePragmas(QSqlDatabase& db, QString* error);
