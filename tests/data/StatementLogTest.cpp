// Log lines of swallowed statement errors: their form, and what the "Def"
// shortcuts and the query thread write on the real databases.
#include "tests/data/DbTestSupport.h"
#include "tests/support/LogCapture.h"

#include "data/untDataBase.h"
#include "data/untQueryThread.h"
#include "plugin/PlugInState.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Providers.h"
#include "platform/db/StatementLog.h"

#include <QCoreApplication>

#include <chrono>

namespace {

// Error is an exception_ptr so that one table can hold exceptions of different classes, and even a
// thrown int. Line is the complete expected text, and Name becomes the test's suffix.
struct TLineCase {
    const char* Name;
    std::exception_ptr Error;
    TParamValues Params;
    const char* Line;
};

// Sets the date and leaves the time fields at their defaults; such a value is logged as
// '2025-03-01', without a time.
TDateTimeValue Day(int year, int month, int day)
{
    TDateTimeValue value;
    value.Year = year;
    value.Month = month;
    value.Day = day;
    return value;
}

// Parts that have nothing to say are left out: an empty driver code leaves just the SQLSTATE, an
// error without either has no brackets, and no parameters means no values section. Values keep
// their given order, a quote inside text is doubled (it's becomes 'it''s'), and a null and an
// unset Variant both print as NULL.
const TLineCase LineCases[] = {
    {"DriverCodes", std::make_exception_ptr(EDatabaseError("duplicate key", {"23505", "23505", false, false})),
     {{"id", 7}}, "Who: EDatabaseError: duplicate key [code 23505, SQLSTATE 23505] | SQL: S | values: :id=7"},
    {"ConnectionLost", std::make_exception_ptr(EDatabaseError("server closed", {"", "08006", true, false})), {},
     "Who: EDatabaseError: server closed [SQLSTATE 08006, connection lost] | SQL: S"},
    {"LayerError", std::make_exception_ptr(EDatabaseError("no value for parameter :a")), {},
     "Who: EDatabaseError: no value for parameter :a | SQL: S"},
    {"Values",
     std::make_exception_ptr(EConvertError("bad")),
     {{"t", "it's"}, {"n", Variant::Null()}, {"e", Variant()}, {"d", 2.5}, {"b", true}, {"day", Day(2025, 3, 1)}},
     "Who: EConvertError: bad | SQL: S | values: :t='it''s', :n=NULL, :e=NULL, :d=2.5, :b=True, :day='2025-03-01'"},
    {"NotAnException", std::make_exception_ptr(3), {}, "Who: unknown error | SQL: S"},
};

class StatementLine : public testing::TestWithParam<TLineCase> {};

TEST_P(StatementLine, NamesErrorCodesStatementAndValues)
{
    // The line is built from its arguments alone, so these cases need no database.
    EXPECT_EQ(StatementErrorLine("Who", "S", GetParam().Params, GetParam().Error), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementLine, testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Work queued for this thread runs only while its events are processed, so a plain wait on a flag
// could block its own wake-up. Ten seconds is the limit for a condition that does not come true.
// It is evaluated once more at the end, so a change made in the last round still counts.
bool PumpUntil(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

} // namespace

class StatementLog : public TDefDbTest {
protected:
    void SetUp() override
    {
        TDefDbTest::SetUp();
        // SQLite needs no password, so one is added to give the password test something to look
        // for on both backends. The assignment runs from right to left: the fixture's string grows
        // first, then the manager gets the same text.
        if (!IsSkipped() && !HasFatalFailure() && Backend() == TBackend::SQLite)
            Manager->ConnectionString = ConnectionString += ";Password=Sq1ite-unused-secret";
    }
};

// Each statement that a shortcut turns into false is one error line with the
// database's own text and code, the statement and its values; what succeeds
// is not logged.
TEST_P(StatementLog, DefShortcutsLogWhatTheySwallow)
{
    const std::string t = Table("keys");
    // Done before the capture starts, so that creating the table cannot add to the counted
    // records.
    ExecSql(DefConnection(), "CREATE TABLE " + t + " (id INTEGER PRIMARY KEY, name VARCHAR(20))", {});
    TLogCapture capture;
    const std::string insert = "INSERT INTO " + t + " (id, name) VALUES (:id, :name)";
    // The row that succeeds comes first: it gives the next insert a key to collide with and must
    // not appear among the records.
    ASSERT_TRUE(ExecDefSql(insert, {{"id", 1}, {"name", "first"}}));
    EXPECT_FALSE(ExecDefSql(insert, {{"id", 1}, {"name", "again"}}));
    IPtr<IARQuery> query;
    EXPECT_FALSE(OpenDefSql("SELECT * FROM no_such_table WHERE id = :id", {{"id", 2}}, query));
    // Without PubVariables there is no database manager to ask. That error too must become false
    // and a log line, not an exception in the caller.
    PubVariables = nullptr;
    EXPECT_FALSE(ExecDefSql("SELECT 1", {}));

    const std::vector<TLogRecord> records = capture.Records();
    // Three failures, three records. Fatal because the checks below index into them.
    ASSERT_EQ(records.size(), 3u);
    for (const TLogRecord& record : records)
        EXPECT_EQ(record.Level, TLogLevel::Error);
    // SQLite reports a code of its own and no SQLSTATE, so its bracket has one part; PostgreSQL
    // gives its SQLSTATE as the code too.
    const std::string code = Backend() == TBackend::SQLite ? "[code 1555]" : "[code 23505, SQLSTATE 23505]";
    const std::string duplicate = records[0].Message;
    // rfind with position 0 tests for a prefix. The database's own wording after it differs by
    // backend, so start and end are checked separately.
    EXPECT_EQ(duplicate.rfind("ExecDefSql: EDatabaseError: ", 0), 0u) << duplicate;
    EXPECT_NE(duplicate.find(code + " | SQL: " + insert + " | values: :id=1, :name='again'"), std::string::npos)
        << duplicate;
    EXPECT_EQ(records[1].Message.rfind("OpenDefSql: EDatabaseError: ", 0), 0u) << records[1].Message;
    EXPECT_NE(records[1].Message.find("no_such_table"), std::string::npos);
    EXPECT_NE(records[1].Message.find("| SQL: SELECT * FROM no_such_table WHERE id = :id | values: :id=2"),
              std::string::npos);
    // This error comes from the program and not from a database, so the whole line can be
    // compared. The statement had no parameters, hence no values section.
    EXPECT_EQ(records[2].Message, "ExecDefSql: TExceptDbManager: " + std::string(SNoDbManager) + " | SQL: SELECT 1");
}

// The connection's password is hidden wherever it would reach the log, even as a bound value.
TEST_P(StatementLog, PasswordNeverReachesTheLog)
{
    // Read from the connection string in use, so the test follows whatever password the backend is
    // configured with.
    const std::string password = WrittenCredentials(TConnectionProperties::Parse(ConnectionString)).Password;
    // An empty password would be found in any message, and the search below would mean nothing.
    ASSERT_FALSE(password.empty());
    // Connecting before the capture leaves the failed statement as the one thing to be logged.
    DefConnection()->Open();
    TLogCapture capture;
    EXPECT_FALSE(ExecDefSql("SELECT * FROM no_such_table WHERE a = :a", {{"a", password}}));
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find(password), std::string::npos) << messages[0];
    // Stars in place of the value show that it was masked, not that the list of values was left
    // out.
    EXPECT_NE(messages[0].find(":a='***'"), std::string::npos) << messages[0];
}

// A query thread whose open fails ends without a hand-over and logs the statement.
TEST_P(StatementLog, FailedThreadOpenIsLogged)
{
    TLogCapture capture;
    TADOQuery* query = Create<TADOQuery>(nullptr);
    query->SetConnection(DefConnection());
    query->SQL().SetText("SELECT id FROM no_such_table WHERE id = :id");
    query->SetParamValues({{"id", 5}});
    // The thread is created suspended and started by Resume, so both handlers are in place before
    // it can finish.
    auto* thread = Create<TQueryThread>(true, query);
    bool terminated = false;
    bool handedOver = false;
    thread->OnTerminate = [&](TObject*) { terminated = true; };
    thread->OnQueryDone = [&](TQueryThread*, TADOQuery* dataSet) {
        // A data set that is handed over belongs to the receiver, so the handler frees it even
        // though this test expects no call.
        handedOver = true;
        TObject::Free(dataSet);
    };
    thread->Resume();
    // OnTerminate is waited for by pumping events, and handedOver is read after that, so a
    // hand-over that came before the end would have been seen.
    ASSERT_TRUE(PumpUntil([&] { return terminated; }));
    TThread::WaitForAllThreads(); // the worker's own connection is gone before the database file goes
    EXPECT_FALSE(handedOver);
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("TQueryThread: EDatabaseError: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("| SQL: SELECT id FROM no_such_table WHERE id = :id | values: :id=5"),
              std::string::npos)
        << messages[0];
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementLog, DB_BACKENDS);
