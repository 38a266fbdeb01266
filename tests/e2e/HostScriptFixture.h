#pragma once
// budget-host as a separate program replaying a script on a SQLite demo
// database of the test's own (40 units, 600 budget rows).

#include "tests/e2e/HostProcess.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

class THostScriptTest : public testing::Test {
protected:
    void SetUp() override;

    QString DbPath() const { return FDir.filePath(QStringLiteral("budget.db")); }
    QString PathOf(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }
    // The database's connection string as the host takes it.
    QString DbString() const { return QStringLiteral("Provider=SQLite;Data Source=") + DbPath(); }

    // Runs a statement on the database; fails the test when it fails.
    void Sql(const QString& statement);
    // The status of a budget row.
    std::string Status(const std::string& budgid);
    // How many budget rows have this status.
    int CountWithStatus(const std::string& status);

    // Runs the host on the database with the script, in an environment
    // without XDG_RUNTIME_DIR and with a temporary folder of its own; the
    // database is passed with --db unless arguments hold --settings or --db.
    // A wrapper (a program and its arguments) starts the host when given.
    THostRun Run(const std::string& script, QStringList arguments = {}, QStringList wrapper = {});

    // The steps that list the detail rows of every unit.
    static const char* const DetailList;
    // The budgid of every data row that list shows, in order; arguments as for Run.
    std::vector<std::string> ShownBudgids(const QStringList& arguments = {});

    QTemporaryDir FDir;
};

// Field `column` of TSV line `line` (0: the column names).
std::string TsvField(const std::string& text, int line, int column);
