// Parsing of ADO connection strings and their mapping onto Qt drivers.
#include "platform/db/ADO.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Providers.h"

#include <gtest/gtest.h>

namespace {

// Takes the text through the parser, the credentials written in it and the provider mapping. No
// connection is opened, so the drivers named in the cases need not be installed.
TDriverSettings Map(const std::string& text)
{
    TConnectionProperties properties = TConnectionProperties::Parse(text);
    return MapProvider(properties, WrittenCredentials(properties));
}

} // namespace

TEST(ConnectionString, ValuesAreTrimmedUnquotedAndLastOneWins)
{
    // Each element shows one rule. Spaces around key and value go, and a semicolon inside quotes
    // belongs to the value. A doubled quote or closing brace stands for one, so 'it''s' gives it's
    // and {x}}y} gives x}y. The empty element in ";;" is skipped. "user id=b" replaces "User
    // ID=a", because keys ignore letter case.
    auto p = TConnectionProperties::Parse(
        " Provider = SQLite ; data source=\"C:\\a;b.db\";Password='it''s';"
        "Driver={x}}y};;User ID=a;user id=b;");
    EXPECT_EQ(p.Value("PROVIDER"), "SQLite");
    EXPECT_EQ(p.Value("Data Source"), "C:\\a;b.db");
    EXPECT_EQ(p.Value("password"), "it's");
    EXPECT_EQ(p.Value("Driver"), "x}y");
    EXPECT_EQ(p.Value("User ID"), "b");
    // Value gives an empty string for a missing key as well, so Has is needed to tell missing from
    // empty.
    EXPECT_FALSE(p.Has("Initial Catalog"));
    EXPECT_EQ(p.Value("Initial Catalog"), "");
}

struct TBadString {
    const char* Text;
    const char* Problem; // part of the message
};

class MalformedConnectionString : public testing::TestWithParam<TBadString> {};

TEST_P(MalformedConnectionString, NamesTheProblemAndNeverThePassword)
{
    TADOConnection connection(nullptr);
    // Outside the try block on purpose: setting a malformed string must not throw. The problem is
    // reported by Open.
    connection.SetConnectionString(GetParam().Text);
    try {
        connection.Open();
        FAIL() << "opened " << GetParam().Text;
    } catch (const EDatabaseError& e) {
        std::string message = e.Message();
        EXPECT_NE(message.find(GetParam().Problem), std::string::npos) << message;
        // The message may name the key Password but must not quote its value, even when the parser
        // stops in the middle of that value.
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    }
    EXPECT_FALSE(connection.Connected());
}

// Elements are counted from 1, so the lone "Data Source" is element 3. Faults of the text itself
// come first, then a missing or unknown provider, then what a provider requires. The numbers of
// servers and ports must agree when several ports are given: a,b with 1,2,3 is refused as 2
// against 3, and ports without a Data Source count as 0 servers. Port 0 is refused like the
// non-numeric 80x.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedConnectionString,
    testing::Values(TBadString{"Provider=SQLite;Password=s3cret;Data Source", "element 3"},
                    TBadString{"Provider=SQLite;=s3cret", "no key"},
                    TBadString{"Provider=SQLite;Password=\"s3cret", "Password has no closing quote"},
                    TBadString{"Provider=SQLite;Password='s3' cret", "after the quoted value of Password"},
                    TBadString{"Data Source=x;Password=s3cret", "no Provider"},
                    TBadString{"Provider=Sybase.ASE;Password=s3cret", "Unknown provider 'Sybase.ASE'"},
                    TBadString{"Provider=SQLite;Password=s3cret", "has no Data Source"},
                    TBadString{"Provider=MSDASQL;Password=s3cret", "neither a DSN nor a Driver"},
                    TBadString{"Provider=SQLOLEDB;Password=s3cret", "has no Data Source"},
                    TBadString{"Provider=PostgreSQL;Port=80x;Password=s3cret", "not a port number"},
                    TBadString{"Provider=PostgreSQL;Data Source=a,b;Port=1,2,3;Password=s3cret",
                               "names 2 servers in its Data Source and 3 ports in its Port"},
                    TBadString{"Provider=PostgreSQL;Port=1,2;Password=s3cret",
                               "names 0 servers in its Data Source and 2 ports"},
                    TBadString{"Provider=PostgreSQL;Data Source=a,,b;Password=s3cret",
                               "Data Source of the connection string has an empty element"},
                    TBadString{"Provider=PostgreSQL;Data Source=a,b;Port=1,0;Password=s3cret", "not a port number"},
                    TBadString{"Provider=PostgreSQL;Target Session Attrs=writable;Password=s3cret",
                               "Target Session Attrs of the connection string is not one of"},
                    TBadString{"Provider=PostgreSQL;Lock Timeout=soon;Password=s3cret",
                               "Lock Timeout of the connection string is not a number of seconds"},
                    TBadString{"", "no connection string"}));

struct TMapping {
    const char* Text;
    const char* QtDriver;
    // For QODBC this is not a database name but the whole ODBC connection text, credentials
    // included.
    const char* DatabaseName;
};

class ProviderMapping : public testing::TestWithParam<TMapping> {};

TEST_P(ProviderMapping, GivesTheDriverAndItsConnectionText)
{
    TDriverSettings settings = Map(GetParam().Text);
    EXPECT_EQ(settings.QtDriver, GetParam().QtDriver);
    EXPECT_EQ(settings.DatabaseName, GetParam().DatabaseName);
}

// A version suffix such as ".1" or ".12.0" does not change the driver that is chosen. For SQL
// Server the port joins the host after a comma: srv and 1433 give SERVER=srv,1433. ODBC would end
// a value at a semicolon, so the password p;w} is put in braces and its own brace doubled, which
// gives {p;w}}}. Keys that are ODBC names already, such as Server and Database, pass through as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderMapping,
    testing::Values(
        TMapping{"Provider=sqlite;Data Source=/tmp/a b.db", "QSQLITE", "/tmp/a b.db"},
        TMapping{"Provider=PostgreSQL;Data Source=db1;Initial Catalog=budget", "QPSQL", "budget"},
        // ODBC: the DSN goes without its key, QODBC adds it; ADO names get their ODBC names.
        TMapping{"Provider=MSDASQL;DSN=Budget;User ID=u;Password=p", "QODBC", "Budget;UID=u;PWD=p"},
        // Time limits are the connection's, not the driver's attributes.
        TMapping{"Provider=MSDASQL;DSN=Budget;Connect Timeout=3;command timeout=0", "QODBC", "Budget"},
        TMapping{"Provider=MSDASQL.1;Data Source=Budget;Initial Catalog=c", "QODBC", "Budget;DATABASE=c"},
        TMapping{"Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;Password=a", "QODBC",
                 "DRIVER={PostgreSQL Unicode};Server=h;PWD=a"},
        TMapping{"Provider=MSDASQL;Driver={SQLite3};Database=/d/x.db;Password='p;w}'", "QODBC",
                 "DRIVER={SQLite3};Database=/d/x.db;PWD={p;w}}}"},
        TMapping{"Provider=SQLOLEDB.1;Data Source=srv;Port=1433;Initial Catalog=kv;User ID=sa;Password=pw",
                 "QODBC", "DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv,1433;DATABASE=kv;UID=sa;PWD=pw"},
        TMapping{"Provider=MSOLEDBSQL;Data Source=srv", "QODBC",
                 "DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv"},
        TMapping{"Provider=OraOLEDB.Oracle;Data Source=orcl;User ID=kv;Password=pw", "QODBC",
                 "DRIVER={Oracle 21 ODBC driver};DBQ=orcl;UID=kv;PWD=pw"},
        TMapping{"Provider=MSDAORA;Data Source=orcl", "QODBC", "DRIVER={Oracle 21 ODBC driver};DBQ=orcl"},
        TMapping{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\kv\\budget.mdb", "QODBC",
                 "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\kv\\budget.mdb"},
        TMapping{"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=b.accdb", "QODBC",
                 "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=b.accdb"}));

TEST(ProviderMapping, PostgreSqlCarriesHostPortAndCredentials)
{
    // PostgreSQL gets each part in a setting of its own and not inside the database name. The
    // password therefore arrives without its quotes, and its semicolon needs no escaping.
    TDriverSettings settings = Map("Provider=PostgreSQL;Data Source=10.0.0.5;Port=5433;Initial Catalog=b;"
                           "User ID=kv;Password=\"p;w\"");
    EXPECT_EQ(settings.HostName, "10.0.0.5");
    EXPECT_EQ(settings.Port, 5433);
    EXPECT_EQ(settings.UserName, "kv");
    EXPECT_EQ(settings.Password, "p;w");
}

// Several servers go to libpq as its lists: the hosts through Qt's host
// setting, the ports and the session attrs as connect options.
TEST(ProviderMapping, PostgreSqlTakesSeveralServers)
{
    // Qt's port setting holds a single number, so a list of ports cannot go there. Port stays at
    // -1, Qt's value for "not set", and the list travels in the connect options. The space after
    // the comma is dropped from the host list, and Read-Write is put in lower case.
    TDriverSettings settings = Map("Provider=PostgreSQL;Data Source=10.0.0.5, 10.0.0.6;Port=5433,5434;"
                                   "Target Session Attrs=Read-Write");
    EXPECT_EQ(settings.HostName, "10.0.0.5,10.0.0.6");
    EXPECT_EQ(settings.Port, -1);
    EXPECT_EQ(settings.ConnectOptions, "port=5433,5434;target_session_attrs=read-write");
    settings = Map("Provider=PostgreSQL;Data Source=h1,h2;Port=5433");
    EXPECT_EQ(settings.Port, 5433); // one port for every server
    EXPECT_EQ(settings.ConnectOptions, "");
}

TEST(ProviderMapping, OdbcDriverNameIsASetting)
{
    // The driver names are shared by the whole process. The old one is kept here and put back
    // below, or later tests would map to the changed name.
    const std::string before = TADOConnection::OdbcDriverName("MSOLEDBSQL");
    // Written in lower case and with a version, yet it changes the name for plain MSOLEDBSQL.
    // SQLOLEDB has an entry of its own and keeps its driver.
    TADOConnection::SetOdbcDriverName("msoledbsql.19", "SQL Server Native");
    EXPECT_EQ(Map("Provider=MSOLEDBSQL;Data Source=s").DatabaseName, "DRIVER={SQL Server Native};SERVER=s");
    EXPECT_EQ(TADOConnection::OdbcDriverName("SQLOLEDB"), "ODBC Driver 18 for SQL Server");
    // The checks above are of the kind that lets the test go on after a failure, so this line is
    // reached even then.
    TADOConnection::SetOdbcDriverName("MSOLEDBSQL", before);
    // SQLite does not go through ODBC, so a driver name for it is refused.
    EXPECT_THROW(TADOConnection::SetOdbcDriverName("SQLite", "x"), EDatabaseError);
}

TEST(ProviderMapping, ProviderIsReportedAsWritten)
{
    TADOConnection connection(nullptr);
    EXPECT_EQ(connection.Provider(), "");
    // The provider can be read without opening the connection. It keeps its version suffix, and
    // its key is found in lower case too.
    connection.SetConnectionString("provider=OraOLEDB.Oracle.1;Data Source=x");
    EXPECT_EQ(connection.Provider(), "OraOLEDB.Oracle.1");
}
