// The streaming cursor on each backend: SQLite and PostgreSQL through their C
// libraries, and both again through ODBC (the Qt path).
#include "tests/data/DbTestSupport.h"

#include "platform/db/RowCursor.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Holds two connections to one database so that a test can run the same cursor checks on both.
// Tables are made and filled through Direct, outside a transaction unless a test begins one, so
// Odbc can read what Direct wrote. The tests loop over Connections() and expect equal values,
// whatever path the rows took.
class RowCursor : public TDbTest {
protected:
    // The direct connection and one through ODBC to the same database.
    void SetUp() override
    {
        TDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function but not from this
        // one, so it has to be asked for here before a connection is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        Direct = NewConnection();
        Odbc.reset(Create<TADOConnection>(nullptr));
        Odbc->SetConnectionString(OdbcConnectionString(Backend(), ConnectionString));
    }
    std::vector<TADOConnection*> Connections() const { return {Direct.get(), Odbc.get()}; }
    static std::string NameOf(TADOConnection* connection)
    {
        // The name goes into SCOPED_TRACE, so a failure inside the loop tells which of the two
        // connections it came from.
        return connection->Provider() == "MSDASQL" ? "through ODBC" : "direct";
    }

    // A table of ids 1..rows, in this order, whose payload is the id as text but row 3's.
    std::string Numbered(int rows, const std::string& third = "3")
    {
        const std::string table = Table("numbered");
        Exec(*Direct, "CREATE TABLE " + table + " (id INTEGER, payload VARCHAR(10))");
        // The recursion starts at 1 and adds 1 while i is below :rows: for 5 it stops after
        // producing 5. Row 3 takes :third as its payload; with fewer than three rows that value
        // goes unused. Both CASE branches are text, so the column has one type.
        Exec(*Direct, "INSERT INTO " + table + " (id, payload) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < :rows) SELECT i, CASE WHEN i = 3 THEN :third "
                      "ELSE CAST(i AS VARCHAR(10)) END FROM n",
             {{"rows", rows}, {"third", third}});
        return table;
    }

    std::unique_ptr<TADOConnection, TFree> Direct, Odbc;
};

TEST_P(RowCursor, ValuesOfEveryKind)
{
    const std::string table = Table("kinds");
    Exec(*Direct, "CREATE TABLE " + table +
                      " (id INTEGER, name VARCHAR(40), amount NUMERIC(18,2), big BIGINT, day DATE)");
    const std::string insert = "INSERT INTO " + table + " VALUES (:id, :name, :amount, :big, :day)";
    Exec(*Direct, insert,
         {{"id", 1}, {"name", "预算指标确认·é"}, {"amount", 0.1}, {"big", int64_t(9007199254740993)},
          {"day", "2024-02-29"}});
    Exec(*Direct, insert,
         {{"id", 2}, {"name", ""}, {"amount", 123456789012.34}, {"big", -5}, {"day", Variant::Null()}});
    Exec(*Direct, insert,
         {{"id", 3}, {"name", Variant::Null()}, {"amount", Variant::Null()}, {"big", Variant::Null()},
          {"day", Variant::Null()}});

    for (const TRowRead read : {TRowRead::Streamed, TRowRead::Whole})
        for (TADOConnection* connection : Connections()) {
            SCOPED_TRACE(NameOf(connection) + (read == TRowRead::Whole ? ", read whole" : ""));
            TRowCursor cursor(connection, "SELECT id, name AS Name, amount, big, day FROM " + table +
                                              " WHERE id >= :low ORDER BY id",
                              {{"low", 1}}, read);
            ASSERT_EQ(cursor.FieldCount(), 5);
            EXPECT_EQ(cursor.FindField("NAME"), 1);
            EXPECT_EQ(cursor.FindField("Day"), 4);
            EXPECT_EQ(cursor.FindField("nothing"), -1);
            double number = 0;

            ASSERT_TRUE(cursor.Next());
            EXPECT_EQ(cursor.Text(0), "1");
            EXPECT_EQ(cursor.Text(1), "预算指标确认·é");
            EXPECT_FALSE(cursor.Number(1, number));
            EXPECT_EQ(cursor.Text(2), "0.1");
            ASSERT_TRUE(cursor.Number(2, number));
            EXPECT_DOUBLE_EQ(number, 0.1);
            EXPECT_EQ(cursor.Text(3), "9007199254740993");
            EXPECT_EQ(cursor.Text(4), "2024-02-29");
            EXPECT_FALSE(cursor.IsNull(4));

            ASSERT_TRUE(cursor.Next());
            EXPECT_FALSE(cursor.IsNull(1));
            EXPECT_EQ(cursor.Text(1), "");
            EXPECT_EQ(cursor.Text(2), "123456789012.34");
            ASSERT_TRUE(cursor.Number(2, number));
            EXPECT_DOUBLE_EQ(number, 123456789012.34);
            EXPECT_EQ(cursor.Text(3), "-5");
            EXPECT_TRUE(cursor.IsNull(4));
            EXPECT_EQ(cursor.Text(4), "");

            ASSERT_TRUE(cursor.Next());
            for (int field = 1; field < 5; ++field) {
                EXPECT_TRUE(cursor.IsNull(field)) << field;
                EXPECT_EQ(cursor.Text(field), "") << field;
                EXPECT_FALSE(cursor.Number(field, number)) << field;
            }
            EXPECT_FALSE(cursor.Next());
            EXPECT_FALSE(cursor.Next());
        }
}

// The views of a row's fields stay as they were while its fields are read
// again (a caller holds a whole row's texts), also for texts made from typed
// values too long to sit in the view's string itself.
TEST_P(RowCursor, AViewOfAFieldStaysValidWhileTheRowIsReadAgain)
{
    const std::string table = Table("held");
    Exec(*Direct, "CREATE TABLE " + table + " (small DOUBLE PRECISION, big BIGINT, name VARCHAR(40), day DATE)");
    Exec(*Direct, "INSERT INTO " + table + " VALUES (:small, :big, :name, :day)",
         {{"small", -1.23456789012346e-15}, {"big", int64_t(9007199254740993)}, {"name", "预算指标确认的单位名称"},
          {"day", "2024-02-29"}});
    for (const TRowRead read : {TRowRead::Streamed, TRowRead::Whole})
        for (TADOConnection* connection : Connections()) {
            SCOPED_TRACE(NameOf(connection) + (read == TRowRead::Whole ? ", read whole" : ""));
            TRowCursor cursor(connection, "SELECT small, big, name, day FROM " + table, {}, read);
            ASSERT_TRUE(cursor.Next());
            std::vector<std::string_view> held;
            std::vector<std::string> texts;
            for (int field = 0; field < 4; ++field) {
                held.push_back(cursor.Text(field));
                texts.emplace_back(held.back());
            }
            EXPECT_EQ(texts[1], "9007199254740993");
            for (int field = 0; field < 4; ++field) {
                const std::string_view again = cursor.Text(field);
                EXPECT_EQ(again.data(), held[static_cast<size_t>(field)].data()) << field;
                EXPECT_EQ(again, texts[static_cast<size_t>(field)]) << field;
            }
        }
}

TEST_P(RowCursor, AnEmptyResultStillNamesItsFields)
{
    const std::string table = Numbered(2);
    for (TADOConnection* connection : Connections()) {
        SCOPED_TRACE(NameOf(connection));
        // The ids are 1 and 2, so nothing is above 10. Field names and count must therefore come
        // from the statement itself, before Next is called and without a row to look at.
        TRowCursor cursor(connection, "SELECT id, payload FROM " + table + " WHERE id > :id", {{"id", 10}});
        EXPECT_EQ(cursor.FieldCount(), 2);
        EXPECT_EQ(cursor.FindField("payload"), 1);
        EXPECT_FALSE(cursor.Next());
    }
}

TEST_P(RowCursor, AQueryThatFailsHalfWayRaisesAndLeavesTheConnectionUsable)
{
    // The third row makes the statement fail while the rows are read.
    const bool sqlite = Backend() == TBackend::SQLite;
    const std::string table = Numbered(5, sqlite ? "{" : "0");
    const std::string sql = sqlite ? "SELECT id, json(payload) AS v FROM " + table
                                   : "SELECT id, 1 / CAST(payload AS INTEGER) AS v FROM " + table;
    for (const TRowRead whole : {TRowRead::Streamed, TRowRead::Whole})
        for (TADOConnection* connection : Connections()) {
            SCOPED_TRACE(NameOf(connection) + (whole == TRowRead::Whole ? ", read whole" : ""));
            int read = 0;
            try {
                TRowCursor cursor(connection, sql, {}, whole);
                while (cursor.Next())
                    ++read;
                ADD_FAILURE() << "no error after " << read << " rows";
            } catch (const EDatabaseError&) {
            }
            // ODBC drivers may read the whole result before handing out the first
            // row; PostgreSQL hands its cursor's rows out a batch at a time, and a
            // batch that fails gives none of its rows (read whole: no row at all).
            EXPECT_LE(read, 2);
            if (connection == Direct.get()) {
                EXPECT_EQ(read, sqlite ? 2 : 0);
            }
            TADOQuery count(nullptr);
            count.SetConnection(connection);
            count.SQL().SetText("SELECT COUNT(*) AS n FROM " + table);
            count.Open();
            EXPECT_EQ(count.FieldByName("n")->Value().AsInteger(), 5);
        }
}

TEST_P(RowCursor, AnAbandonedCursorLeavesTheConnectionIdle)
{
    const std::string table = Numbered(2000);
    {
        TRowCursor cursor(Direct.get(), "SELECT id FROM " + table + " ORDER BY id", {});
        ASSERT_TRUE(cursor.Next());
        EXPECT_EQ(cursor.Text(0), "1");
        TADOQuery during(nullptr);
        during.SetConnection(Direct.get());
        during.SQL().SetText("SELECT COUNT(*) AS n FROM " + table);
        EXPECT_NO_THROW(during.Open());
        if (Backend() == TBackend::PostgreSQL) {
            // The statement came first: the server stopped the rows in flight, and the cursor says so.
            EXPECT_EQ(during.FieldByName("n")->Value().AsInteger(), 2000);
            EXPECT_THROW(cursor.Next(), EDatabaseError);
        } else {
            ASSERT_TRUE(cursor.Next());
            EXPECT_EQ(cursor.Text(0), "2");
        }
    }
    // Read whole, the rows are in the client: the statement does not stop them.
    {
        TRowCursor cursor(Direct.get(), "SELECT id FROM " + table + " ORDER BY id", {}, TRowRead::Whole);
        ASSERT_TRUE(cursor.Next());
        Exec(*Direct, "UPDATE " + table + " SET payload = 'y' WHERE id = 2");
        int rows = 1;
        std::string last;
        while (cursor.Next()) {
            ++rows;
            last = cursor.Text(0);
        }
        EXPECT_EQ(rows, 2000);
        EXPECT_EQ(last, "2000");
    }
    // Inside a transaction the rest is read and dropped, which keeps the transaction alive.
    Exec(*Direct, "BEGIN");
    {
        TRowCursor cursor(Direct.get(), "SELECT id FROM " + table, {});
        ASSERT_TRUE(cursor.Next());
    }
    Exec(*Direct, "UPDATE " + table + " SET payload = 'x' WHERE id = 1");
    Exec(*Direct, "COMMIT");
    TRowCursor after(Direct.get(), "SELECT payload FROM " + table + " WHERE id = :id", {{"id", 1}});
    ASSERT_TRUE(after.Next());
    EXPECT_EQ(after.Text(0), "x");
}

// Rows past the first batch (on PostgreSQL the rest comes from the statement
// run again): still every row once, in the order asked for, as the rows stood
// when the cursor opened, whatever another connection changes meanwhile.
TEST_P(RowCursor, EveryRowComesOnceInOrderAsWhenTheCursorOpened)
{
    const std::string table = Table("ties");
    Exec(*Direct, "CREATE TABLE " + table + " (k INTEGER, v VARCHAR(10))");
    // Keys tie in sevens, and every third row has a twin equal in every value.
    Exec(*Direct, "INSERT INTO " + table + " (k, v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                  "FROM n WHERE i < 1500) SELECT i / 7, CAST(i % 5 AS VARCHAR(10)) FROM n UNION ALL "
                  "SELECT i / 7, CAST(i % 5 AS VARCHAR(10)) FROM n WHERE i % 3 = 0");
    const std::string sql = "SELECT k, v FROM " + table + " ORDER BY k";
    const auto wholeRead = [&] {
        std::multiset<std::pair<int, std::string>> rows;
        TRowCursor whole(Direct.get(), sql, {}, TRowRead::Whole);
        while (whole.Next())
            rows.emplace(std::stoi(std::string(whole.Text(0))), whole.Text(1));
        return rows;
    };
    const bool server = Backend() == TBackend::PostgreSQL;
    for (const int changeAt : {1, 60, 150}) {
        SCOPED_TRACE("changed after row " + std::to_string(changeAt));
        const std::multiset<std::pair<int, std::string>> before = wholeRead();
        ASSERT_GE(before.size(), 2000u);
        std::multiset<std::pair<int, std::string>> read;
        int last = -1;
        TRowCursor cursor(Direct.get(), sql, {});
        while (cursor.Next()) {
            const int key = std::stoi(std::string(cursor.Text(0)));
            EXPECT_LE(last, key);
            last = key;
            read.emplace(key, cursor.Text(1));
            if (server && static_cast<int>(read.size()) == changeAt) {
                auto other = NewConnection();
                Exec(*other, "INSERT INTO " + table + " (k, v) VALUES (0, 'new')");
                Exec(*other, "UPDATE " + table + " SET v = :v WHERE k = 1", {{"v", std::to_string(changeAt)}});
            }
        }
        EXPECT_TRUE(read == before);
        if (server) {
            EXPECT_FALSE(wholeRead() == before);
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, RowCursor, DB_BACKENDS);
