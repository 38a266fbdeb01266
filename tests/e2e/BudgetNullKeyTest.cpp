// Budget rows with NULL codes and amounts: listed, ticked, confirmed and
// withdrawn like any other, and an empty code kept apart from NULL.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/TreeView.h"

namespace {

using StatusMap = std::map<int, std::string>;

class BudgetNullKeyTest : public BudgetWindowTest {
protected:
    // BusiBudget takes NULL codes and amounts, as a host's table may; no audit table.
    void AllowNulls()
    {
        Exec("drop table BusiBudgetLog");
        if (GetParam() == TWindowBackend::PostgreSQL) {
            Exec("alter table BusiBudget alter column mid drop not null, alter column bkid drop not null,"
                 " alter column budgmoney drop not null, alter column duemoney drop not null,"
                 " alter column balamoney drop not null");
            return;
        }
        // A table made by a select has no NOT NULL; the view keeps its name.
        Exec("pragma legacy_alter_table = on");
        Exec("alter table BusiBudget rename to BusiBudgetNotNull");
        Exec("create table BusiBudget as select * from BusiBudgetNotNull where 0 = 1");
        Exec("drop table BusiBudgetNotNull");
        Exec("create unique index ix_busibudget_id on BusiBudget (budgid)");
    }
    // The grid row whose cell of the column reads the text; -1 when none.
    int RowWhere(const std::string& column, const std::string& text)
    {
        const std::vector<std::string> cells = Column(column);
        const auto found = std::find(cells.begin(), cells.end(), text);
        return found == cells.end() ? -1 : static_cast<int>(found - cells.begin());
    }
    // Ticks that row and clicks the button; the strip's line after it.
    std::string Write(const std::string& column, const std::string& text, const std::string& button)
    {
        const int row = RowWhere(column, text);
        EXPECT_GE(row, 0) << column << " " << text;
        EXPECT_TRUE(Tick(row));
        Click(button);
        return Get<TMessageStrip>("MessageStrip")->Text();
    }
};

TEST_P(BudgetNullKeyTest, NullCodesAreGroupsOfTheirOwnAndAreWrittenAlone)
{
    AllowNulls();
    AddStandardUnits();
    TBudgetRow nullSource{1, "320001001"}, emptySource{2, "320001001"}, source{3, "320001001"},
        nullCodes{4, "320001001"};
    nullSource.Budg = 101;
    emptySource.Budg = 102;
    source.Budg = 103;
    nullCodes.Iid = "009";
    AddBudgets({nullSource, emptySource, source, nullCodes});
    Exec("update BusiBudget set bkid = NULL where budgid = 1");
    Exec("update BusiBudget set bkid = '' where budgid = 2");
    Exec("update BusiBudget set mid = NULL, bkid = NULL, budgmoney = NULL, duemoney = NULL, balamoney = NULL"
         " where budgid = 4");
    ASSERT_NE(Open(), nullptr);
    if (TTreeNode* node = Node("320001 财政局"))
        Tree()->SetSelected(node);
    // NULL and '' both show as an empty cell, and stay two groups.
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(Column("bkid")[static_cast<size_t>(RowWhere("budgmoney", "101"))], "");
    EXPECT_EQ(Column("bkid")[static_cast<size_t>(RowWhere("budgmoney", "102"))], "");

    EXPECT_EQ(Write("budgmoney", "101", "tbtnConfirm"), "已确认1条");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "0"}, {4, "0"}}));
    EXPECT_EQ(Write("budgmoney", "102", "tbtnConfirm"), "已确认1条");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "0"}}));
    EXPECT_EQ(Write("iid", "009", "tbtnConfirm"), "已确认1条"); // NULL sums equal NULL sums
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "1"}}));

    Choose("rbtnOK");
    EXPECT_EQ(Write("budgmoney", "101", "tbtnCancel"), "已撤销1条");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "0"}, {4, "1"}}));

    // The detail row with NULL codes and NULL amounts.
    Choose("rbtnDetail");
    EXPECT_EQ(Write("budgid", "4", "tbtnCancel"), "已撤销1条");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "0"}, {4, "0"}}));
    Choose("rbtnNO");
    EXPECT_EQ(Write("budgid", "4", "tbtnConfirm"), "已确认1条");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "0"}, {4, "1"}}));
    EXPECT_TRUE(Messages().empty()) << Messages()[0].Text << " " << Messages()[0].Detail;
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetNullKeyTest, WINDOW_BACKENDS);

} // namespace
