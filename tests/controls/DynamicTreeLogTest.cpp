// What a dynamic tree drops reaches the log: a failing level with its statement,
// a row that gets no node with the reason.
#include "tests/controls/DynamicTreeFixture.h"
#include "tests/support/LogCapture.h"

// A failing query leaves two records: an error with the statement and its bound values, then a
// warning about the outcome for the tree. A row that cannot be read gives a message of its own
// kind.
TEST_F(TDynamicTreeTest, DroppedLoadErrorsAreLogged)
{
    CreateTree(SampleRows());
    Configure();
    {
        TLogCapture capture;
        Tree->SqlTable().SetText("select * from no_such_table");
        Tree->SetActive(true);
        ASSERT_EQ(View->NodeCount(), 0);
        const std::vector<TLogRecord> records = capture.Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].Level, TLogLevel::Error);
        EXPECT_EQ(records[0].Message.rfind("TDynamicTree: EDatabaseError: ", 0), 0u) << records[0].Message;
        EXPECT_NE(records[0].Message.find("no_such_table"), std::string::npos);
        // Line breaks of the statement appear as a backslash and an n, which keeps the record on
        // one line.
        EXPECT_NE(records[0].Message.find("| SQL: select * from (\\nselect * from no_such_table\\n) a where a.piid"),
                  std::string::npos)
            << records[0].Message;
        // The first level asks for the children of TopVirNodeIdValue, which Configure set to "0".
        EXPECT_NE(records[0].Message.find("| values: :DynTreeParentId='0'"), std::string::npos) << records[0].Message;
        EXPECT_EQ(records[1].Level, TLogLevel::Warning);
        EXPECT_EQ(records[1].Message.rfind("TDynamicTree: the tree stays empty: EDatabaseError: ", 0), 0u)
            << records[1].Message;
        // The failed load left the tree active, and it must be inactive for the next activation to
        // load again.
        Tree->SetActive(false);
    }

    TLogCapture capture;
    Tree->SqlTable().SetText("select * from tree");
    Tree->FieldCaption = "captoin";
    Tree->SetActive(true);
    ASSERT_EQ(View->NodeCount(), 1);
    const std::vector<std::string> messages = capture.Messages();
    // The loop below would pass on an empty list, so this makes sure something was logged.
    ASSERT_FALSE(messages.empty());
    for (const std::string& message : messages) {
        EXPECT_EQ(message.rfind("TDynamicTree: a row gets no node: EDatabaseError: ", 0), 0u) << message;
        EXPECT_NE(message.find("captoin"), std::string::npos) << message;
    }
}
