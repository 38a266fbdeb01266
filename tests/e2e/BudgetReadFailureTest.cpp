// Lists, tree levels and layout files the window cannot use: the user is told,
// the grid shows no stale rows, the tree keeps its nodes.
#include "tests/e2e/BudgetWindowFixture.h"

#include "demo/Schema.h"
#include "tests/support/LogCapture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <QTemporaryDir>

#include <fstream>

namespace {

using Ids = std::vector<std::string>;

// Prefix only: ReadFailures() matches it at position 0 and also demands text after it, where the
// database error is expected.
const char* const ReadFailed = "读取预算数据失败：";
// Two leading spaces mark each level. This is the tree while rgpShowEid stands at index 0; index 1
// adds 320001002, as the fill error test expects.
const Ids StandardTree{"预算单位", "  320 南京市", "    320001 财政局", "      320001001 机关", "    320002 教育局"};

class BudgetReadFailureTest : public BudgetWindowTest {
protected:
    DemoDialect Dialect() const
    {
        return GetParam() == TWindowBackend::SQLite ? DemoDialect::SQLite : DemoDialect::PostgreSQL;
    }
    void DropView() { Exec("drop view vwBudget"); }
    // Runs the schema's own statement for the backend under test, so the view comes back as the
    // demo defines it. The match is case-sensitive; if no statement matched, nothing would run and
    // the view would stay missing.
    void CreateView()
    {
        for (const QString& statement : DemoIndexStatements(Dialect()))
            if (statement.contains(QStringLiteral("VIEW vwBudget")))
                Exec(statement.toStdString());
    }
    // The read failures shown since the message at index from.
    int ReadFailures(size_t from = 0)
    {
        // The message list is cumulative, so tests compare running totals: 1, then 2, and still 2
        // after a refresh that read well. A box of another kind fails the test, so each count also
        // shows that nothing else was told.
        int count = 0;
        for (size_t i = from; i < Messages().size(); ++i) {
            const auto& m = Messages()[i];
            if (m.Text.rfind(ReadFailed, 0) == 0) {
                ++count;
                EXPECT_GT(m.Text.size(), std::string(ReadFailed).size()) << "no database error in " << m.Text;
                EXPECT_EQ(m.Caption, "Kelvador 7.1-操作确认");
                EXPECT_EQ(m.Flags, MB_OK | MB_ICONEXCLAMATION);
            } else {
                ADD_FAILURE() << "unexpected message " << m.Text;
            }
        }
        return count;
    }
    bool ConfirmEnabled() { return Get<TToolButton>("tbtnConfirm")->Enabled(); }
};

TEST_P(BudgetReadFailureTest, AListThatCannotBeReadIsToldAndShowsNoStaleRows)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_EQ(Column("budgid"), (Ids{"1", "2", "合计"}));
    ASSERT_TRUE(ConfirmEnabled());

    DropView();
    {
        // The capture covers just this one switch, so exactly one error record must come from the
        // failed read.
        TLogCapture log;
        Choose("rbtnSum");
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Records()[0].Level, TLogLevel::Error);
        EXPECT_NE(log.Records()[0].Message.find("vwBudget"), std::string::npos) << log.Records()[0].Message;
    }
    EXPECT_EQ(ReadFailures(), 1);
    // Zero means the totals row is gone too, not only the budget rows.
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(ConfirmEnabled());
    EXPECT_EQ(TreeLines(), StandardTree);
    // Every refresh that cannot read says so once.
    Choose("rbtnDetail");
    EXPECT_EQ(ReadFailures(), 2);
    EXPECT_EQ(Rows(), 0);

    CreateView();
    // The window already stands on rbtnDetail, so going through rbtnSum reads both lists again;
    // the failure count staying at 2 shows that both succeeded.
    Choose("rbtnSum");
    Choose("rbtnDetail");
    EXPECT_EQ(ReadFailures(), 2);
    EXPECT_EQ(Column("budgid"), (Ids{"1", "2", "合计"}));
    EXPECT_TRUE(ConfirmEnabled());
}

TEST_P(BudgetReadFailureTest, ATreeThatCannotBeReadIsToldOnceAndBuiltAgainLater)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    // Renaming instead of dropping keeps the units, so the same tree can be expected once the name
    // is restored.
    Exec("alter table pubdept rename to pubdept_away");
    Get<TRadioGroup>("rgpShowEid")->SetItemIndex(1);
    EXPECT_EQ(ReadFailures(), 1);
    EXPECT_EQ(Tree()->NodeCount(), 0);

    Exec("alter table pubdept_away rename to pubdept");
    Get<TRadioGroup>("rgpShowEid")->SetItemIndex(0);
    EXPECT_EQ(ReadFailures(), 1);
    EXPECT_EQ(TreeLines(), StandardTree);
    EXPECT_EQ(SelectedText(), "320001001 机关");
    // A single budget is listed, so its amount and the sum in the totals row are equal.
    EXPECT_EQ(Column("budgmoney"), (Ids{"100.25", "100.25"}));
}

// A fill that fails on a value (an amount that is no number) is told, and
// never reaches the tree, whose selection caused it.
class BudgetFillErrorTest : public BudgetReadFailureTest {};

TEST_P(BudgetFillErrorTest, AValueTheGridCannotTakeLeavesTheTreeWhole)
{
    AddStandardUnits();
    // The two budgets belong to different units, so the bad amount spoils the list of 320001001
    // and leaves that of 320002 readable.
    AddBudgets({{1, "320001001"}, {2, "320002"}});
    Exec("update BusiBudget set budgmoney = 'many' where budgid = 1"); // SQLite keeps the text
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    EXPECT_EQ(ReadFailures(), 1);
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(ConfirmEnabled());
    // Rebuilding the tree selects the first leaf, whose list fails inside the tree's load.
    Get<TRadioGroup>("rgpShowEid")->SetItemIndex(1);
    EXPECT_EQ(TreeLines(), (Ids{"预算单位", "  320 南京市", "    320001 财政局", "      320001001 机关",
                                "      320001002 国库中心", "    320002 教育局"}));
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_EQ(ReadFailures(), 2);
    EXPECT_EQ(Rows(), 0);
    // Another unit's rows read as before.
    Tree()->SetSelected(Node("320002 教育局"));
    EXPECT_EQ(Column("budgid"), (Ids{"2", "合计"}));
}

class BudgetLayoutFileTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        BudgetWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Must be set before Open(): it places the host in the directory where WriteLayout() puts
        // ngdBudget.for.
        ExePath = FHostDir.filePath(QStringLiteral("budget-host")).toStdString();
        AddStandardUnits();
        // The extra values put the second budget in a summary group of its own, so both lists show
        // two rows and the totals.
        AddBudgets({{1, "320001001"}, {2, "320001001", "0", "1", "1", "22"}});
    }
    void WriteLayout(const std::string& bytes)
    {
        // Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the
        // end of the statement, so the file is complete before a window opens, and each call
        // replaces the earlier content.
        std::ofstream(FHostDir.filePath(QStringLiteral("ngdBudget.for")).toStdString(), std::ios::binary) << bytes;
    }
    // Both layouts' column counts and rows, and the tree, after opening.
    void ExpectLists(int summaryColumns, int detailColumns)
    {
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(TreeLines(), StandardTree);
        EXPECT_TRUE(Messages().empty());
        TNextGrid* grid = Grid();
        EXPECT_EQ(grid->Columns().Count(), summaryColumns);
        EXPECT_EQ(Column("eid"), (Ids{"320001001", "320001001", "合计"}));
        EXPECT_EQ(Column("NumId"), (Ids{"1", "2", ""}));
        Choose("rbtnDetail");
        EXPECT_EQ(grid->Columns().Count(), detailColumns);
        EXPECT_EQ(Rows(), 3);
        EXPECT_EQ(Column("budgid").front(), "1");
        EXPECT_EQ(Column("NumId"), (Ids{"1", "2", ""}));
        // A column count alone would not show that the tick column still works, so a row is ticked
        // and read back.
        EXPECT_TRUE(Tick(0));
        EXPECT_EQ(Column("chk").front(), "True");
    }

private:
    QTemporaryDir FHostDir;
};

// Builds the layout file's text, numbering entries from 0: {{"chk", 2}, {"eid", 1}} gives high=1,
// names 0=chk and 1=eid, data types 0=2 and 1=1. Entries must not be empty, since size() - 1 would
// wrap around.
std::string Layout(const std::vector<std::pair<const char*, int>>& entries)
{
    std::string names = "[strFieldName]\n", types = "[xcFieldDataType]\n", shown = "[xcFieldType]\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        names += std::to_string(i) + "=" + entries[i].first + "\n";
        types += std::to_string(i) + "=" + std::to_string(entries[i].second) + "\n";
        shown += std::to_string(i) + "=1\n";
    }
    return "[DTFormatInfo]\nhigh=" + std::to_string(entries.size() - 1) + "\n" + names + types + shown;
}

TEST_P(BudgetLayoutFileTest, JunkBytesLeaveTheBuiltInColumns)
{
    // The literal is split after \x81 because a hex escape would swallow the following 0 as
    // another digit. The length is passed explicitly, as the leading zero byte would otherwise end
    // the string at once; the - 1 drops the terminator.
    const char junk[] = "\x00\xff[DTFormatInfo\nhigh=\x81" "0\n\x1b";
    WriteLayout(std::string(junk, sizeof junk - 1));
    ExpectLists(17, 33);
}

// Named by the detail layout only: refused for the summary list, used for the detail list.
TEST_P(BudgetLayoutFileTest, AColumnOfOneLayoutOnlyRefusesTheFileForTheOther)
{
    // All five names exist in the detail list, hence 5 columns there, while the summary list keeps
    // its built-in 17.
    WriteLayout(Layout({{"chk", 2}, {"eid", 1}, {"budgid", 1}, {"budgmoney", 0}, {"NumId", 1}}));
    ExpectLists(17, 5);
}

TEST_P(BudgetLayoutFileTest, LayoutsThatBreakTheListAreRefused)
{
    const std::vector<std::vector<std::pair<const char*, int>>> files = {
        {{"chk", 2}, {"eid", 1}, {"NumId", 1}, {"budgid", 1}}, // row numbers over budgid
        {{"eid", 1}, {"budgid", 1}, {"NumId", 1}},             // nothing to tick
        {{"chk", 1}, {"eid", 1}, {"budgid", 1}, {"NumId", 1}}, // the tick column as text
        {{"chk", 2}, {"eid", 1}, {"remark", 1}, {"NumId", 1}}, // no such column
    };
    for (const auto& file : files) {
        // The first and third names tell the cases apart: "chk NumId", "eid NumId", "chk budgid"
        // and "chk remark".
        SCOPED_TRACE(file[0].first + std::string(" ") + file[2].first);
        // The previous pass's host goes first, so ExpectLists() opens a new window on the file
        // just written.
        Host.reset();
        WriteLayout(Layout(file));
        ExpectLists(17, 33);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetReadFailureTest, WINDOW_BACKENDS);
// SQLite alone, because a numeric column in PostgreSQL would refuse the text 'many' in the update.
// The separate fixture class exists for this: it inherits the helpers but not the base suite's
// tests.
INSTANTIATE_TEST_SUITE_P(Db, BudgetFillErrorTest, testing::Values(TWindowBackend::SQLite), WindowBackendName);
INSTANTIATE_TEST_SUITE_P(Db, BudgetLayoutFileTest, WINDOW_BACKENDS);

} // namespace
