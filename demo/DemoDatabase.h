#pragma once
// Creating the demo database: schema and generated data in one transaction.

#include "demo/Generator.h"

#include <QSqlDatabase>
#include <QString>

// Creates the schema and fills it on an open SQLite or PostgreSQL connection.
// Fails, changing nothing, when a demo table or view already exists. On
// SQLite the file is left in the durable journal mode.
bool CreateDemoDatabase(QSqlDatabase& db, const DemoSize& size, QString* error);

// Creates the embedded SQLite demo database at path with the default size
// when no file is there; an existing file is left as it is. The file appears
// only once it is complete.
bool EnsureDemoDatabase(const QString& path, QString* error);
