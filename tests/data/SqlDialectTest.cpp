// Dialect recognition, the value-mapping expression and the substring
// function: the texts, and the expressions run where the database speaks them.
#include "tests/data/DbTestSupport.h"

#include "data/untDataBase.h"

namespace {

// Makes a connection that knows its provider and is not opened by the tests, so the data source
// "x" need not exist. The caller owns it and must keep it alive while the raw pointer is in use.
std::unique_ptr<TAdoConn, TFree> WithProvider(const std::string& provider)
{
    std::unique_ptr<TAdoConn, TFree> connection(Create<TAdoConn>(nullptr));
    connection->SetConnectionString("Provider=" + provider + ";Data Source=x");
    return connection;
}

std::string Decode(const std::string& provider, const std::vector<std::string>& values)
{
    std::string result;
    // The temporary connection lives until the end of this statement, long enough for the call.
    // "E" stands for the tested expression in the expected texts.
    SqlDecode(WithProvider(provider).get(), "E", values, result);
    return result;
}

// Gives numbered placeholders, W(3) being w0, w1, w2, so that an expected text shows which
// position each value ended up in.
std::vector<std::string> W(int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back("w" + std::to_string(i));
    return values;
}

} // namespace

// Values alternates a value to match with its result; in a list of odd length the last one is the
// alternative. Expected is compared character by character, spaces included.
struct TDecodeCase {
    const char* Provider;
    std::vector<std::string> Values;
    const char* Expected;
};

// Checks the generated text alone, without a database, which is how dialects that no test database
// speaks can be covered too.
class SqlDecodeText : public testing::TestWithParam<TDecodeCase> {};

TEST_P(SqlDecodeText, IsExact)
{
    EXPECT_EQ(Decode(GetParam().Provider, GetParam().Values), GetParam().Expected);
}

// The forms treat a list differently. DECODE passes it on as it is. CASE turns an even list into
// pairs without ELSE. The IIF forms use the last value as the alternative even when it is also a
// result, so {a, b} gives IIF(E=a,b,b). SQLite and PostgreSQL take the first pair and the last
// value: {a, b, c, d, f} becomes IIF(E=a,b,f).
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlDecodeText,
    testing::Values(
        TDecodeCase{"OraOLEDB.Oracle", {"a", "b", "c"}, "DECODE(E,a,b,c)"},
        TDecodeCase{"msdaora", {}, "DECODE(E)"},
        TDecodeCase{"MyOracle.Jet.OLEDB", {"a", "b"}, "DECODE(E,a,b)"}, // Oracle is tested first
        TDecodeCase{"Microsoft.Jet.OLEDB.4.0", {"a", "b"}, " IIF(E=a,b,b)"},
        TDecodeCase{"microsoft.jet.oledb.4.0", {"a", "b", "c"}, " IIF(E=a,b,c)"},
        TDecodeCase{"Access", {"a", "b", "c", "d", "f"}, " IIF(E=a,b,( IIF(E=c,d,f)))"},
        TDecodeCase{"Microsoft.Jet.OLEDB.4.0", W(10),
                    " IIF(E=w0,w1,( IIF(E=w2,w3,( IIF(E=w4,w5,( IIF(E=w6,w7,w9)))))))"},
        TDecodeCase{"SQLOLEDB", {"a", "b", "c"}, " CASE   WHEN E=a THEN b  ELSE c  END  "},
        TDecodeCase{"sqloledb.1", {"a", "b", "c", "d"}, " CASE   WHEN E=a THEN b  WHEN E=c THEN d  END  "},
        TDecodeCase{"MSOLEDBSQL", {"a", "b", "c"}, " CASE   WHEN E=a THEN b  ELSE c  END  "},
        TDecodeCase{"Microsoft.ACE.OLEDB.12.0", {"a", "b", "c"}, " IIF(E=a,b,c)"},
        TDecodeCase{"MSSQL", {}, " CASE   END  "},
        TDecodeCase{"SQL Server", W(10),
                    " CASE   WHEN E=w0 THEN w1  WHEN E=w2 THEN w3  WHEN E=w4 THEN w5  WHEN E=w6 THEN w7 "
                    " WHEN E=w8 THEN w9  END  "},
        TDecodeCase{"SQLite", {"a", "b", "c"}, "IIF(E=a,b,c)"},
        TDecodeCase{"PostgreSQL", {"a", "b", "c", "d", "f"}, "IIF(E=a,b,f)"}));

// IIF has no form without a pair, so a list that is too short raises EListError. DECODE and CASE
// accept an empty list, as the cases above show.
TEST(SqlDecodeText, IifFormsNeedAPair)
{
    EXPECT_THROW(Decode("Microsoft.Jet.OLEDB.4.0", {"a"}), EListError);
    EXPECT_THROW(Decode("SQLite", {}), EListError);
}

struct TSubstrCase {
    const char* Provider;
    const char* Expected;
};

// Runs against unopened connections, since the function's name depends on the provider text alone.
class SubstrFunction : public testing::TestWithParam<TSubstrCase> {};

TEST_P(SubstrFunction, FollowsTheProvider)
{
    auto connection = WithProvider(GetParam().Provider);
    std::string result;
    SubstrFunctionName(connection.get(), result);
    EXPECT_EQ(result, GetParam().Expected);
    // ProviderName holds the upper-cased provider afterwards, whatever case the connection string
    // used.
    EXPECT_EQ(connection->ProviderName, UpperCaseAscii(GetParam().Provider));
}

// "Oracle.Jet.OLEDB" matches two dialects and gets Oracle's SUBSTR, the same precedence as for the
// mapping expression. SQLite shares SUBSTRING with the SQL Server providers.
INSTANTIATE_TEST_SUITE_P(Cases, SubstrFunction,
                         testing::Values(TSubstrCase{"OraOLEDB.Oracle", "SUBSTR"}, TSubstrCase{"msdaora", "SUBSTR"},
                                         TSubstrCase{"Oracle.Jet.OLEDB", "SUBSTR"},
                                         TSubstrCase{"Microsoft.Jet.OLEDB.4.0", "MID"},
                                         TSubstrCase{"Microsoft.ACE.OLEDB.12.0", "MID"},
                                         TSubstrCase{"MSOLEDBSQL", "SUBSTRING"},
                                         TSubstrCase{"SQLOLEDB", "SUBSTRING"}, TSubstrCase{"SQLite", "SUBSTRING"}));

// One connection object is given a second connection string. A dialect remembered from the first
// would still answer SQL Server after the change to Jet.
TEST(DialectTests, ReadTheProviderAfresh)
{
    auto connection = WithProvider("sqloledb");
    EXPECT_TRUE(IsSqlServer(connection.get()));
    EXPECT_FALSE(IsOracle(connection.get()));
    EXPECT_EQ(connection->ProviderName, "SQLOLEDB");
    connection->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x");
    EXPECT_TRUE(IsAccess(connection.get()));
    EXPECT_FALSE(IsSqlServer(connection.get()));
    EXPECT_EQ(connection->ProviderName, "MICROSOFT.JET.OLEDB.4.0");
}

// The generated expressions on the real databases: budget type codes mapped to captions.
class DialectOnDatabase : public TDbTest {
protected:
    // The captions that the expression gives for the codes '0' to '3', in order.
    std::vector<Variant> Captions(const std::string& expression)
    {
        // Tests call this twice, and each call opens its own connection and creates the table
        // again, so the name from Table() must be free again by then.
        auto connection = NewConnection();
        const std::string t = Table("codes");
        Exec(*connection, "CREATE TABLE " + t + " (code VARCHAR(1), eid VARCHAR(9))");
        for (const char* code : {"0", "1", "2", "3"})
            Exec(*connection, "INSERT INTO " + t + " VALUES (:code, :eid)", {{"code", code}, {"eid", "001002003"}});
        // Declared after the connection, so it is destroyed first and does not outlive the
        // connection it uses.
        TADOQuery query(nullptr);
        query.SetConnection(connection.get());
        // The expression is pasted in as SQL, so its text constants must bring their own quotes.
        // Ordering by code makes the index in the result equal to the code: element 2 is the
        // caption of '2'.
        query.SQL().SetText("SELECT " + expression + " AS caption FROM " + t + " ORDER BY code");
        query.Open();
        std::vector<Variant> captions;
        for (query.First(); !query.Eof(); query.Next())
            captions.push_back(query.FieldByName("caption")->Value());
        return captions;
    }
};

TEST_P(DialectOnDatabase, CaseFormMapsEveryPairAndTheAlternative)
{
    std::string odd;
    // The SQL Server form is used on both backends because CASE is standard SQL that both
    // understand. Codes 0 and 1 match their pairs; 2 and 3 fall to the alternative.
    SqlDecode(WithProvider("SQLOLEDB").get(), "code", {"'0'", "'控制数'", "'1'", "'预算数'", "'其他'"}, odd);
    EXPECT_EQ(Captions(odd), (std::vector<Variant>{"控制数", "预算数", "其他", "其他"}));

    std::string even; // no ELSE: an unmatched code gives NULL
    SqlDecode(WithProvider("SQLOLEDB").get(), "code", {"'0'", "'控制数'", "'1'", "'预算数'"}, even);
    EXPECT_EQ(Captions(even), (std::vector<Variant>{"控制数", "预算数", Variant::Null(), Variant::Null()}));
}

// IIF is SQLite's, not PostgreSQL's.
class DialectOnSQLite : public DialectOnDatabase {};

TEST_P(DialectOnSQLite, IifFormsMapAsWritten)
{
    std::string plain;
    // The plain form keeps '1' with its caption and the last value. The pair in the middle is
    // dropped, so code 0 gives the alternative.
    SqlDecode(WithProvider("SQLite").get(), "code", {"'1'", "'预算数'", "'控制数'", "'x'", "'其他'"}, plain);
    EXPECT_EQ(Captions(plain), (std::vector<Variant>{"其他", "预算数", "其他", "其他"}));

    std::string chain; // the Access chain: w6 pairs with w7, w8 is unused, w9 is the alternative
    std::vector<std::string> ten = {"'0'", "'控制数'", "'1'", "'预算数'", "'2'", "'临时指标'", "'3'", "'三'", "'4'", "'其他'"};
    // With ten values the chain holds four pairs, one for each code in the table, so the
    // alternative does not show in this first run.
    SqlDecode(WithProvider("Microsoft.Jet.OLEDB.4.0").get(), "code", ten, chain);
    EXPECT_EQ(Captions(chain), (std::vector<Variant>{"控制数", "预算数", "临时指标", "三"}));
    // Code 3 now matches none of the pairs and falls through to w9. It is the last row in code
    // order, hence back() below.
    ten[6] = "'9'";
    SqlDecode(WithProvider("Microsoft.Jet.OLEDB.4.0").get(), "code", ten, chain);
    EXPECT_EQ(Captions(chain).back(), Variant("其他"));
}

TEST_P(DialectOnDatabase, SubstringTakesStartAndLength)
{
    std::string substring;
    SubstrFunctionName(WithProvider("SQLite").get(), substring);
    // Positions count from 1: of 001002003, three characters from the fourth on are 002. Each row
    // has the same eid, so looking at the first is enough.
    EXPECT_EQ(Captions(substring + "(eid, 4, 3)").front(), Variant("002"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectOnDatabase, DB_BACKENDS);
INSTANTIATE_TEST_SUITE_P(Backends, DialectOnSQLite, testing::Values(TBackend::SQLite), BackendName);
