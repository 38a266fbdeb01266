// Keys that would write ask first; copying writes nothing.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBar.h"

#include <QAction>

namespace {

using StatusMap = std::map<int, std::string>;

// Adds a grid listing and key input to the window fixture. The rows are stored before the window
// opens, and the third value of a TBudgetRow is its status, so budget 4 starts as "1".
class BudgetAskTest : public BudgetWindowTest {
protected:
    // Three unconfirmed rows and one confirmed, listed in the detail layout.
    void OpenDetail()
    {
        AddStandardUnits();
        TBudgetRow confirmed{4, "320001001", "1"};
        AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, confirmed});
        ASSERT_NE(Open(), nullptr);
        Choose("rbtnDetail");
    }
    // Sends the keys to the grid; the test on edits calls SendKeys itself with the edit as the
    // target.
    void Keys(const std::string& keys)
    {
        std::string error;
        EXPECT_TRUE(SendKeys(*Grid(), keys, error)) << error;
    }
};

// Presses the key three times on the same ticks: unanswered, answered No, answered Yes.
TEST_P(BudgetAskTest, CtrlAAsksWithNoAsDefaultAndWritesOnlyOnYes)
{
    OpenDetail();
    ASSERT_TRUE(Tick(0));
    // Ticks go by row index, so rows 0 and 2 are budgets 1 and 3, the two that change on Yes.
    ASSERT_TRUE(Tick(2));
    const StatusMap before{{1, "0"}, {2, "0"}, {3, "0"}, {4, "1"}};
    Keys("Ctrl+A"); // unanswered: the default button, No
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "确认选中的2条预算指标？");
    EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
    EXPECT_EQ(Messages()[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(Messages()[0].Detail, "控制金额：200.50\n财政金额：121.00");
    EXPECT_EQ(Statuses(), before);
    // The answer is queued before the keys are sent, because the question is answered while
    // SendKeys is still running.
    Shown->Answers.push_back(IDNO);
    Keys("Ctrl+A");
    EXPECT_EQ(Statuses(), before);
    EXPECT_EQ(Column("chk")[0], "True"); // nothing happened: the ticks stay

    Shown->Answers.push_back(IDYES);
    Keys("Ctrl+A");
    // Budget 2 was not ticked and stays "0"; budget 4 was confirmed from the start.
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "1"}, {4, "1"}}));
    // One question for each press and nothing more, so a successful write brings up no message of
    // its own.
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_P(BudgetAskTest, CtrlCAsksBeforeWithdrawing)
{
    OpenDetail();
    // Lists the confirmed rows, so row 0 is now budget 4, the only one with status "1".
    Choose("rbtnOK");
    ASSERT_TRUE(Tick(0));
    Keys("Ctrl+C");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "撤销选中的1条预算指标的确认？");
    EXPECT_EQ(Messages()[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The first press had no queued answer and counted as No.
    EXPECT_EQ(StatusOf(4, 2025), "1");
    Shown->Answers.push_back(IDYES);
    Keys("Ctrl+C");
    EXPECT_EQ(StatusOf(4, 2025), "0");

    // Ctrl+A has nothing to confirm while confirmed rows are listed.
    Messages().clear();
    Keys("Ctrl+A");
    EXPECT_TRUE(Messages().empty());
}

// The write without a question belongs to the menu item and the button, while the key has its own
// path that asks. The action therefore only displays the key: a shortcut bound in Qt would trigger
// it directly.
TEST_P(BudgetAskTest, MenuItemsAndToolButtonsWriteWithoutAQuestion)
{
    OpenDetail();
    auto* check = Get<TMenuItem>("mnuCheck");
    EXPECT_EQ(check->ShortCut(), ShortCut('A', ssCtrl));
    EXPECT_EQ(check->Action()->text().toStdString(), "确认\tCtrl+A"); // shown, not bound
    EXPECT_TRUE(check->Action()->shortcut().isEmpty());
    ASSERT_TRUE(Tick(0));
    // Confirming takes budget 1 off the unconfirmed list, so the next Tick(0) hits budget 2. That
    // is why both end as "1" and budget 3 stays "0".
    check->Action()->trigger();
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "1"}}));
    EXPECT_TRUE(Messages().empty());
    // Nothing ticked: the same prompt as the button's.
    Keys("Ctrl+A");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "请选择需要确认的预算指标信息!");
    EXPECT_EQ(Messages()[0].Flags, MB_OK | MB_ICONEXCLAMATION);
}

TEST_P(BudgetAskTest, CopyPutsTheSelectedRowsShownCellsOnTheClipboard)
{
    OpenDetail();
    ASSERT_TRUE(Tick(1));
    Grid()->SelectRow(1);
    // Builds the text from the grid itself: shown columns in their order, without the tick column,
    // separated by tabs and ended by a newline.
    std::string expected;
    for (int col : Grid()->ShownColumns())
        if (Grid()->Columns()[col]->Name() != "chk")
            expected += (expected.empty() ? "" : "\t") + Grid()->DisplayCells(col, 1);
    expected += "\n";
    // rfind from position 0 tests for a prefix. It pins the expected text to the budget id and
    // unit code, so the comparison below cannot pass on a wrong row.
    EXPECT_EQ(expected.rfind(Column("budgid")[1] + "\t320001001\t", 0), 0u) << expected;
    Get<TMenuItem>("pmuCopy")->Click();
    EXPECT_EQ(ClipboardText(), expected);
    // The copy item stands directly after pmuClear in the popup menu.
    EXPECT_EQ(Get<TMenuItem>("pmuCopy")->Parent()->IndexOf(Get<TMenuItem>("pmuCopy")),
              Get<TMenuItem>("pmuClear")->Parent()->IndexOf(Get<TMenuItem>("pmuClear")) + 1);

    // Replaces the first copy, so the next check passes only if the key copies again.
    SetClipboardText("before");
    Keys("Ctrl+Insert");
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "0"}, {4, "1"}}));
    EXPECT_TRUE(Messages().empty());
}

// In an edit Ctrl+A selects its text and Ctrl+C copies it, while confirm
// (未确认) or withdraw (已确认) could run: no question, no write.
TEST_P(BudgetAskTest, CtrlAAndCtrlCInAnEditWorkOnItsText)
{
    OpenDetail();
    const StatusMap before{{1, "0"}, {2, "0"}, {3, "0"}, {4, "1"}};
    const std::pair<const char*, const char*> cases[] = {
        {"rbtnNO", "edtFind"}, {"rbtnOK", "edtFind"}, {"rbtnOK", "edtReason"}};
    for (const auto& [status, name] : cases) {
        SCOPED_TRACE(std::string(status) + " " + name);
        Choose(status);
        // A tick may remain from the case before, as rbtnOK comes twice in a row. With a row
        // ticked, confirm or withdraw would have something to act on, so the absence of a question
        // means something.
        if (Column("chk")[0] != "True") {
            ASSERT_TRUE(Tick(0));
        }
        auto* edit = Get<TEdit>(name);
        ASSERT_TRUE(edit->Visible());
        edit->SetText("320001");
        SetClipboardText("before");
        std::string error;
        ASSERT_TRUE(SendKeys(*edit, "Ctrl+A", error)) << error;
        ASSERT_TRUE(SendKeys(*edit, "Ctrl+C", error)) << error;
        EXPECT_EQ(ClipboardText(), "320001"); // all of it selected, then copied
        EXPECT_EQ(edit->Text(), "320001");
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Statuses(), before);
        // The tick is still there, so the keys did not reach the grid's commands.
        EXPECT_EQ(Column("chk")[0], "True");
        // Empties the edit so that its text does not carry over into the next case.
        edit->SetText("");
    }
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetAskTest, WINDOW_BACKENDS);

} // namespace
