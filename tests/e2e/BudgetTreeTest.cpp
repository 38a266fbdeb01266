// The unit tree of the budget window: its unit sets, node texts and selections.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/ui/RadioGroup.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

using Ids = std::vector<std::string>;
using BudgetTreeTest = BudgetWindowTest;

// Only 320001002 has replaceflag '1', so it is missing under item 0 and appears under item 1;
// 320001009 with useflag '1' and the 330 branch appear under neither. The three budget rows sit on
// three different units, so a sum of 100.25 shows that the list covers the selected leaf alone.
TEST_P(BudgetTreeTest, UnitSetsOfBothItemsWithTheFirstLeafSelected)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001002"}, {3, "320001009"}});
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TreeLines(), (Ids{"预算单位", "  320 南京市", "    320001 财政局", "      320001001 机关",
                                "    320002 教育局"}));
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_EQ(Column("budgmoney"), (Ids{"100.25", "100.25"}));

    Get<TRadioGroup>("rgpShowEid")->SetItemIndex(1);
    EXPECT_EQ(TreeLines(), (Ids{"预算单位", "  320 南京市", "    320001 财政局", "      320001001 机关",
                                "      320001002 国库中心", "    320002 教育局"}));
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_EQ(Column("budgmoney"), (Ids{"100.25", "100.25"}));
    EXPECT_TRUE(Get<TToolButton>("tbtnConfirm")->Enabled());

    Get<TRadioGroup>("rgpShowEid")->SetItemIndex(0);
    EXPECT_EQ(TreeLines().size(), 5u);
    EXPECT_EQ(SelectedText(), "320001001 机关");
}

// Selecting a node lists the rows of its unit and of every unit below it, in code order.
TEST_P(BudgetTreeTest, SelectionSetsTheUnitPrefix)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001"}, {3, "320002"}, {4, "330001"}, {5, "320001002"}});
    // Row 4 on 330001 belongs in no list. Row 5 sits on 320001002, which the tree leaves out for
    // its replaceflag, yet it is listed with 320001 because its code starts with that prefix.
    const struct {
        std::string UnitCode, Node;
        Ids Listed;
    } cases[] = {
        {"320001", "320001 财政局", {"2", "1", "5", "合计"}},
        {"320001", "320002 教育局", {"3", "合计"}},
        {"320001", "预算单位", {"2", "1", "5", "3", "合计"}},
        // A nine-character code: the top node stands for 320, the tree for 320001.
        {"320001001", "预算单位", {"2", "1", "5", "3", "合计"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UnitCode + " " + c.Node);
        Host.reset();
        Options.UnitCode = c.UnitCode;
        ASSERT_NE(Open(), nullptr);
        Choose("rbtnDetail");
        for (int i = 0; i < Tree()->NodeCount(); ++i)
            if (Tree()->NodeAt(i)->Text() == c.Node)
                Tree()->SetSelected(Tree()->NodeAt(i));
        EXPECT_EQ(SelectedText(), c.Node);
        EXPECT_EQ(Column("budgid"), c.Listed);
    }
    // The tree left by the last case starts at 320001, although its top node listed row 3 of
    // 320002, a unit this tree does not show.
    EXPECT_EQ(TreeLines(), (Ids{"预算单位", "  320001 财政局", "    320001001 机关"}));
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetTreeTest, WINDOW_BACKENDS);

} // namespace
