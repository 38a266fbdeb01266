// Reading PostgreSQL connection strings in keyword and ADO form.
#include "demo/Connection.h"

#include <gtest/gtest.h>

namespace {

// Text is the connection string as typed, and Expected holds each part it must yield, with parts
// that the string leaves out at their unset value.
struct ParseCase {
    const char* Text;
    PgConnectionParams Expected;
};

class PgConnectionParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(PgConnectionParseTest, ReadsEveryPart)
{
    PgConnectionParams params;
    QString error;
    // A refused string ends the test here, because comparing fields after a failed parse would
    // tell nothing.
    ASSERT_TRUE(ParsePgConnection(QString::fromUtf8(GetParam().Text), &params, &error)) << error.toStdString();
    const PgConnectionParams& e = GetParam().Expected;
    EXPECT_EQ(params.Host, e.Host);
    EXPECT_EQ(params.Port, e.Port);
    EXPECT_EQ(params.Database, e.Database);
    EXPECT_EQ(params.User, e.User);
    EXPECT_EQ(params.Password, e.Password);
    EXPECT_EQ(params.Options, e.Options);
}

// A port of -1 stands for one the string does not give. Settings without a field of their own are
// joined with ';' in Options, as sslmode and connect_timeout show. Quoting differs by form: in
// keyword form a backslash escapes the quote, so 'it\'s;x' reads as it's;x, while in ADO form a
// doubled quote stands for one, so "a;b""c" reads as a;b"c.
INSTANTIATE_TEST_SUITE_P(
    Forms, PgConnectionParseTest,
    testing::Values(
        ParseCase{"host=127.0.0.1 port=5433 dbname=budget user=fin password=s3cret",
                  {"127.0.0.1", 5433, "budget", "fin", "s3cret", ""}},
        ParseCase{"host = db  dbname='my db' password='it\\'s;x' sslmode=require connect_timeout=5",
                  {"db", -1, "my db", "", "it's;x", "sslmode=require;connect_timeout=5"}},
        ParseCase{"Provider=PostgreSQL;Data Source=127.0.0.1;Port=25432;Initial Catalog=budget_test;User ID=budget;Password=p",
                  {"127.0.0.1", 25432, "budget_test", "budget", "p", ""}},
        ParseCase{"provider=postgresql; server=h ; database=d; uid=u; pwd=\"a;b\"\"c\";",
                  {"h", -1, "d", "u", "a;b\"c", ""}},
        ParseCase{"Provider=PostgreSQL;Password='x=y'", {"", -1, "", "", "x=y", ""}}));

TEST(PgConnectionParseTest, RefusesMalformedStringsWithoutRepeatingValues)
{
    const char* const cases[] = {
        "host=h port=none", "host", "password='open", "Provider=SQLite;Data Source=x",
        "Provider=PostgreSQL;Colour=blue", "Provider=PostgreSQL;Password=\"secret", "Provider=PostgreSQL;Port=70000",
        "options='a;b'", "host=h password='secret' 'open=x"};
    for (const char* text : cases) {
        PgConnectionParams params;
        QString error;
        EXPECT_FALSE(ParsePgConnection(QString::fromUtf8(text), &params, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        // Both words occur in the inputs only as quoted text, so finding one means the message
        // echoes input. The wording of the messages is bound by this too: "opening quote" would
        // fail here.
        EXPECT_FALSE(error.contains(QLatin1String("secret")) || error.contains(QLatin1String("open"))) << text;
    }
}

} // namespace
