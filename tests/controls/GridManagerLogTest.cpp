// A list query that does not open shows nothing but is logged.
#include "tests/controls/GridFixture.h"
#include "tests/support/LogCapture.h"

TEST_F(TGridFixture, AFillWhoseQueryFailsIsLoggedOnce)
{
    CreateBudget({{1, 10.0, 5.0, 5.0}});
    MakeManager(DetailDefinitions());
    // Capturing starts after the setup, so the count below covers the fill alone.
    TLogCapture capture;
    Manager->FillGrid(Grid.get(), "SELECT * FROM missing_table WHERE eid LIKE :eid", {{"eid", "320%"}}, true, false,
                      true);
    EXPECT_EQ(Grid->RowCount(), 0);
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(messages[0].rfind("OpenDefSql: EDatabaseError: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("missing_table"), std::string::npos);
    // Code 1 is SQLite's generic error. The statement is logged with its placeholder, and the
    // bound value follows separately.
    EXPECT_NE(messages[0].find(" [code 1] | SQL: SELECT * FROM missing_table WHERE eid LIKE :eid | values: :eid='320%'"),
              std::string::npos)
        << messages[0];
}
