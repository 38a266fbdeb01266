// The ODBC path: MSDASQL strings through QODBC and unixODBC to real databases
// (Debian's SQLite3 and PostgreSQL Unicode drivers).
#include "tests/data/DbTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

int CountRows(TADOConnection& connection, const std::string& table)
{
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL().SetText("SELECT COUNT(*) AS n FROM " + table + " WHERE name = :name");
    query.SetParamValues({{"name", "预算 'x'"}});
    query.Open();
    return static_cast<int>(query.FieldByName("N")->Value().AsInteger());
}

// Writes and counts a row through the connection; the table is made through
// a direct connection so that the data is shown to be the same database.
void ProveRoundTrip(TADOConnection& direct, TADOConnection& odbc, const std::string& table)
{
    Exec(direct, "CREATE TABLE " + table + " (name VARCHAR(20))");
    Exec(odbc, "INSERT INTO " + table + " VALUES (:name)", {{"name", "预算 'x'"}});
    EXPECT_TRUE(odbc.Connected());
    EXPECT_EQ(CountRows(direct, table), 1);
    EXPECT_EQ(CountRows(odbc, table), 1);
}

} // namespace

class Odbc : public TDbTest {};

TEST_P(Odbc, DriverStringReachesTheDatabase)
{
    auto direct = NewConnection();
    TADOConnection odbc(nullptr);
    odbc.SetConnectionString(OdbcConnectionString(Backend(), ConnectionString));
    ProveRoundTrip(*direct, odbc, Table("odbc"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Odbc, DB_BACKENDS);

class OdbcDsn : public TDbTest {};

TEST_P(OdbcDsn, DataSourceNameReachesTheDatabase)
{
    // A user data source in a file of our own. The driver manager keeps what it
    // read for the process, so file and database stay the same for the process.
    const std::string stem = (std::filesystem::temp_directory_path() / ("budget-dsn-" + std::to_string(getpid()))).string();
    std::ofstream(stem + ".ini") << "[BudgetTest]\nDriver=SQLite3\nDatabase=" << stem << ".db\n";
    std::filesystem::remove(stem + ".db");
    std::ofstream(stem + ".db"); // an empty file is an empty database
    setenv("ODBCINI", (stem + ".ini").c_str(), 1);
    TADOConnection direct(nullptr), odbc(nullptr);
    direct.SetConnectionString("Provider=SQLite;Data Source=" + stem + ".db");
    odbc.SetConnectionString("Provider=MSDASQL.1;Data Source=BudgetTest");
    ProveRoundTrip(direct, odbc, Table("dsn"));
    odbc.Close();
    direct.Close();
    std::filesystem::remove(stem + ".db");
    std::filesystem::remove(stem + ".ini");
}

INSTANTIATE_TEST_SUITE_P(Backends, OdbcDsn, testing::Values(TBackend::SQLite), BackendName);
