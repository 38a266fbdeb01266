// The budget window shows its codes whole: the code columns fit their texts
// (the user's own widths winning), and a double click on the splitter fits
// the tree pane to its widest node.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/TreeView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>

namespace {

using BudgetWidthsTest = BudgetWindowTest;

QTableView& View(TNextGrid& grid)
{
    return *static_cast<QTableView*>(grid.Widget());
}

// The shown width of a column by name, and what its text needs in the selected row's bold.
int ShownWidth(TNextGrid& grid, const std::string& name)
{
    return View(grid).columnWidth(grid.Columns().FindColumn(name)->Index());
}

int BoldRoom(TNextGrid& grid, const std::string& text)
{
    QFont bold = View(grid).font();
    bold.setBold(true);
    const int margin = View(grid).style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &View(grid)) + 1;
    return static_cast<int>(QFontMetricsF(bold).horizontalAdvance(QString::fromStdString(text))) + 2 * margin;
}

TEST_P(BudgetWidthsTest, CodesShowWholeAndTheUsersWidthsAreKept)
{
    AddStandardUnits();
    TBudgetRow row{1234567, "320001001"};
    row.Bid = "2010601";
    row.Iid = "2025000123456";
    TBudgetRow other = row;
    other.BudgId = 2;
    AddBudgets({row, other});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TNextGrid& grid = *Grid();
    const std::pair<const char*, std::string> codes[] = {
        {"budgid", "1234567"}, {"eid", "320001001"}, {"bid", "2010601"}, {"iid", "2025000123456"}};
    for (const auto& [name, text] : codes) {
        const std::vector<std::string> texts = Column(name);
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << name;
        EXPECT_GT(ShownWidth(grid, name), BoldRoom(grid, text)) << name;
    }
    EXPECT_EQ(ShownWidth(grid, "ename"), 180); // names keep their width
    EXPECT_EQ(ShownWidth(grid, "inputdate"), 90); // the specified width when the texts need less

    // The user's narrower width stays, also after the other layout was shown.
    const int bid = grid.Columns().FindColumn("bid")->Index();
    View(grid).horizontalHeader()->resizeSection(bid, 40);
    Choose("rbtnSum");
    Choose("rbtnDetail");
    EXPECT_EQ(ShownWidth(*Grid(), "bid"), 40);
    EXPECT_GT(ShownWidth(*Grid(), "iid"), BoldRoom(*Grid(), "2025000123456"));
}

TEST_P(BudgetWidthsTest, DoubleClickOnTheSplitterFitsTheTreePane)
{
    AddStandardUnits();
    std::string longName;
    for (int i = 0; i < 24; ++i)
        longName += "财";
    AddUnits({{"320001003", "320001", longName}});
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Window->SetBounds(0, 0, 1200, 700);
    Host->App()->ProcessMessages();
    auto* pane = Get<TPanel>("pnlLeft");
    auto* tree = Get<TTreeView>("trvList");
    auto doubleClick = [&] {
        QWidget* bar = Get<TSplitter>("Splitter1")->Widget();
        const QPoint at = bar->rect().center();
        QMouseEvent event(QEvent::MouseButtonDblClick, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
        Host->App()->ProcessMessages();
    };
    const QFontMetricsF metrics(tree->Widget()->font());
    const int text = static_cast<int>(metrics.horizontalAdvance(QString::fromStdString("320001003 " + longName)));

    pane->SetWidth(100);
    doubleClick(); // the long name in sight, three levels down
    EXPECT_GT(tree->WidestNodeWidth(), text + 3 * 19);
    EXPECT_EQ(tree->Width(), tree->WidestNodeWidth());
    EXPECT_LT(pane->Width(), Window->ClientWidth() / 2);
    EXPECT_EQ(Get<TSplitter>("Splitter1")->Left(), pane->Left() + pane->Width());

    Node("320001 财政局")->Collapse(); // out of sight, the filters' width is the least
    doubleClick();
    EXPECT_EQ(pane->Width(), 233);

    Node("320001 财政局")->Expand();
    Window->SetBounds(0, 0, 600, 500);
    Host->App()->ProcessMessages();
    doubleClick(); // at most half the window
    EXPECT_EQ(pane->Width(), Window->ClientWidth() / 2);
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetWidthsTest, testing::Values(TWindowBackend::SQLite), WindowBackendName);

} // namespace
