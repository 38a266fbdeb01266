#pragma once
// The databases of the data tests: a fresh SQLite file in a temporary folder,
// and the PostgreSQL server that scripts/test starts (BUDGET_TEST_PG). Without
// that server the PostgreSQL cases skip, or fail when CI is set.

#include "data/untDbManager.h"
#include "plugin/HostContext.h"
#include "platform/db/ADO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

enum class TBackend { SQLite, PostgreSQL };

std::string BackendName(const testing::TestParamInfo<TBackend>& info);

class TDbTest : public testing::TestWithParam<TBackend> {
protected:
    void SetUp() override;
    void TearDown() override; // drops the tables made by Table()

    TBackend Backend() const { return GetParam(); }
    // A table name unique to this test process; dropped at the end.
    std::string Table(const std::string& stem);
    // A new closed connection on the test database; the test owns it.
    std::unique_ptr<TADOConnection, TFree> NewConnection() const;
    std::string ConnectionString;
    std::filesystem::path Dir;

private:
    std::vector<std::string> FTables;
};

// A test database as the host's "Def": a database manager on it, reached
// through the public variables.
class TDefDbTest : public TDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TDbManager, TFree> Manager;
    TPubVariables Host{};
};

// Runs a statement on a connection.
void Exec(TADOConnection& connection, const std::string& sql, const TParamValues& params = {});

// An MSDASQL string that reaches the same database as connectionString
// (SQLite or PostgreSQL) through unixODBC and Debian's drivers.
std::string OdbcConnectionString(TBackend backend, const std::string& connectionString);

// The connection string of the PostgreSQL server, "" when there is none.
std::string PostgresConnectionString();
// In a test body or SetUp: skip without a PostgreSQL server, or fail under CI.
#define REQUIRE_POSTGRES()                                                                  \
    do {                                                                                    \
        if (PostgresConnectionString().empty()) {                                           \
            if (std::getenv("CI"))                                                          \
                FAIL() << "BUDGET_TEST_PG is not set: the PostgreSQL test server is missing"; \
            GTEST_SKIP() << "no PostgreSQL test server (BUDGET_TEST_PG)";                  \
        }                                                                                   \
    } while (0)

#define DB_BACKENDS testing::Values(TBackend::SQLite, TBackend::PostgreSQL), BackendName
