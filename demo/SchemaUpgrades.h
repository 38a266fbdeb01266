#pragma once
// The one list of changes to the demo schema since databases were first
// created from it, oldest first, and the run that brings an existing
// database up to date. New databases are created from Schema.cpp, which
// already has every change; each entry therefore first asks the database
// whether it has the change (a column with its type and nullability, an
// index by name), so a database created with it, or upgraded by another host
// a moment ago, is left as it is.
//
// A change is one entry at the end of the list in SchemaUpgrades.cpp, beside
// its line in Schema.cpp:
//   a column    AddColumn("BusiBudgetLog", "reason", "varchar(200)")
//   an index    AddIndex("ix_busibudget_status", "CREATE INDEX ix_busibudget_status ON BusiBudget (...)")
//               (written with the $PREFIX and the other placeholders of Schema.cpp)

#include "demo/Schema.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

struct SchemaUpgrade {
    QString Name; // what it changes, for the error text
    // Whether the database has the change already. False and *error set when it cannot tell.
    std::function<bool(QSqlDatabase&, DemoDialect, bool* present, QString* error)> Present;
    std::function<bool(QSqlDatabase&, DemoDialect, QString* error)> Apply;
};

const std::vector<SchemaUpgrade>& DemoSchemaUpgrades();

SchemaUpgrade AddColumn(const QString& table, const QString& column, const QString& type);
SchemaUpgrade AddIndex(const QString& name, const QString& statement);

// Runs the entries the database lacks, all in one transaction (on SQLite
// BEGIN IMMEDIATE, so hosts starting at the same moment take turns; on
// PostgreSQL under a transaction-scoped advisory lock), keeping every row.
// False and *error set, changing nothing, when any step fails.
bool UpgradeDemoSchema(QSqlDatabase& db, QString* error);
