// Another statement on the connection while the list's rows arrive: on
// PostgreSQL it stops them, and the window reads the list again without a word.
#include "tests/e2e/BudgetWindowFixture.h"

#include "data/untDataBase.h"
#include "host/Host.h"

#include "platform/db/ADO.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

class ListRelistTest : public BudgetWindowTest {};

TEST_P(ListRelistTest, AStatementWhileRowsArriveLeavesTheWholeListAndNoMessage)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 3000; ++id)
        rows.push_back({id, id % 2 ? "320001001" : "320002"});
    AddBudgets(rows);
    ASSERT_NE(Open(), nullptr);
    Tree()->SetSelected(Node("预算单位"));
    auto* detail = Get<TRadioButton>("rbtnDetail");
    TNextGrid* grid = Grid();
    ASSERT_TRUE(detail && grid);
    detail->SetChecked(true);
    ASSERT_TRUE(grid->RowsArriving());
    // A statement of its own on the window's connection, as a level of the tree reads.
    TADOQuery query(nullptr);
    query.SetConnection(Host->DbManager()->GetConnection("Def"));
    query.SQL().SetText("SELECT COUNT(*) AS n FROM pubdept");
    ASSERT_NO_THROW(query.Open());
    EXPECT_GT(query.FieldByName("n")->Value().AsInteger(), 0);
    query.Close();
    WholeList();
    EXPECT_EQ(Rows(), 3001);
    EXPECT_EQ(Column("NumId")[2999], "3000");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Get<TToolButton>("tbtnConfirm")->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Db, ListRelistTest, WINDOW_BACKENDS);

} // namespace
