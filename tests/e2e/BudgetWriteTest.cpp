// Confirming, withdrawing and deleting ticked rows, each change read back from the database.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TreeView.h"

#include "tests/support/LogCapture.h"

#include <QAction>

namespace {

using Ids = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;

// Adds helpers for picking grid rows by cell text, choosing a tree node by its text and reading
// the message boxes' flags.
class BudgetWriteTest : public BudgetWindowTest {
protected:
    // Ticks the grid rows whose cell in the column reads one of the texts.
    void TickWhere(const std::string& column, const Ids& texts)
    {
        // The cells are read once, before the first tick. Every row that matches is ticked, and a
        // text found in no row is passed over without a failure, so the checks after the command
        // have to notice it.
        const Ids cells = Column(column);
        for (size_t row = 0; row < cells.size(); ++row)
            if (std::find(texts.begin(), texts.end(), cells[row]) != texts.end()) {
                EXPECT_TRUE(Tick(static_cast<int>(row))) << cells[row];
            }
    }
    // Hides the fixture's Select, which runs a query, so in these tests the plain name means
    // choosing a tree node. A text without a node leaves the selection as it was.
    void Select(const std::string& nodeText)
    {
        if (TTreeNode* node = Node(nodeText))
            Tree()->SetSelected(node);
    }
    // In the order shown. In these tests 36 comes with the question, 64 with the report of success
    // and 48 with a refusal or an empty selection.
    std::vector<int> MessageFlags()
    {
        std::vector<int> flags;
        for (const auto& shown : Messages())
            flags.push_back(shown.Flags);
        return flags;
    }
};

// The four rows are alike except for their budget id, so a write that went by unit or item would
// also change rows 2 and 4.
TEST_P(BudgetWriteTest, DetailConfirmAndWithdrawWriteExactlyTheTickedRows)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, {4, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickWhere("budgid", {"1", "3"});
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "1"}, {4, "0"}}));
    // Confirmed rows leave the unconfirmed list at once, without the filter being touched.
    EXPECT_EQ(Column("budgid"), (Ids{"2", "4", "合计"}));

    Choose("rbtnOK");
    EXPECT_EQ(Column("budgid"), (Ids{"1", "3", "合计"}));
    TickWhere("budgid", {"1"});
    Click("tbtnCancel");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "1"}, {4, "0"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"3", "合计"}));

    // The menu's confirm runs the same work, here through its shortcut's action.
    Choose("rbtnNO");
    TickWhere("budgid", {"2"});
    Get<TMenuItem>("mnuCheck")->Action()->trigger();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "1"}, {4, "0"}}));
    // Confirming and withdrawing that succeed show no message box.
    EXPECT_TRUE(Messages().empty());
}

// Rows 3 to 7 each differ from row 1 in one thing: unit, year, budget type, department class or
// item. If the summary's write left out one of these conditions, exactly that row would change
// with the group.
TEST_P(BudgetWriteTest, SummaryConfirmAndWithdrawReachTheWholeGroupUnderTheUnit)
{
    AddStandardUnits();
    TBudgetRow inGroup{1, "320001001"}, confirmed{2, "320001002", "1"}, otherUnit{3, "320002"},
        otherYear{4, "320001001"}, otherType{5, "320001001"}, otherClass{6, "320001001"}, otherItem{7, "320001001"};
    otherYear.Year = 2024;
    otherType.BType = "0";
    otherClass.DeptClass = "2";
    otherItem.Iid = "002";
    AddBudgets({inGroup, confirmed, otherUnit, otherYear, otherType, otherClass, otherItem});
    ASSERT_NE(Open(), nullptr);
    // Moves from the first leaf up to its parent, so the group covers both 320001001 and
    // 320001002.
    Select("320001 财政局");
    // Two groups, for items 001 and 002, both shown under the chosen unit instead of the leaf that
    // holds the row.
    EXPECT_EQ(Column("eid"), (Ids{"320001", "320001", "合计"}));
    TickWhere("iid", {"001"});
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}}));
    EXPECT_EQ(Column("iid"), (Ids{"002", ""}));

    Choose("rbtnOK");
    TickWhere("iid", {"001"});
    Click("tbtnCancel");
    // Row 2 was confirmed from the start and belongs to the same group, so withdrawing the group
    // takes it back too.
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}}));
    // An empty list has no totals row either.
    EXPECT_TRUE(Column("iid").empty());
}

// Both rows fall into the same group, so the office has to limit the write itself and not just
// what is listed. Row 2 must survive the confirmation and both deletions.
TEST_P(BudgetWriteTest, OwnOfficeRuleLimitsASummaryConfirmation)
{
    AddStandardUnits();
    TBudgetRow own{1, "320001001"}, other{2, "320001001"};
    other.Burid = "02";
    AddBudgets({own, other});
    Options.SysParam.OwnOfficeRule = 1;
    ASSERT_NE(Open(), nullptr);
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}}));
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnDel");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}})); // nothing listed, nothing ticked
    Choose("rbtnOK");
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnDel");
    EXPECT_EQ(Statuses(), (StatusMap{{2, "0"}}));
}

TEST_P(BudgetWriteTest, OwnOfficeRuleLooksAtTheRowOfTheFiscalYear)
{
    // Comes before the rows are added, since budget id 2 is used for two years.
    KeyBudgetRowsByYear();
    AddStandardUnits();
    // Budget id 2 is another office's row this year and was the user's office's last year.
    TBudgetRow own{1, "320001001"}, other{2, "320001001"}, lastYear{2, "320001001"};
    other.Burid = "02";
    // Keeps the default office 06, the user's own. A check that looked up the office by budget id
    // alone could find this row and let the 2025 row of the other office be changed.
    lastYear.Year = 2024;
    AddBudgets({own, other, lastYear});
    Options.SysParam.OwnOfficeRule = 1;
    ASSERT_NE(Open(), nullptr);
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnConfirm");
    // Statuses() is keyed by budget id and could hold just one of the two rows with id 2, so each
    // row is asked for with its year.
    EXPECT_EQ(StatusOf(1, 2025), "1");
    EXPECT_EQ(StatusOf(2, 2025), "0");
    Choose("rbtnOK");
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnDel");
    // An empty status means that the row is gone.
    EXPECT_EQ(StatusOf(1, 2025), "");
    EXPECT_EQ(StatusOf(2, 2025), "0");
    EXPECT_EQ(StatusOf(2, 2024), "0");
}

TEST_P(BudgetWriteTest, NothingTickedIsAnExclamation)
{
    AddStandardUnits();
    // One row per filter, so both lists have something that could have been ticked.
    AddBudgets({{1, "320001001"}, {2, "320001001", "1"}});
    ASSERT_NE(Open(), nullptr);
    Click("tbtnConfirm");
    Choose("rbtnOK");
    Click("tbtnCancel");
    ASSERT_EQ(Messages().size(), 2u);
    for (const auto& shown : Messages()) {
        // Withdrawing shows the same text as confirming.
        EXPECT_EQ(shown.Text, "请选择需要确认的预算指标信息!");
        EXPECT_EQ(shown.Caption, "Kelvador 7.1-操作确认");
        EXPECT_EQ(shown.Flags, 48);
    }
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}}));
}

// Each row is written for itself: the refusal of row 2 undoes neither row 1 before it nor row 3
// after it.
TEST_P(BudgetWriteTest, FailingRowIsLeftOutAndTheOthersAreWritten)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}});
    RefuseChanges(2);
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "1"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"2", "合计"}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "已保存2条，未保存1条。");
    EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
    EXPECT_EQ(Messages()[0].Flags, 48);
    EXPECT_EQ(Messages()[0].Detail, "2/在职人员工资：数据库拒绝：refused");
    // The refused row is still ticked after the list is refreshed, so the user can try it again.
    EXPECT_EQ(Column("chk").front(), "True");
}

// A refusal tells the database's own words on one line, cut at 200
// characters; the whole error goes to the log.
TEST_P(BudgetWriteTest, ARefusalIsToldInTheDatabasesWordsOnOneLine)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    std::string many;
    // 250 characters, more than the 200 that are told, so the cut must show in the message while
    // the log still has them all.
    for (int i = 0; i < 250; ++i)
        many += "拒";
    const std::string words = "第一行\n" + many;
    if (GetParam() == TWindowBackend::SQLite) {
        // Refuses updates of row 1 alone, so row 2 shows that the work goes on after the long
        // error.
        Exec("create trigger refuse_1 before update on BusiBudget when old.budgid = 1 begin select raise(abort, '" +
             words + "'); end");
    } else {
        // The detail text is there to be left out: the message is compared as a whole, so any
        // trace of it would fail the test.
        Exec("create function refuse_long() returns trigger language plpgsql as $$ begin raise exception '" + words +
             "' using detail = 'not told'; end $$");
        Exec("create trigger refuse_1 before update on BusiBudget for each row when (old.budgid = 1) "
             "execute function refuse_long()");
    }
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    // Created right before the click, so that it captures what the confirmation logs.
    const TLogCapture log(TLogLevel::Warning);
    Click("tbtnConfirm");
    // The line break has become a blank. That makes three characters and the blank, plus the 196
    // below. The row's id, item and the lead-in before them do not count toward the 200.
    std::string told = "1/在职人员工资：数据库拒绝：第一行 ";
    for (int i = 0; i < 196; ++i) // 200 characters with the first line and the blank
        told += "拒";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "已保存1条，未保存1条。");
    EXPECT_EQ(Messages()[0].Detail, told);
    // One and the same log entry must hold all 250 characters and the statement that failed.
    const std::vector<std::string> logged = log.Messages();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
        return line.find(many) != std::string::npos && line.find("update BusiBudget") != std::string::npos;
    })) << testing::PrintToString(logged);
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}}));
}

// Deleting two ticked detail rows under the host's settings and answers.
struct TDeleteCase {
    const char* Name;
    // Go into AskBeforeDelete and ReportDeleted, "1" for on and "0" for off.
    std::string Ask, Report;
    // Replies for the message boxes; empty where no question is expected.
    std::deque<int> Answers;
    int Refused;           // budget row whose delete fails, 0 for none
    StatusMap Left;        // rows in the database afterwards
    std::vector<std::pair<int, std::string>> Shown; // message boxes: flags and text
    Ids Listed;            // budgid cells afterwards
};

// A suite of its own with the same helpers, so it needs its own instantiation below.
class BudgetDeleteTest : public BudgetWriteTest {};

// Rows 1 and 3 are ticked in each case and row 2 never is. The refusal is tried on the first and
// on the last ticked row, so a result taken from just one of them would show the wrong box.
TEST_P(BudgetDeleteTest, DeletesTheTickedRowsAndReports)
{
    const std::pair<int, std::string> ask{36, "是否删除选中数据？"}, done{64, "数据删除成功。"},
        failed{48, "已保存1条，未保存1条。"};
    const TDeleteCase cases[] = {
        {"answered no", "1", "1", {IDNO}, 0, {{1, "0"}, {2, "0"}, {3, "0"}}, {ask}, {"1", "2", "3", "合计"}},
        {"answered yes", "1", "1", {IDYES}, 0, {{2, "0"}}, {ask, done}, {"2", "合计"}},
        {"neither asked nor reported", "0", "0", {}, 0, {{2, "0"}}, {}, {"2", "合计"}},
        {"first fails", "0", "1", {}, 1, {{1, "0"}, {2, "0"}}, {failed}, {"1", "2", "合计"}},
        {"last fails", "0", "1", {}, 3, {{2, "0"}, {3, "0"}}, {failed}, {"2", "3", "合计"}},
    };
    AddStandardUnits();
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Host.reset();
        // Each case deletes some of the rows, so all three are put back. This works because the
        // case before dropped its refusing trigger.
        Exec("delete from BusiBudget");
        AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}});
        if (c.Refused)
            RefuseChanges(c.Refused);
        Options.SysParam.AskBeforeDelete = c.Ask;
        Options.SysParam.ReportDeleted = c.Report;
        ASSERT_NE(Open(), nullptr);
        // Set after Open, because each case runs with a new host.
        Shown->Answers = c.Answers;
        Choose("rbtnDetail");
        TickWhere("budgid", {"1", "3"});
        Click("tbtnDel");
        EXPECT_EQ(Statuses(), c.Left);
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& message : Messages()) {
            // The caption goes with the kind of box: 48 has the confirmation caption, the question
            // and the success report have the other one.
            EXPECT_EQ(message.Caption, message.Flags == 48 ? "Kelvador 7.1-操作确认" : "Kelvador 7.1-提示信息");
            shown.emplace_back(message.Flags, message.Text);
        }
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(Column("budgid"), c.Listed);
        // A trigger left behind would refuse the clearing of the table in the next case. The
        // trigger's name differs between the backends.
        if (c.Refused)
            Exec(GetParam() == TWindowBackend::SQLite
                     ? "drop trigger refuse_delete_" + std::to_string(c.Refused)
                     : "drop trigger refuse_" + std::to_string(c.Refused) + " on BusiBudget");
    }
}

// Tick-all also ticks the totals row, which must count neither as a deletion nor as a failure. No
// answer is queued, and the deletion still goes ahead after the question.
TEST_P(BudgetDeleteTest, TickAllDeletesEveryListedRowAndReportsOnce)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Get<TMenuItem>("pmuAll")->Click();
    Click("tbtnDel");
    EXPECT_TRUE(Statuses().empty());
    EXPECT_EQ(MessageFlags(), (std::vector<int>{36, 64}));
    EXPECT_EQ(Rows(), 0);
}

// Row 2 is already confirmed and so not part of the unconfirmed list, yet it belongs to the group
// by unit, item and year and is deleted with it. The other unit, item and year stay.
TEST_P(BudgetDeleteTest, SummaryDeleteRemovesTheGroupWhateverItsStatus)
{
    AddStandardUnits();
    TBudgetRow otherItem{4, "320001001"}, otherYear{5, "320001001"};
    otherItem.Iid = "002";
    otherYear.Year = 2024;
    AddBudgets({{1, "320001001"}, {2, "320001002", "1"}, {3, "320002"}, otherItem, otherYear});
    ASSERT_NE(Open(), nullptr);
    Select("320001 财政局");
    TickWhere("iid", {"001"});
    Click("tbtnDel");
    EXPECT_EQ(Statuses(), (StatusMap{{3, "0"}, {4, "0"}, {5, "0"}}));
    EXPECT_EQ(Column("iid"), (Ids{"002", ""}));
}

// Unlike confirming, deleting with nothing ticked shows no box at all.
TEST_P(BudgetDeleteTest, HiddenCommandsStayInertAndNothingTickedAsksNothing)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Click("tbtnDel"); // nothing ticked
    // Ticked before the triggers fire, so that a hidden command that did run would have a row to
    // work on.
    ASSERT_TRUE(Tick(0));
    Get<TMenuItem>("mnuDel")->Action()->trigger(); // the shortcut of a hidden item
    Get<TMenuItem>("mnuMod")->Action()->trigger();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}}));
    EXPECT_EQ(Column("chk"), (Ids{"True", "False"}));
}

// A '%' or '_' inside a unit code matches only itself.
TEST_P(BudgetWriteTest, WildcardsInUnitCodesNeverReachOtherUnits)
{
    const struct {
        // As an unescaped LIKE pattern, 3_0% would match 310001, and 3%0% would match 399001,
        // which has a 0 further on.
        std::string Own, Other; // region codes: 3 characters each
    } cases[] = {{"3_0", "310"}, {"3%0", "399"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Own);
        Host.reset();
        Exec("delete from pubdept");
        Exec("delete from BusiBudget");
        AddUnits({{c.Own, "", "本区", "1"}, {c.Own + "001", c.Own, "本局"}, {c.Other, "", "他区", "1"},
                  {c.Other + "001", c.Other, "他局"}});
        AddBudgets({{1, c.Own + "001"}, {2, c.Other + "001"}});
        Options.UnitCode = c.Own + "001";
        ASSERT_NE(Open(), nullptr);
        // Only the own region's two units count: a single-unit scope.
        EXPECT_FALSE(Tree()->Visible());
        EXPECT_EQ(TreeLines(), (Ids{"预算单位", "  " + c.Own + " 本区", "    " + c.Own + "001 本局"}));
        // Makes the bare region code with its wildcard the prefix for the list, the confirmation
        // and the deletion that follow.
        Select(c.Own + " 本区");
        EXPECT_EQ(Column("eid"), (Ids{c.Own, "合计"}));
        Get<TMenuItem>("pmuAll")->Click();
        Click("tbtnConfirm");
        EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}}));
        Choose("rbtnOK");
        Get<TMenuItem>("pmuAll")->Click();
        Click("tbtnDel");
        EXPECT_EQ(Statuses(), (StatusMap{{2, "0"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetWriteTest, WINDOW_BACKENDS);
// The values given to BudgetWriteTest do not pass to the derived suite, whose tests would
// otherwise have no backend to run on.
INSTANTIATE_TEST_SUITE_P(Db, BudgetDeleteTest, WINDOW_BACKENDS);

} // namespace
