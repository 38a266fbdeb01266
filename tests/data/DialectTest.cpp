// The dialect objects: every family's texts, the host's dialect functions
// agreeing with them, and the SQLite and PostgreSQL forms run for real.
#include "tests/data/DbTestSupport.h"

#include "data/untDataBase.h"
#include "platform/db/Transaction.h"

#include <cctype>
#include <optional>
#include <regex>

#include <unistd.h>

namespace {

// The connection is given its string but never opened here, so the provider's name alone has to
// decide the dialect; the data source x need not exist.
std::unique_ptr<TAdoConn, TFree> WithProvider(const std::string& provider)
{
    std::unique_ptr<TAdoConn, TFree> connection(Create<TAdoConn>(nullptr));
    connection->SetConnectionString("Provider=" + provider + ";Data Source=x");
    return connection;
}

const std::vector<TCaseBranch> TwoBranches = {{"x=1", "'a'"}, {"x=2", "'b'"}};

// One provider with the exact text expected of each dialect call. The texts are compared as whole
// strings, so a changed space or letter case in a dialect's output fails the case.
struct TFamilyCase {
    const char* Provider;
    const char* Concat;       // of a, ' ', b
    const char* Substring;    // of e from 2 for 3
    const char* Like;         // on eid with parameter p
    const char* Pattern;      // of the prefix 3%0_\[
    const char* Case;         // of TwoBranches
    // Whether the family compares (a,b) as a unit. Where this is false, PairsIn is the spelled-out
    // OR form.
    bool RowValues;
    const char* PairsIn;      // (a,b) over two rows of placeholders
    // The most values one statement may bind; DialectRuns fills a statement up to this number on
    // the real databases.
    size_t MaxBound;
    const char* AtMostThree;  // of "select * from t"
    const char* WriteLock;    // of t
};

class DialectTexts : public testing::TestWithParam<TFamilyCase> {};

TEST_P(DialectTexts, AreThoseOfTheFamily)
{
    const TFamilyCase& c = GetParam();
    const TSqlDialect& d = DialectOf(WithProvider(c.Provider).get());
    EXPECT_EQ(d.Concat({"a", "' '", "b"}), c.Concat);
    EXPECT_EQ(d.Substring("e", 2, 3), c.Substring);
    EXPECT_EQ(d.PrefixLikeCondition("eid", "p"), c.Like);
    EXPECT_EQ(d.PrefixLikePattern("3%0_\\["), c.Pattern);
    EXPECT_EQ(d.SearchedCase(TwoBranches), c.Case);
    EXPECT_EQ(d.HasRowValues(), c.RowValues);
    EXPECT_EQ(d.RowValuesIn({"a", "b"}, {{":a0", ":b0"}, {":a1", ":b1"}}), c.PairsIn);
    EXPECT_EQ(d.RowValuesIn({"a"}, {{":a0"}, {":a1"}}), "a IN (:a0,:a1)");
    EXPECT_EQ(d.MaxBoundValues(), c.MaxBound);
    EXPECT_EQ(d.AtMostRows("select * from t", 3), c.AtMostThree);
    EXPECT_EQ(d.WriteGuard("t"), c.WriteLock);
}

const char* const Searched = "CASE WHEN x=1 THEN 'a' WHEN x=2 THEN 'b' END";
// Row values for families that lack them: one AND group per row, joined by OR. The outer
// parentheses keep the OR together when the condition is combined with others.
const char* const SpelledOut = "((a=:a0 and b=:b0) or (a=:a1 and b=:b1))";
const char* const RowList = "(a,b) IN ((:a0,:b0),(:a1,:b1))";

INSTANTIATE_TEST_SUITE_P(
    Families, DialectTexts,
    testing::Values(
        TFamilyCase{"SQLite", "a || ' ' || b", "SUBSTRING(e,2,3)", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%",
                    Searched, true, "(a,b) IN (VALUES (:a0,:b0),(:a1,:b1))", 32766, "select * from t LIMIT 3", ""},
        TFamilyCase{"PostgreSQL", "a || ' ' || b", "SUBSTRING(e,2,3)", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%",
                    Searched, true, "(a::text,b::text) IN (VALUES (:a0,:b0),(:a1,:b1))", 65535, "select * from t LIMIT 3",
                    "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
        TFamilyCase{"OraOLEDB.Oracle", "a || ' ' || b", "SUBSTR(e,2,3)", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%",
                    Searched, true, RowList, 1000, "select * from (select * from t) where ROWNUM <= 3",
                    "LOCK TABLE t IN SHARE ROW EXCLUSIVE MODE"},
        TFamilyCase{"SQLOLEDB", "a + ' ' + b", "SUBSTRING(e,2,3)", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\\\[%",
                    " CASE   WHEN x=1 THEN 'a'  WHEN x=2 THEN 'b'  END  ", false, SpelledOut, 2098,
                    "select TOP 3 * from t", ""},
        TFamilyCase{"Microsoft.ACE.OLEDB.12.0", "a & ' ' & b", "MID(e,2,3)", "eid LIKE :p", "3[%]0[_]\\[[]%",
                    "IIF(x=1,'a',IIF(x=2,'b',NULL))", false, SpelledOut, 99, "select TOP 3 * from t", ""},
        TFamilyCase{"MSDASQL", "a || ' ' || b", "SUBSTRING(e,2,3)", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%",
                    Searched, false, SpelledOut, 99, "select * from t FETCH FIRST 3 ROWS ONLY", ""},
        TFamilyCase{"NoSuchProvider", "a || ' ' || b", "SUBSTRING(e,2,3)", "eid LIKE :p ESCAPE '\\'",
                    "3\\%0\\_\\\\[%", Searched, false, SpelledOut, 99, "select * from t FETCH FIRST 3 ROWS ONLY", ""}),
    [](const testing::TestParamInfo<TFamilyCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.Provider))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name;
    });

// The range beside a prefix's LIKE on SQLite: from the prefix to below the
// next text of its length, none where LIKE may match another letter case.
TEST(DialectTexts, SqlitePrefixRangeKeepsEveryTextTheLikeMatches)
{
    struct TRangeCase {
        const char* Prefix;
        std::optional<TTextRange> Range;
    };
    const TRangeCase cases[] = {
        {"", std::nullopt},
        {"320", TTextRange{"320", "321"}},
        {"329", TTextRange{"329", "32:"}},
        {"3%_", TTextRange{"3%_", "3%`"}},
        {"32a", std::nullopt},
        {"32A", std::nullopt},
        {"中", TTextRange{"中", "丮"}},
        {"3\xed\x9f\xbf", TTextRange{"3\xed\x9f\xbf", "3\xee\x80\x80"}},  // U+D7FF: the next is U+E000
        {"3\xf4\x8f\xbf\xbf", TTextRange{"3\xf4\x8f\xbf\xbf", "4"}},        // U+10FFFF grows no further
        {"\xf4\x8f\xbf\xbf", TTextRange{"\xf4\x8f\xbf\xbf", std::nullopt}},
        {"3\xc0", std::nullopt},                                                 // not UTF-8
    };
    const TSqlDialect& sqlite = DialectOf(WithProvider("SQLite").get());
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(c.Prefix);
        const std::optional<TTextRange> range = sqlite.PrefixRange(c.Prefix);
        ASSERT_EQ(range.has_value(), c.Range.has_value());
        if (range) {
            EXPECT_EQ(range->From, c.Range->From);
            EXPECT_EQ(range->Below, c.Range->Below);
        }
    }
    // Elsewhere the text order may be a collation's: the LIKE alone.
    for (const char* provider : {"PostgreSQL", "MSDASQL", "SQLOLEDB"})
        EXPECT_FALSE(DialectOf(WithProvider(provider).get()).PrefixRange("320").has_value()) << provider;
}

// On PostgreSQL the range comes where the database's collation orders texts
// by code points, as the connection finds when it opens, and never under ICU.
TEST(DialectTexts, PostgresPrefixRangeFollowsTheDatabasesCollation)
{
    REQUIRE_POSTGRES();
    const std::string admin = PostgresConnectionString();
    std::unique_ptr<TAdoConn, TFree> server(Create<TAdoConn>(nullptr));
    server->SetConnectionString(admin);
    const struct {
        const char* Options;
        const char* Table; // made before the connection opens
        bool Range;
    } cases[] = {
        {"", "", true}, // the test server's own: C.UTF-8
        {" TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'", "", true},
        {" TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'", "", false},
        {"", "CREATE TABLE t (eid varchar(30) COLLATE \"C\", name text)", true},
        {"", "CREATE TABLE t (eid varchar(30) COLLATE \"und-x-icu\", name text)", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].Options) + cases[i].Table);
        const std::string database = "collation_" + std::to_string(getpid()) + "_" + std::to_string(i);
        Exec(*server, "CREATE DATABASE " + database + cases[i].Options);
        {
            std::unique_ptr<TAdoConn, TFree> connection(Create<TAdoConn>(nullptr));
            connection->SetConnectionString(
                std::regex_replace(admin, std::regex("Initial Catalog=[^;]*"), "Initial Catalog=" + database));
            EXPECT_FALSE(DialectOf(connection.get()).PrefixRange("320").has_value()) << "not open yet";
            if (*cases[i].Table) {
                connection->Open();
                Exec(*connection, cases[i].Table);
                connection->Close();
            }
            connection->Open();
            const std::optional<TTextRange> range = DialectOf(connection.get()).PrefixRange("320");
            ASSERT_EQ(range.has_value(), cases[i].Range);
            if (range) {
                EXPECT_EQ(range->Below, "321");
            }
            connection->Close();
        }
        Exec(*server, "DROP DATABASE " + database);
    }
}

// Lists that cannot form a valid condition are refused with EListError instead of being written as
// broken SQL: no rows, no columns, or a row whose width differs from the columns', as the second
// row here with one placeholder for two columns.
TEST(DialectTexts, RowValuesNeedRowsOfTheColumnsWidth)
{
    const TSqlDialect& d = DialectOf(WithProvider("SQLite").get());
    EXPECT_THROW(d.RowValuesIn({"a", "b"}, {}), EListError);
    EXPECT_THROW(d.RowValuesIn({}, {{}}), EListError);
    EXPECT_THROW(d.RowValuesIn({"a", "b"}, {{":a0", ":b0"}, {":a1"}}), EListError);
}

// A long list of rows stays one VALUES list, which PostgreSQL reads as a
// table to hash, not as one branch of an OR per row.
TEST(DialectTexts, PostgreSQLWritesLongRowListsAsOneValuesList)
{
    const TSqlDialect& d = DialectOf(WithProvider("PostgreSQL").get());
    // Every row repeats the same two placeholders because only the text is examined and nothing is
    // bound. The 2001 rows of two make 4002 values, well under the 65535 of PostgreSQL.
    const std::vector<std::vector<std::string>> rows(2001, {":a", ":b"});
    const std::string condition = d.RowValuesIn({"a", "b"}, rows);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test. Only the first 40 characters are printed on failure, as the whole text is very long.
    EXPECT_EQ(condition.rfind("(a::text,b::text) IN (VALUES (:a,:b),", 0), 0u) << condition.substr(0, 40);
    EXPECT_EQ(condition.find(" OR "), std::string::npos);
}

// The host's dialect functions and the dialect objects are one set of rules:
// on every provider the platform connects through, they write the same texts.
class DialectFunctions : public testing::TestWithParam<const char*> {};

TEST_P(DialectFunctions, WriteWhatTheConnectionsDialectWrites)
{
    auto connection = WithProvider(GetParam());
    const TSqlDialect& dialect = DialectOf(connection.get());
    // Lists of two, three and seven values, so that even and odd lengths are both compared.
    for (const std::vector<std::string>& values :
         {std::vector<std::string>{"a", "b"}, {"a", "b", "c"}, {"a", "b", "c", "d", "f", "g", "h"}}) {
        std::string decoded;
        SqlDecode(connection.get(), "E", values, decoded);
        EXPECT_EQ(decoded, dialect.Decode("E", values));
    }
    std::string substring;
    SubstrFunctionName(connection.get(), substring);
    EXPECT_EQ(substring, dialect.SubstringName());
}

// sqloledb.1 differs from SQLOLEDB in letter case and has a version suffix. The test asks only
// that both sides agree on each name, not which family the name belongs to.
INSTANTIATE_TEST_SUITE_P(Providers, DialectFunctions,
                         testing::Values("SQLite", "PostgreSQL", "MSDASQL", "SQLOLEDB", "sqloledb.1", "MSOLEDBSQL",
                                         "OraOLEDB.Oracle", "MSDAORA", "Microsoft.Jet.OLEDB.4.0",
                                         "Microsoft.ACE.OLEDB.12.0"));

// The forms on the real databases.
class DialectRuns : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        if (IsSkipped())
            return;
        Connection = NewConnection();
        T = Table("dialect");
        Exec(*Connection, "CREATE TABLE " + T + " (code VARCHAR(20), n INTEGER, name VARCHAR(20))");
        // Row 3 is a decoy for the prefix 3%0_\[ because it matches when % and _ act as wildcards
        // but not when they are escaped. Row 4 is the prefix without its last character, so it
        // must not match either.
        for (const auto& [code, n, name] : std::vector<std::tuple<std::string, int, std::string>>{
                 {"3%0_\\[1", 1, "一"}, {"3%0_\\[", 2, "二"}, {"3a0b\\[1", 3, "三"}, {"3%0_\\", 4, "四"}, {"x", 5, ""}})
            Exec(*Connection, "INSERT INTO " + T + " VALUES (:code, :n, :name)",
                 {{"code", code}, {"n", n}, {"name", name}});
    }
    const TSqlDialect& Dialect() const { return DialectOf(Connection.get()); }

    // The first column of every row of the statement, as text.
    std::vector<std::string> Column(const std::string& sql, const TParamValues& params = {})
    {
        TADOQuery query(nullptr);
        query.SetConnection(Connection.get());
        query.SQL().SetText(sql);
        query.SetParamValues(params);
        query.Open();
        std::vector<std::string> values;
        // NULL is turned into a word of its own so that the tests can tell it from an empty text.
        for (query.First(); !query.Eof(); query.Next())
            values.push_back(query.Fields().Fields(0)->IsNull() ? "NULL" : query.Fields().Fields(0)->AsString());
        return values;
    }

    std::unique_ptr<TADOConnection, TFree> Connection;
    std::string T;
};

TEST_P(DialectRuns, TextExpressionsAndThePrefixMatch)
{
    EXPECT_EQ(Column("SELECT " + Dialect().Concat({"code", "' '", "name"}) + " FROM " + T + " WHERE n = 2"),
              std::vector<std::string>{"3%0_\\[ 二"});
    // Positions count from 1: three characters from position 2 of 3a0b\[1 are a0b.
    EXPECT_EQ(Column("SELECT " + Dialect().Substring("code", 2, 3) + " FROM " + T + " WHERE n = 3"),
              std::vector<std::string>{"a0b"});
    // Rows 1 and 2 begin with the literal prefix. Row 3 appearing here would mean that the
    // escaping was lost between pattern and condition.
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE " + Dialect().PrefixLikeCondition("code", "p") + " ORDER BY n",
                     {{"p", Dialect().PrefixLikePattern("3%0_\\[")}}),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE " + Dialect().PrefixLikeCondition("code", "p") + " ORDER BY n",
                     {{"p", Dialect().PrefixLikePattern("")}}),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // The first branch that holds wins: n=1 satisfies both conditions and gives a, n=2 gives b.
    // From 3 on no branch holds, and without an ELSE the result is NULL.
    EXPECT_EQ(Column("SELECT " + Dialect().SearchedCase({{"n=1", "'a'"}, {"n<3", "'b'"}}) + " FROM " + T +
                     " ORDER BY n"),
              (std::vector<std::string>{"a", "b", "NULL", "NULL", "NULL"}));
    // The limit has to apply after the ordering, or the two rows could be any of the five.
    EXPECT_EQ(Column(Dialect().AtMostRows("select n FROM " + T + " ORDER BY n", 2)),
              (std::vector<std::string>{"1", "2"}));
}

// Row values over a text and a number column, with as many bound values as
// a statement may carry.
TEST_P(DialectRuns, RowValuesCarryTheMostBoundValues)
{
    // Each row binds two values, so SQLite gets 32766 / 2 = 16383 rows and PostgreSQL 65535 / 2 =
    // 32767, which leaves one value unused.
    const size_t rows = Dialect().MaxBoundValues() / 2;
    std::vector<std::vector<std::string>> placeholders;
    TParamValues params;
    for (size_t i = 0; i < rows; ++i) {
        const std::string k = std::to_string(i);
        placeholders.push_back({":c" + k, ":n" + k});
        // Rows 0 and 1 name the table's rows 1 and 3; the others match nothing.
        params.push_back({"c" + k, i == 0 ? "3%0_\\[1" : i == 1 ? "3a0b\\[1" : "none"});
        // From i = 2 on the numbers start at 12, above the table's 1 to 5, so neither column of
        // those rows can match.
        params.push_back({"n" + k, static_cast<int>(i == 0 ? 1 : i == 1 ? 3 : i + 10)});
    }
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE " + Dialect().RowValuesIn({"code", "n"}, placeholders) +
                         " ORDER BY n",
                     params),
              (std::vector<std::string>{"1", "3"}));
    // A lone number column with bound integers takes the plain IN form, which the case above does
    // not reach.
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE " + Dialect().RowValuesIn({"n"}, {{":a"}, {":b"}}) +
                         " ORDER BY n",
                     {{"a", 5}, {"b", 2}}),
              (std::vector<std::string>{"2", "5"}));
}

// A write transaction that begins with the write guard: another connection
// reads the table. On SQLite (the write lock from the start) its write waits
// past its limit and is refused as busy; on PostgreSQL (one snapshot, no lock)
// its write goes on, and the guarded write of that row fails as busy.
TEST_P(DialectRuns, TheWriteGuardLetsReadersInAndNoChangeSlipsPastACheck)
{
    std::unique_ptr<TADOConnection, TFree> other = NewConnection();
    other->SetConnectionString(ConnectionString + ";Lock Timeout=1");
    std::optional<TTransaction> transaction(std::in_place, *Connection);
    const std::string guard = Dialect().WriteGuard(T);
    if (!guard.empty())
        Exec(*Connection, guard);
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE n = 5"), std::vector<std::string>{"5"}); // the check
    TADOQuery read(nullptr);
    read.SetConnection(other.get());
    read.SQL().SetText("SELECT count(*) FROM " + T);
    read.Open();
    EXPECT_EQ(read.Fields().Fields(0)->AsString(), "5");
    read.Close();
    if (GetParam() == TBackend::PostgreSQL) {
        Exec(*other, "UPDATE " + T + " SET n = 0 WHERE n = 5");
        try {
            Exec(*Connection, "UPDATE " + T + " SET n = 6 WHERE n = 5");
            FAIL() << "a row another writer changed after the check was written";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Busy()) << e.Message();
            EXPECT_TRUE(e.Driver().Conflict) << e.Message();
        }
        transaction.reset();
    } else {
        try {
            Exec(*other, "UPDATE " + T + " SET n = 0 WHERE n = 5");
            FAIL() << "written while another transaction holds the write lock";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Busy()) << e.Message();
        }
        transaction->Commit();
        Exec(*other, "UPDATE " + T + " SET n = 0 WHERE n = 5");
    }
    EXPECT_EQ(Column("SELECT n FROM " + T + " WHERE n = 0 OR n = 5"), std::vector<std::string>{"0"});
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectRuns, DB_BACKENDS);

} // namespace
