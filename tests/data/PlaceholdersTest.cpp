// Named placeholders rewritten as positional markers.
#include "platform/db/Placeholders.h"

#include <gtest/gtest.h>

// A statement, its text with ? for each placeholder, and the names in the order of their markers.
struct TPlaceholderCase {
    const char* Sql;
    const char* Text;
    std::vector<std::string> Names;
};

class Placeholders : public testing::TestWithParam<TPlaceholderCase> {};

TEST_P(Placeholders, AreFoundOutsideQuotesCommentsAndCasts)
{
    TPositionalText result = ToPositional(GetParam().Sql);
    EXPECT_EQ(result.Text, GetParam().Text);
    EXPECT_EQ(result.Names, GetParam().Names);
}

// A name used twice gives two markers and is listed twice, since each ? takes its own value. In
// the fourth case the newline ends the comment, so :b counts while :a, :c, ::text and 10:30 stay
// as they are. An unclosed quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    testing::Values(
        TPlaceholderCase{"select * from t where a=:a and b=:B_2", "select * from t where a=? and b=?", {"a", "B_2"}},
        TPlaceholderCase{"update t set x=:v where y=:v", "update t set x=? where y=?", {"v", "v"}},
        TPlaceholderCase{"select ':a', 'it'':b', \":c\" from t", "select ':a', 'it'':b', \":c\" from t", {}},
        TPlaceholderCase{"select x::text, 10:30 -- :a\n, :b /* :c */", "select x::text, 10:30 -- :a\n, ? /* :c */",
                         {"b"}},
        TPlaceholderCase{"select 'open", "select 'open", {}}));
