/*
 * Gives each data test a database of its own and removes what the test left behind. The base SetUp
 * chooses the connection string: the server's for PostgreSQL, or that of a new empty file in a
 * per-test folder for SQLite. Table() records the names it hands out, and TearDown drops them
 * through a connection of its own, so a table named any other way stays on the server. The derived
 * fixture runs the base SetUp first, then puts a manager on the same string behind PubVariables.
 */
#include "tests/data/DbTestSupport.h"

#include "platform/db/ConnectionString.h"
#include "plugin/PlugInState.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>
#include <fstream>

std::string BackendName(const testing::TestParamInfo<TBackend>& info)
{
    return info.param == TBackend::SQLite ? "SQLite" : "PostgreSQL";
}

std::string PostgresConnectionString()
{
    const char* text = std::getenv("BUDGET_TEST_PG");
    return text ? text : "";
}

std::string OdbcConnectionString(TBackend backend, const std::string& connectionString)
{
    TConnectionProperties written = TConnectionProperties::Parse(connectionString);
    if (backend == TBackend::SQLite)
        return "Provider=MSDASQL;Driver={SQLite3};Database=" + written.Value("Data Source");
    return "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=" + written.Value("Data Source") +
           ";Port=" + written.Value("Port") + ";Initial Catalog=" + written.Value("Initial Catalog") +
           ";User ID=" + written.Value("User ID") + ";Password=\"" + written.Value("Password") + "\"";
}

void Exec(TADOConnection& connection, const std::string& sql, const TParamValues& params)
{
    TADOCommand command(nullptr);
    command.SetConnection(&connection);
    command.CommandText = sql;
    command.SetParamValues(params);
    command.Execute();
}

void TDbTest::SetUp()
{
    if (Backend() == TBackend::PostgreSQL) {
        // The macro returns from SetUp when it skips or fails, so ConnectionString is still empty
        // then.
        REQUIRE_POSTGRES();
        ConnectionString = PostgresConnectionString();
        return;
    }
    static std::atomic<int> counter{0};
    Dir = std::filesystem::temp_directory_path() /
          ("budget-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could otherwise bring its old
    // tables along.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / "test.db"); // an empty file is an empty database
    ConnectionString = "Provider=SQLite;Data Source=" + (Dir / "test.db").string();
}

void TDbTest::TearDown()
{
    if (Backend() == TBackend::PostgreSQL && !FTables.empty()) {
        auto connection = NewConnection();
        // A name is recorded before the test creates its table, so a test that stops in between
        // leaves a name without a table; hence IF EXISTS.
        for (const auto& table : FTables)
            Exec(*connection, "DROP TABLE IF EXISTS " + table);
    }
    if (!Dir.empty())
        std::filesystem::remove_all(Dir);
}

std::string TDbTest::Table(const std::string& stem)
{
    static std::atomic<int> counter{0};
    std::string name = stem + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    FTables.push_back(name);
    return name;
}

std::unique_ptr<TADOConnection, TFree> TDbTest::NewConnection() const
{
    std::unique_ptr<TADOConnection, TFree> connection(Create<TADOConnection>(nullptr));
    connection->SetConnectionString(ConnectionString);
    return connection;
}

void TDefDbTest::SetUp()
{
    TDbTest::SetUp();
    // A skip or failure in the base SetUp ends only that function, so this one has to check for
    // itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    Manager.reset(Create<TDbManager>(nullptr));
    Manager->ConnectionString = ConnectionString;
    Host.DbManager = Manager.get();
    PubVariables = &Host;
}

void TDefDbTest::TearDown()
{
    // Host is a member of the fixture, so the global pointer must be cleared before the fixture
    // goes.
    PubVariables = nullptr;
    TDbTest::TearDown();
    Manager.reset();
}
