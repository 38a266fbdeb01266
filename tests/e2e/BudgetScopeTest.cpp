// A current unit that is not a unit of pubdept closes the window's scope:
// empty tree and list, both buttons disabled, one message, nothing written.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

class BudgetScopeTest : public BudgetWindowTest {
protected:
    void ClickItem(const std::string& name)
    {
        if (auto* item = Get<TMenuItem>(name))
            item->Click();
    }
};

TEST_P(BudgetScopeTest, AnUnknownUnitListsNothingAndConfirmsNothing)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320002"}, {3, "330001"}, {4, "320001001", "1"}});
    const std::map<int, std::string> before = Statuses();
    // Empty, unknown, unknown under a known parent, and codes with a quote, a
    // wildcard, a tab or a stray byte beside a known code.
    for (const std::string code : {"", "999999", "320999", "320001'", "32000%", "320001\t", "3200\xff", "32"}) {
        SCOPED_TRACE(code);
        Host.reset();
        Options.UnitCode = code;
        ASSERT_NE(Open(), nullptr);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, "当前单位不存在，无法确认预算指标。");
        EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
        EXPECT_EQ(Messages()[0].Flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(Tree()->NodeCount(), 0);
        EXPECT_EQ(Rows(), 0);
        EXPECT_FALSE(Get<TToolButton>("tbtnConfirm")->Enabled());
        EXPECT_FALSE(Get<TToolButton>("tbtnCancel")->Enabled());

        // Every filter and the unit set leave it closed, without saying it again.
        Choose("rbtnDetail");
        Choose("rbtnOK");
        Get<TComboBox>("cobBType")->SetItemIndex(0);
        Get<TRadioGroup>("rgpShowEid")->SetItemIndex(1);
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Tree()->NodeCount(), 0);
        EXPECT_FALSE(Get<TToolButton>("tbtnCancel")->Enabled());
        for (const char* item : {"pmuAll", "mnuCheck", "mnuCancel", "mnuDel"})
            ClickItem(item);
        EXPECT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Statuses(), before);
    }
}

TEST_P(BudgetScopeTest, AKnownUnitKeepsItsPrefixRules)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320002"}, {3, "330001"}});
    // A unit of pubdept that is left out of the tree still opens the window.
    Exec("update pubdept set useflag = '1' where eid = '320002'");
    Options.UnitCode = "320002";
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Messages().empty());
    Choose("rbtnDetail");
    EXPECT_EQ(Column("budgid"), (std::vector<std::string>{"1", "合计"})); // the first leaf's rows
    EXPECT_TRUE(Get<TToolButton>("tbtnConfirm")->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetScopeTest, WINDOW_BACKENDS);

} // namespace
