// What a refused statement reports besides its text: the driver's code, the
// SQLSTATE and whether the connection is gone.
#include "tests/data/DbTestSupport.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/RowCursor.h"

namespace {

// Provokes errors on real databases and checks what EDatabaseError tells about them: codes,
// primary message, and whether the statement was refused, the database busy or the connection
// lost. Refused runs a statement and hands the caught error back as a value, so that a test can
// look at it in plain sequence. The Refusals table drives one test on both backends, and a trigger
// with a known message drives another, through a command and through TRowCursor. The last two
// tests need the PostgreSQL server, one for a session that is ended and one for the way through
// ODBC.
EDatabaseError Refused(TADOConnection& connection, const std::string& sql, const TParamValues& params = {})
{
    try {
        Exec(connection, sql, params);
    } catch (const EDatabaseError& e) {
        return e;
    }
    // ADD_FAILURE lets the function go on and return a value, which FAIL would not compile with
    // here. The caller's checks then run on an empty error.
    ADD_FAILURE() << "not refused: " << sql;
    return EDatabaseError("");
}

// One statement that both backends must refuse, with the code expected from each. The codes are
// texts because NativeCode and SqlState are compared as texts.
struct TRefusal {
    const char* Name;
    const char* Setup;     // run first, "" for none; %t is the table
    const char* Statement; // with :v bound to 1 when it has it
    const char* SqliteCode;
    const char* PostgresState;
};

std::string WithTable(std::string sql, const std::string& table)
{
    // Each search starts again from the front, so a table name that contained "%t" itself would
    // never let the loop end.
    for (size_t at = sql.find("%t"); at != std::string::npos; at = sql.find("%t"))
        sql.replace(at, 2, table);
    return sql;
}

// In the Unique case the setup stores 1 and :v is bound to 1, so the insert is a duplicate. Unique
// and NotNull expect different SQLite codes, 2067 and 1299, so the code must be the extended one,
// not the constraint code they share.
const TRefusal Refusals[] = {
    {"NoSuchTable", "", "SELECT * FROM no_such_table_x", "1", "42P01"},
    {"NoSuchColumn", "CREATE TABLE %t (id INTEGER)", "SELECT no_such_column_x FROM %t", "1", "42703"},
    {"Unique", "CREATE TABLE %t (id INTEGER UNIQUE); INSERT INTO %t VALUES (1)", "INSERT INTO %t VALUES (:v)",
     "2067", "23505"},
    {"NotNull", "CREATE TABLE %t (id INTEGER NOT NULL)", "INSERT INTO %t VALUES (NULL)", "1299", "23502"},
    {"Syntax", "", "SELEKT 1", "1", "42601"},
};

} // namespace

class DriverCodes : public TDbTest {};

TEST_P(DriverCodes, RefusalsCarryTheDriversCode)
{
    auto connection = NewConnection();
    for (const TRefusal& refusal : Refusals) {
        SCOPED_TRACE(refusal.Name);
        // The tables stay until TearDown, so each round needs a name of its own.
        const std::string table = Table("refused");
        std::string setup = WithTable(refusal.Setup, table);
        // Runs the setup one statement at a time, split at "; ": the Unique case gives a CREATE
        // and then an INSERT. The last piece has no separator and ends the loop, and an empty
        // setup never enters it. No statement in Setup may hold "; " inside a literal.
        for (size_t from = 0; !setup.empty();) {
            size_t end = setup.find("; ", from);
            Exec(*connection, setup.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos)
                break;
            from = end + 2;
        }
        const std::string statement = WithTable(refusal.Statement, table);
        TParamValues params;
        if (statement.find(":v") != std::string::npos)
            params.push_back({"v", 1});
        EDatabaseError e = Refused(*connection, statement, params);
        EXPECT_FALSE(e.Message().empty());
        EXPECT_FALSE(e.ConnectionLost());
        EXPECT_FALSE(e.Busy());
        if (Backend() == TBackend::SQLite) {
            EXPECT_EQ(e.NativeCode(), refusal.SqliteCode);
            EXPECT_EQ(e.SqlState(), "");
            // SQLite tells a missing table or column only by its generic error.
            EXPECT_EQ(e.UnknownTable(), std::string(refusal.SqliteCode) == "1");
            // With code "1" both flags are true, for the Syntax case as well, so on SQLite neither
            // flag proves which name is missing. The std::string is needed because == on two char
            // pointers compares addresses.
            EXPECT_EQ(e.UnknownColumn(), std::string(refusal.SqliteCode) == "1");
        } else {
            EXPECT_EQ(e.NativeCode(), refusal.PostgresState);
            EXPECT_EQ(e.SqlState(), refusal.PostgresState);
            // Here the state separates the cases: 42P01 sets only UnknownTable, 42703 only
            // UnknownColumn, and the other three set neither.
            EXPECT_EQ(e.UnknownTable(), std::string(refusal.PostgresState) == "42P01");
            EXPECT_EQ(e.UnknownColumn(), std::string(refusal.PostgresState) == "42703");
        }
        // The next round uses the same connection, so a refusal must leave it open.
        EXPECT_TRUE(connection->Connected());
    }
}

// A trigger's own words come through without the layer's or the driver's
// prefixes, through a command and through the row cursor alike.
TEST_P(DriverCodes, ARefusalCarriesTheDatabasesPrimaryMessage)
{
    auto connection = NewConnection();
    const std::string table = Table("guarded");
    // The words hold a colon of their own, so cutting the message at its last ": " would lose
    // "refused by audit". They are pasted into SQL literals below and must have no single quote,
    // nor a %, which RAISE EXCEPTION reads as a placeholder.
    const std::string words = "refused by audit: 年度已结账";
    Exec(*connection, "CREATE TABLE " + table + " (id INTEGER)");
    if (Backend() == TBackend::SQLite) {
        Exec(*connection, "CREATE TRIGGER " + table + "_guard BEFORE INSERT ON " + table +
                              " BEGIN SELECT RAISE(ABORT, '" + words + "'); END");
    } else {
        // DETAIL adds a second line to the server's error, which PrimaryMessage must leave out.
        Exec(*connection, "CREATE FUNCTION " + table + "_guard() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION '" + words + "' USING DETAIL = 'a second line'; END $$");
        Exec(*connection, "CREATE TRIGGER " + table + "_guard BEFORE INSERT ON " + table +
                              " FOR EACH ROW EXECUTE FUNCTION " + table + "_guard()");
    }
    const std::string insert = "INSERT INTO " + table + " (id) VALUES (1)";
    EDatabaseError command = Refused(*connection, insert);
    EXPECT_EQ(command.PrimaryMessage(), words) << command.Message();
    EXPECT_TRUE(command.Refused()) << command.Message();
    try {
        // The refusal may come from the constructor or from Next, so both stand inside the try.
        TRowCursor cursor(connection.get(), insert, {});
        cursor.Next();
        ADD_FAILURE() << "not refused through the row cursor";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.PrimaryMessage(), words) << e.Message();
        // The full message keeps what the layer adds.
        EXPECT_NE(e.Message(), words);
        EXPECT_NE(e.Message().find(words), std::string::npos) << e.Message();
        EXPECT_TRUE(e.Refused());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DriverCodes, DB_BACKENDS);

// The server ends the session (as on an administrator's shutdown).
TEST(DatabaseErrorsPostgres, TerminatedSessionIsALostConnection)
{
    REQUIRE_POSTGRES();
    TADOConnection victim(nullptr), admin(nullptr);
    victim.SetConnectionString(PostgresConnectionString());
    admin.SetConnectionString(PostgresConnectionString());
    TADOQuery pid(nullptr);
    pid.SetConnection(&victim);
    // Asked on the victim's own connection, since the function returns the process of the session
    // that calls it.
    pid.SQL().SetText("SELECT pg_backend_pid() AS pid");
    pid.Open();
    // The second argument makes the server wait up to 5000 ms for the process to end. Without it
    // the victim's next statement could still find its session alive.
    Exec(admin, "SELECT pg_terminate_backend(CAST(:pid AS INTEGER), 5000)", {{"pid", pid.FieldByName("pid")->Value()}});
    EDatabaseError e = Refused(victim, "SELECT 1");
    EXPECT_TRUE(e.ConnectionLost()) << e.Message();
    EXPECT_EQ(e.SqlState(), "57P01") << e.Message();
    EXPECT_FALSE(e.Message().empty());
}

TEST(DatabaseErrorsOdbc, SqlStateComesFromTheDiagnostics)
{
    REQUIRE_POSTGRES();
    TConnectionProperties written = TConnectionProperties::Parse(PostgresConnectionString());
    TADOConnection odbc(nullptr);
    // The quotes keep a semicolon in the password from ending the value.
    odbc.SetConnectionString("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=" + written.Value("Data Source") +
                             ";Port=" + written.Value("Port") + ";Initial Catalog=" +
                             written.Value("Initial Catalog") + ";User ID=" + written.Value("User ID") +
                             ";Password=\"" + written.Value("Password") + "\"");
    // A failure to connect would also come back from Refused; the check for 42P01 tells it from
    // the missing table.
    EDatabaseError e = Refused(odbc, "SELECT * FROM no_such_table_x");
    EXPECT_EQ(e.SqlState(), "42P01") << e.Message();
    EXPECT_FALSE(e.ConnectionLost());
}
