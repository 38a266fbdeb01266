// Queries and commands on a real SQLite file and the PostgreSQL server.
#include "tests/data/DbTestSupport.h"

#include "platform/db/ConnectionString.h"
#include "platform/ui/Application.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <thread>

namespace {

// Sets the date parts alone; the time parts keep the defaults of TDateTimeValue.
Variant Date(int y, int m, int d)
{
    TDateTimeValue value;
    value.Year = y;
    value.Month = m;
    value.Day = d;
    return Variant(value);
}

// Returns a query that is already open and owned by the caller. If Open throws, the smart pointer
// frees the query on the way out. The query is given the connection's address, so the connection
// has to outlive it.
std::unique_ptr<TADOQuery, TFree> OpenQuery(TADOConnection& connection, const std::string& sql,
                                            const TParamValues& params = {})
{
    std::unique_ptr<TADOQuery, TFree> query(Create<TADOQuery>(nullptr));
    query->SetConnection(&connection);
    query->SQL().SetText(sql);
    query->SetParamValues(params);
    query->Open();
    return query;
}

} // namespace

class AdoQuery : public TDbTest {};

TEST_P(AdoQuery, ValuesKeepTheirTypes)
{
    auto connection = NewConnection();
    std::string t = Table("kinds");
    Exec(*connection, "CREATE TABLE " + t +
                          " (id INTEGER, big BIGINT, amount NUMERIC(12,2), ratio DOUBLE PRECISION,"
                          " name VARCHAR(40), day DATE, note VARCHAR(10))");
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. If the value went
    // through a double on its way in or out, it would come back as 9007199254740992. The name is
    // not ASCII, so it also checks the text encoding both ways.
    Exec(*connection, "INSERT INTO " + t + " VALUES (:id, :big, :amount, :ratio, :name, :day, :note)",
         {{"id", 7}, {"big", int64_t(9007199254740993)}, {"amount", 1234.56}, {"ratio", 0.25},
          {"name", "预算指标"}, {"day", Date(2024, 3, 1)}, {"note", Variant::Null()}});

    auto query = OpenQuery(*connection, "SELECT id, big, amount, ratio, name, day, note FROM " + t);
    ASSERT_EQ(query->RecordCount(), 1);
    // The values come back in the order of the names in the list, so the indexes below follow this
    // string.
    auto values = query->GetFieldValues("id;big;amount;ratio;name;day;note");
    EXPECT_EQ(values[0], Variant(7));
    EXPECT_EQ(values[1], Variant(int64_t(9007199254740993)));
    // NUMERIC arrives as a double. The text is compared as well, to show that the two decimals
    // survive.
    EXPECT_EQ(values[2].GetKind(), Variant::Kind::Double);
    EXPECT_EQ(values[2].ToString(), "1234.56");
    EXPECT_EQ(values[3], Variant(0.25));
    EXPECT_EQ(values[4], Variant("预算指标"));
    EXPECT_EQ(values[5].ToString(), "2024-03-01");
    // SQLite has no date type of its own, so the two backends are held to the same text but only
    // PostgreSQL to a date value.
    if (Backend() == TBackend::PostgreSQL) {
        EXPECT_EQ(values[5], Date(2024, 3, 1));
    }
    EXPECT_TRUE(values[6].IsNull());
}

TEST_P(AdoQuery, CursorFieldsAndFieldLists)
{
    auto connection = NewConnection();
    std::string t = Table("rows");
    Exec(*connection, "CREATE TABLE " + t + " (id INTEGER, Name VARCHAR(20))");
    for (int i = 1; i <= 3; ++i)
        Exec(*connection, "INSERT INTO " + t + " VALUES (:id, :name)", {{"id", i}, {"name", "n" + std::to_string(i)}});

    auto query = OpenQuery(*connection, "SELECT id, Name FROM " + t + " ORDER BY id");
    EXPECT_TRUE(query->Active());
    EXPECT_FALSE(query->IsEmpty());
    EXPECT_EQ(query->RecordCount(), 3);
    ASSERT_EQ(query->Fields().Count(), 2);
    // Compares pointers: access by index and by name must give the same field object, and the name
    // is found whatever its letter case.
    EXPECT_EQ(query->Fields().Fields(1), query->FieldByName("NAME"));
    std::vector<std::string> seen;
    for (query->First(); !query->Eof(); query->Next()) {
        // Spaces around a name and its letter case do not matter. The list turns the column order
        // round, so values[0] is the name and values[1] the id.
        auto values = query->GetFieldValues(" name ; ID");
        EXPECT_EQ(values[1].AsInteger(), query->Fields().Fields(0)->Value().AsInteger());
        seen.push_back(values[0].ToString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"n1", "n2", "n3"}));
    EXPECT_TRUE(query->FieldByName("id")->IsNull()); // past the end
    try {
        // An unknown name anywhere in the list must throw and be named in the message. FAIL is
        // reached only when nothing was thrown.
        query->GetFieldValues("id;budget");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("'budget'"), std::string::npos) << e.Message();
    }
    // The query has two fields, so 2 is the first index out of range.
    EXPECT_THROW(query->Fields().Fields(2), EListError);
    query->Close();
    EXPECT_FALSE(query->Active());
    EXPECT_TRUE(query->IsEmpty());

    // A query without rows is open and at its end straight away. Reading a field then gives Null
    // and does not throw.
    auto empty = OpenQuery(*connection, "SELECT id FROM " + t + " WHERE id > :n", {{"n", 10}});
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->GetFieldValues("id")[0].IsNull());
}

TEST_P(AdoQuery, EveryPlaceholderNeedsAValue)
{
    auto connection = NewConnection();
    // Names ignore letter case, repeat, and unused values are ignored; a quoted :x is text.
    auto query = OpenQuery(*connection, "SELECT CAST(:A AS INTEGER) + CAST(:a AS INTEGER) AS twice, ':x' AS quoted", {{"a", 21}, {"unused", 1}});
    // One value, a = 21, fills both :A and :a, hence 42.
    EXPECT_EQ(query->FieldByName("twice")->Value().AsInteger(), 42);
    EXPECT_EQ(query->FieldByName("quoted")->AsString(), ":x");
    try {
        OpenQuery(*connection, "SELECT :a, :b", {{"a", 1}});
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(":b"), std::string::npos) << e.Message();
    }
}

TEST_P(AdoQuery, CommandDiscardsRowsAndReportsErrors)
{
    auto connection = NewConnection();
    EXPECT_FALSE(connection->Connected());
    Exec(*connection, "SELECT 1"); // a closed connection opens on first use
    EXPECT_TRUE(connection->Connected());
    EXPECT_THROW(Exec(*connection, "SELECT * FROM no_such_table"), EDatabaseError);
    // A command that was never given a connection must throw the same exception type as a refused
    // statement.
    TADOCommand unconnected(nullptr);
    unconnected.CommandText = "SELECT 1";
    EXPECT_THROW(unconnected.Execute(), EDatabaseError);
}

TEST_P(AdoQuery, LoginPromptAsksAndACancelIsAnError)
{
    // Declared before the connection, which keeps a pointer to it, so that it is destroyed after
    // the connection.
    TRecordingPresenter presenter;
    auto connection = NewConnection();
    TConnectionProperties written = TConnectionProperties::Parse(ConnectionString);
    std::string user = written.Value("User ID"), password = written.Value("Password");
    std::string withoutPassword;
    // Rebuilds the connection string without its password, so that the login has to supply it.
    // Each value is put in quotes, because a semicolon inside a value would otherwise end it
    // early.
    for (const auto& item : written.Items())
        if (!SameTextAscii(item.Key, "Password"))
            withoutPassword += item.Key + "='" + item.Value + "';";
    connection->SetConnectionString(withoutPassword);
    connection->LoginPrompt = true;
    connection->LoginPresenter = &presenter;

    try {
        connection->Open(); // no scripted answer: cancelled
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Login cancelled"), std::string::npos);
    }
    EXPECT_FALSE(connection->Connected());

    // SQLite checks no password, so a wrong one can be tried on the server only. The server's
    // refusal is passed on as an exception, and its text must not contain the password that was
    // tried.
    if (Backend() == TBackend::PostgreSQL) {
        presenter.Logins.push_back({user, "wrong-" + password});
        try {
            connection->Open();
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().find("wrong-"), std::string::npos) << e.Message();
        }
    }
    // The cancelled and the refused login left the connection closed, so Exec opens it again and
    // asks for this answer.
    presenter.Logins.push_back({user, password});
    Exec(*connection, "SELECT 1");
    EXPECT_TRUE(connection->Connected());
}

// Qt reports a connection used by a thread that did not open it as a warning.
namespace {
// Atomic because Qt calls the message handler on whichever thread raises the message.
std::atomic<int> ForeignThreadWarnings{0};
// Qt takes a plain function pointer here, which cannot capture anything, so the count is kept in a
// global. Other messages are dropped while this handler is installed.
void CountForeignUse(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.contains("does not belong to the calling thread") || message.contains("still in use"))
        ++ForeignThreadWarnings;
}
} // namespace

TEST_P(AdoQuery, WorkerThreadRunsOnItsOwnClone)
{
    auto connection = NewConnection();
    std::string t = Table("shared");
    Exec(*connection, "CREATE TABLE " + t + " (id INTEGER)");
    Exec(*connection, "INSERT INTO " + t + " VALUES (1)");
    // Taken after the first Exec, so the main thread's own connection is already in the count and
    // only a clone left behind could raise it.
    const int namesBefore = static_cast<int>(QSqlDatabase::connectionNames().size());

    // The counter outlives a test, and this test runs once for each backend.
    ForeignThreadWarnings = 0;
    QtMessageHandler previous = qInstallMessageHandler(CountForeignUse);
    // Stays -1 if the worker fails before its first result, which cannot be taken for a row count.
    int seen = -1;
    std::string error;
    // An exception that left the thread function would end the whole program. Its text is carried
    // out in a variable and checked on the main thread.
    std::thread worker([&] {
        try {
            // The first query sees 1 row. After the insert the second sees 2, so seen ends as 3.
            seen = static_cast<int>(OpenQuery(*connection, "SELECT id FROM " + t)->RecordCount());
            Exec(*connection, "INSERT INTO " + t + " VALUES (2)");
            seen += static_cast<int>(OpenQuery(*connection, "SELECT id FROM " + t)->RecordCount());
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    // The join must come before seen and error are read, since nothing else orders the two
    // threads. It also comes before the old handler is put back, so warnings raised while the
    // thread ends are counted too.
    worker.join();
    qInstallMessageHandler(previous);

    EXPECT_EQ(error, "");
    EXPECT_EQ(seen, 1 + 2);
    EXPECT_EQ(OpenQuery(*connection, "SELECT id FROM " + t)->RecordCount(), 2); // committed by the clone
    EXPECT_EQ(ForeignThreadWarnings.load(), 0);
    EXPECT_EQ(static_cast<int>(QSqlDatabase::connectionNames().size()), namesBefore); // clone gone

    // A closed connection does not open on a foreign thread.
    auto closed = NewConnection();
    // The error text is still empty if the worker above succeeded. If this thread raised no error,
    // it would stay empty and the search for "closed" would fail.
    std::thread foreign([&] {
        try {
            Exec(*closed, "SELECT 1");
        } catch (const EDatabaseError& e) {
            error = e.Message();
        }
    });
    foreign.join();
    EXPECT_NE(error.find("closed"), std::string::npos) << error;
    EXPECT_FALSE(closed->Connected());
}

INSTANTIATE_TEST_SUITE_P(Backends, AdoQuery, DB_BACKENDS);
