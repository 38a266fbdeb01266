#pragma once
// The demo schema: units (pubdept), budget rows (BusiBudget) with their audit
// trail (BusiBudgetLog), the code tables and the view vwBudget, for SQLite and PostgreSQL. The same unquoted names
// work on both (PostgreSQL folds them to lower case).

#include <QString>
#include <QStringList>

enum class DemoDialect { SQLite, PostgreSQL };

// The dialect of a Qt driver name ("QSQLITE", "QPSQL"); false for any other.
bool DemoDialectOfDriver(const QString& driverName, DemoDialect* dialect);

// CREATE TABLE statements of every table, to run before the data is loaded.
QStringList DemoTableStatements(DemoDialect dialect);

// The CREATE TABLE of the audit table under that name, its budgid of that type.
QString BudgetLogTableStatement(DemoDialect dialect, const QString& table, const QString& budgIdType);
// A statement of this schema with its placeholders ($AMOUNT, $PREFIX, ...) filled in.
QString DemoSchemaText(const QString& text, DemoDialect dialect);

// The names of every table, in the order DemoTableStatements creates them.
QStringList DemoTableNames();

// Indexes and the view, to run after the data is loaded.
QStringList DemoIndexStatements(DemoDialect dialect);

// The columns of BusiBudget in the order the generator writes them.
QStringList BudgetColumns();
// The columns of pubdept in the order the generator writes them.
QStringList UnitColumns();
