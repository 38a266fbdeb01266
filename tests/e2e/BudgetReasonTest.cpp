// The reason of a withdraw: typed beside the status choice, kept in the audit rows.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyInput.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

class BudgetReasonTest : public BudgetWindowTest {
protected:
    // Three confirmed rows, listed in the detail layout.
    void OpenConfirmed()
    {
        AddStandardUnits();
        AddBudgets({{1, "320001001", "1"}, {2, "320001001", "1"}, {3, "320001001", "1"}});
        ASSERT_NE(Open(), nullptr);
        Choose("rbtnDetail");
        Choose("rbtnOK");
    }
    void Keys(TControl& control, const std::string& keys)
    {
        std::string error;
        EXPECT_TRUE(SendKeys(control, keys, error)) << error;
    }
    // budgid, new status and reason ("-" for NULL) of each audit row, oldest first.
    Table Audit()
    {
        return Select("select budgid, newstatus, coalesce(reason, '-') from BusiBudgetLog order by logid");
    }
};

TEST_P(BudgetReasonTest, AWithdrawsReasonGoesIntoItsAuditRowsAndIsClearedAfterwards)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001", "1"}, {2, "320001001", "1"}, {3, "320001001", "1"}});
    ASSERT_NE(Open(), nullptr);
    auto* reason = Get<TEdit>("edtReason");
    EXPECT_FALSE(reason->Visible()); // 未确认 is on
    EXPECT_EQ(reason->PlaceholderText(), "撤销原因（可选）");
    Choose("rbtnDetail");
    Choose("rbtnOK");
    ASSERT_TRUE(reason->Visible());
    reason->SetText(std::string(250, 'x'));
    EXPECT_EQ(reason->Text(), std::string(200, 'x'));

    reason->SetText("指标录入有误");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    Click("tbtnCancel");
    EXPECT_TRUE(Messages().empty()); // no question
    EXPECT_EQ(reason->Text(), "");
    ASSERT_TRUE(Tick(0));
    Click("tbtnCancel");
    EXPECT_EQ(Audit(), (Table{{"1", "0", "指标录入有误"}, {"2", "0", "指标录入有误"}, {"3", "0", "-"}}));

    // A confirm takes no reason; the field goes with 已确认.
    Choose("rbtnNO");
    EXPECT_FALSE(reason->Visible());
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    ASSERT_EQ(Audit().size(), 4u);
    EXPECT_EQ(Audit().back()[1], "1");
    EXPECT_EQ(Audit().back()[2], "-");
}

TEST_P(BudgetReasonTest, AWithdrawThatSavesNothingKeepsTheReason)
{
    OpenConfirmed();
    auto* reason = Get<TEdit>("edtReason");
    reason->SetText("重复下达");
    ASSERT_TRUE(Tick(0));
    Exec("update BusiBudget set status = '0'"); // another user withdrew them all
    Click("tbtnCancel");
    EXPECT_EQ(reason->Text(), "重复下达");
    EXPECT_TRUE(Audit().empty());
}

TEST_P(BudgetReasonTest, WithoutTheColumnTheFieldIsHiddenAndWithdrawsAreStillAudited)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001", "1"}});
    Exec("alter table BusiBudgetLog drop column reason");
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Choose("rbtnOK");
    EXPECT_FALSE(Get<TEdit>("edtReason")->Visible());
    ASSERT_TRUE(Tick(0));
    Click("tbtnCancel");
    EXPECT_EQ(StatusOf(1, 2025), "0");
    EXPECT_EQ(Select("select budgid, newstatus from BusiBudgetLog"), (Table{{"1", "0"}}));
}

// Tab reaches the field after the status choice; Ctrl+A and Ctrl+C in it work on its text.
TEST_P(BudgetReasonTest, KeysInTheFieldActOnItsText)
{
    OpenConfirmed();
    auto* reason = Get<TEdit>("edtReason");
    Keys(*Get<TControl>("rbtnOK"), "Tab");
    EXPECT_TRUE(HasFocus(*reason));
    Keys(*reason, "Tab");
    EXPECT_TRUE(HasFocus(*Get<TControl>("edtFind")));

    ASSERT_TRUE(Tick(0));
    reason->SetText("年中调整");
    SetClipboardText("before");
    Keys(*reason, "Ctrl+A, Ctrl+C");
    EXPECT_EQ(ClipboardText(), "年中调整");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Audit().empty());
    EXPECT_EQ(StatusOf(1, 2025), "1");
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetReasonTest, WINDOW_BACKENDS);

} // namespace
