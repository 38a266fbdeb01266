// A grid whose rows still arrive: appended rows keep the scroll position, the
// ticks and sorting wait, and an open column filter recounts at the end.
#include "platform/core/Exception.h"
#include "platform/grid/NextGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <string>

namespace {

class GridArrivingTest : public testing::Test {
protected:
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        auto* tick = Grid->Columns().Add<TNxCheckBoxColumn>();
        tick->SetName("chk");
        tick->SetOptions(coCanClick | coEditing);
        auto* code = Grid->Columns().Add<TNxTextColumn>();
        code->SetName("code");
        code->SetOptions(coCanSort);
        code->SetWidth(120);
        Grid->SetFilterButtons(true);
        Grid->SetRowsArriving(true);
        Append(1000);
        Frame().resize(400, 300);
        Frame().show();
        QApplication::processEvents();
    }
    // count rows more, as a slice of a fill appends them: codes a, b, c, ... by row.
    void Append(int count)
    {
        TGridUpdate update(*Grid);
        const int first = Grid->DataRowCount();
        Grid->AddRow(count);
        // The new rows are shown last, after those a filter keeps.
        const int shown = Grid->RowCount() - Grid->DataRowCount();
        for (int row = first; row < first + count; ++row)
            Grid->SetCells(1, shown + row, std::string(1, static_cast<char>('a' + row % 3)));
    }
    QTableView& View() { return *static_cast<QTableView*>(Grid->Widget()); }
    QWidget& Frame() { return *View().parentWidget(); }
    // Presses the filter button in the header of column col.
    void PressFilterButton(int col)
    {
        QHeaderView& header = *View().horizontalHeader();
        const int size = std::min(14, header.height() - 4);
        const QPoint at(header.sectionViewportPosition(col) + header.sectionSize(col) - 2 - size / 2,
                        header.height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &press);
    }
    std::unique_ptr<TNextGrid, TFree> Grid;
};

TEST_F(GridArrivingTest, RowsArrivingLeaveTheScrollingWhereTheUserTookIt)
{
    QScrollBar& bar = *View().verticalScrollBar();
    bar.setValue(400);
    Append(2000);
    QApplication::processEvents();
    EXPECT_EQ(bar.value(), 400);
    EXPECT_EQ(View().model()->rowCount(), 3000);
    // With a search on, the rows shown are worked out again: the place stays too.
    Grid->SetSearchText("a");
    QApplication::processEvents();
    bar.setValue(200);
    ASSERT_EQ(bar.value(), 200);
    Append(3000);
    QApplication::processEvents();
    EXPECT_EQ(bar.value(), 200);
    EXPECT_EQ(Grid->ShownDataRowCount(), 2000);
}

TEST_F(GridArrivingTest, TicksAndSortingWaitForTheWholeList)
{
    EXPECT_FALSE(Grid->UserToggleCell(0, 0));
    EXPECT_EQ(Grid->UserCheckColumn(0, true), 0);
    Grid->ClickHeader(0); // the header's box
    Grid->ClickHeader(1);
    EXPECT_EQ(Grid->SortedColumn(), -1);
    EXPECT_EQ(Grid->Cells(0, 0), "False");
    Grid->SetRowsArriving(false);
    EXPECT_TRUE(Grid->UserToggleCell(0, 0));
    Grid->ClickHeader(1);
    EXPECT_EQ(Grid->SortedColumn(), 1);
}

TEST_F(GridArrivingTest, AnOpenColumnFilterSaysItReadsAndCountsAgainAtTheEnd)
{
    PressFilterButton(1);
    auto* popup = View().findChild<QFrame*>(QStringLiteral("GridFilterPopup"));
    ASSERT_NE(popup, nullptr);
    auto* reading = popup->findChild<QLabel*>();
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->text(), QStringLiteral("读取中"));
    EXPECT_TRUE(reading->isVisibleTo(popup));
    auto* values = popup->findChild<QListWidget*>();
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->count(), 3);
    EXPECT_EQ(values->item(0)->text(), QStringLiteral("a (334)"));
    values->item(1)->setCheckState(Qt::Unchecked); // the user's choice outlives the recount
    Append(2000);
    Grid->SetRowsArriving(false);
    EXPECT_FALSE(reading->isVisibleTo(popup));
    ASSERT_EQ(values->count(), 3);
    EXPECT_EQ(values->item(0)->text(), QStringLiteral("a (1000)"));
    EXPECT_EQ(values->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(values->item(2)->checkState(), Qt::Checked);
    popup->close();
}

} // namespace
