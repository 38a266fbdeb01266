// Sorting the budget list by a header click: the totals row stays last, the
// rows are numbered again, ticks and writes reach the rows as shown, and the
// sort of each layout is kept across refreshes and for the next window.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/core/UserSettings.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/MessageStrip.h"
#include "tests/support/UserInput.h"

#include <QTableView>

namespace {

using Texts = std::vector<std::string>;

class BudgetSortTest : public BudgetWindowTest {
protected:
    // Three summary groups, listed by subject: amounts 1234567.5, 1000 and 2.25.
    void AddThreeGroups()
    {
        AddStandardUnits();
        TBudgetRow a{1, "320001001"}, b{2, "320001001"}, c{3, "320001001"};
        a.Bid = "2010101", a.Budg = 1234567.5;
        b.Bid = "2010102", b.Budg = 1000;
        c.Bid = "2010103", c.Budg = 2.25;
        AddBudgets({a, b, c});
    }
    void ClickHeader(const std::string& name)
    {
        auto& view = *static_cast<QTableView*>(Grid()->Widget());
        const int col = Grid()->Columns().FindColumn(name)->Index();
        view.scrollTo(view.model()->index(0, col));
        ClickHeaderSection(*view.horizontalHeader(), col);
    }
};

TEST_P(BudgetSortTest, HeaderClickSortsAboveTheTotalsAndNumbersTheRowsAgain)
{
    AddThreeGroups();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Column("bid"), (Texts{"2010101", "2010102", "2010103", ""}));
    ClickHeader("budgmoney");
    EXPECT_EQ(Column("bid"), (Texts{"2010103", "2010102", "2010101", ""}));
    EXPECT_EQ(Column("eid").back(), "合计");
    EXPECT_EQ(Column("budgmoney").back(), "1235569.75");
    EXPECT_EQ(Column("NumId"), (Texts{"1", "2", "3", ""}));
    ClickHeader("budgmoney");
    EXPECT_EQ(Column("bid"), (Texts{"2010101", "2010102", "2010103", ""}));
    ClickHeader("bname"); // texts: the same subject name everywhere keeps the listed order
    EXPECT_EQ(Column("bid"), (Texts{"2010101", "2010102", "2010103", ""}));
    ClickHeader("bid");
    ClickHeader("bid");
    EXPECT_EQ(Column("bid"), (Texts{"2010103", "2010102", "2010101", ""}));

    // A tick and a confirmation reach the row as shown.
    ASSERT_TRUE(Tick(2));
    EXPECT_EQ(Get<TMessageStrip>("MessageStrip")->Text(), "已选1行，控制金额1,234,567.50，财政金额60.50");
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "1"}, {2, "0"}, {3, "0"}}));
    // The refresh keeps the sort.
    EXPECT_EQ(Column("bid"), (Texts{"2010103", "2010102", ""}));
    EXPECT_EQ(Column("NumId"), (Texts{"1", "2", ""}));
}

TEST_P(BudgetSortTest, EachLayoutKeepsItsSortForTheNextWindow)
{
    AddThreeGroups();
    ASSERT_NE(Open(), nullptr);
    ClickHeader("budgmoney");
    Choose("rbtnDetail");
    EXPECT_EQ(Grid()->SortedColumn(), -1); // the detail layout was never sorted
    EXPECT_EQ(Column("budgid"), (Texts{"1", "2", "3", "合计"}));
    ClickHeader("budgid");
    ClickHeader("budgid");
    EXPECT_EQ(Column("budgid"), (Texts{"3", "2", "1", "合计"}));
    Choose("rbtnSum");
    EXPECT_EQ(Column("bid"), (Texts{"2010103", "2010102", "2010101", ""}));
    Window->Close();
    Host->App()->ProcessMessages();
    Window = nullptr;
    Host.reset();

    const TUserSettings kept("BudgetConfirm/BudgetConfirm.ini");
    EXPECT_EQ(kept.Read("ngdBudget.Summary", "Sort"), "budgmoney:asc");
    EXPECT_EQ(kept.Read("ngdBudget.Detail", "Sort"), "budgid:desc");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Column("bid"), (Texts{"2010103", "2010102", "2010101", ""}));
    Choose("rbtnDetail");
    EXPECT_EQ(Column("budgid"), (Texts{"3", "2", "1", "合计"}));
    EXPECT_EQ(Column("NumId"), (Texts{"1", "2", "3", ""}));
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetSortTest, WINDOW_BACKENDS);

} // namespace
