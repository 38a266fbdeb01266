#pragma once
// Creating the demo database: schema and generated data in one transaction.

#include "demo/Generator.h"

#include <QSqlDatabase>
#include <QString>

// Creates the schema and fills it on an open SQLite or PostgreSQL connection.
// Fails, changing nothing, when a demo table or view already exists. On
// SQLite the file is left in the durable journal mode.
bool CreateDemoDatabase(QSqlDatabase& db, const DemoSize& size, QString* error);

// CreateDemoDatabase on a database without the table BusiBudget; one that has
// it keeps its rows and is brought up to date with the schema
// (UpgradeDemoSchema). *upgraded tells which of the two was done.
bool CreateOrUpgradeDemoDatabase(QSqlDatabase& db, const DemoSize& size, bool* upgraded, QString* error);

// Creates a new SQLite demo database file at path (and its folder). The file
// appears only once it is complete: it is built beside path and renamed into
// place. Fails when path exists.
bool CreateDemoDatabaseFile(const QString& path, const DemoSize& size, QString* error);

// The embedded demo database: CreateDemoDatabaseFile with the default size
// when no file is at path; an existing SQLite file keeps its rows and is
// brought up to date with the schema (UpgradeDemoSchema); any other file is
// left as it is.
bool EnsureDemoDatabase(const QString& path, QString* error);
