// Ticking the budget list as a user does (cells, Space, the header's box) and
// the message strip's count and sums of the ticked rows.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "tests/support/UserInput.h"

#include <QTableView>

namespace {

using Texts = std::vector<std::string>;

class BudgetTicksTest : public BudgetWindowTest {
protected:
    // Three groups of the summary list, amounts chosen so that binary
    // fractions show (0.1 + 0.2) and thousands separators are needed.
    void AddThreeGroups()
    {
        AddStandardUnits();
        TBudgetRow a{1, "320001001"}, b{2, "320001001"}, c{3, "320001001"};
        a.Iid = "001", a.Budg = 1234567.5, a.Due = 0.1;
        b.Iid = "002", b.Budg = 1000, b.Due = 0.2;
        c.Iid = "003", c.Budg = 2.25, c.Due = 3;
        AddBudgets({a, b, c});
    }
    std::string Strip() { return Get<TMessageStrip>("MessageStrip") ? Get<TMessageStrip>("MessageStrip")->Text() : "?"; }
    QTableView& View() { return *static_cast<QTableView*>(Grid()->Widget()); }
    void ClickTickHeader() { ClickHeaderSection(*View().horizontalHeader(), 0); }
};

TEST_P(BudgetTicksTest, StripSumsTheTickedRowsAsTheUserTicks)
{
    AddThreeGroups();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Strip(), "");
    ASSERT_TRUE(Tick(0));
    EXPECT_EQ(Strip(), "已选1行，控制金额1,234,567.50，财政金额0.10");
    ASSERT_TRUE(Tick(1));
    EXPECT_EQ(Strip(), "已选2行，控制金额1,235,567.50，财政金额0.30");
    ASSERT_TRUE(Tick(0)); // cleared again
    EXPECT_EQ(Strip(), "已选1行，控制金额1,000.00，财政金额0.20");
    ASSERT_TRUE(Tick(1));
    EXPECT_EQ(Strip(), "");

    Get<TMenuItem>("pmuAll")->Click(); // ticks the totals row too, which is never counted
    EXPECT_EQ(Column("chk"), Texts(4, "True"));
    EXPECT_EQ(Strip(), "已选3行，控制金额1,235,569.75，财政金额3.30");
    Get<TMenuItem>("pmuClear")->Click();
    EXPECT_EQ(Strip(), "");

    ASSERT_TRUE(Tick(2));
    Choose("rbtnDetail"); // a refresh clears every tick
    EXPECT_EQ(Strip(), "");
}

TEST_P(BudgetTicksTest, SpaceTicksTheCurrentRowInAnyColumn)
{
    AddThreeGroups();
    ASSERT_NE(Open(), nullptr);
    Grid()->SelectRow(2);
    View().setCurrentIndex(View().model()->index(2, 5)); // a text column is current
    PressSpace(View());
    EXPECT_EQ(Column("chk"), (Texts{"False", "False", "True", "False"}));
    EXPECT_EQ(Strip(), "已选1行，控制金额2.25，财政金额3.00");
    PressSpace(View());
    EXPECT_EQ(Column("chk"), Texts(4, "False"));
    EXPECT_EQ(Strip(), "");
}

TEST_P(BudgetTicksTest, HeaderBoxTicksEveryRowButTheTotals)
{
    AddThreeGroups();
    ASSERT_NE(Open(), nullptr);
    ClickTickHeader();
    EXPECT_EQ(Column("chk"), (Texts{"True", "True", "True", "False"}));
    EXPECT_EQ(Strip(), "已选3行，控制金额1,235,569.75，财政金额3.30");
    ClickTickHeader();
    EXPECT_EQ(Column("chk"), Texts(4, "False"));
    EXPECT_EQ(Strip(), "");

    ClickTickHeader();
    Click("tbtnConfirm");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "1"}, {2, "1"}, {3, "1"}}));
    EXPECT_EQ(Rows(), 0); // nothing unconfirmed is left
    EXPECT_EQ(Strip(), "已确认3条"); // the write's result outlasts the refresh that cleared the ticks
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetTicksTest, WINDOW_BACKENDS);

} // namespace
