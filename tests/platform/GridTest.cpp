/*
 * Drives a grid through its own calls and through the Qt table view behind it, and checks that the
 * two agree. Number formatting and parsing are checked without a grid; the other tests use a plain
 * three-row grid, the same grid with a pinned footer, or a five-row grid made for sorting. A test
 * sets cells, options or handlers, or sends the view a user's mouse, key or header events, then
 * reads the outcome from the grid, the view's model or the footer's table. Tests that depend on
 * geometry show the widget and let Qt process its events first.
 */
#include "platform/core/Exception.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "tests/support/UserInput.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TFormatCase {
    double Value;
    const char* Text;
};

class FormatMaskTest : public testing::TestWithParam<TFormatCase> {};

TEST_P(FormatMaskTest, ThousandsAndTwoDecimals)
{
    EXPECT_EQ(FormatFloat("#,##0.00", GetParam().Value), GetParam().Text);
}

// The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1.00;
// the expected 1.01 needs rounding of the decimal digits. 999.996 carries into a new thousands
// group, and -0.001 loses its minus sign once it rounds to zero.
INSTANTIATE_TEST_SUITE_P(Values, FormatMaskTest,
                         testing::Values(TFormatCase{0, "0.00"}, TFormatCase{5, "5.00"}, TFormatCase{999.996, "1,000.00"},
                                         TFormatCase{999, "999.00"}, TFormatCase{1234.5, "1,234.50"}, TFormatCase{12345678, "12,345,678.00"},
                                         TFormatCase{-1234567.891, "-1,234,567.89"},
                                         TFormatCase{-0.001, "0.00"}, TFormatCase{100000, "100,000.00"},
                                         TFormatCase{1e15, "1,000,000,000,000,000.00"},
                                         // halves away from zero as written in decimal
                                         TFormatCase{1.005, "1.01"}, TFormatCase{0.125, "0.13"},
                                         TFormatCase{-2.675, "-2.68"}, TFormatCase{-0.005, "-0.01"}));

// The whole text must be a number: a blank at either end or a thousands separator refuses it, so
// text formatted with the mask above does not parse back once it has a comma. "1e999" is well
// formed but too large for a double.
TEST(NumberText, OnlyFiniteDecimalNumbersParse)
{
    const std::pair<const char*, bool> cases[] = {
        {"12", true}, {"-3.5", true}, {"+2", true}, {"1.5E+20", true}, {".5", true}, {"", false},
        {"abc", false}, {"1,000", false}, {"12 ", false}, {" 12", false}, {"inf", false}, {"nan", false},
        {"1e999", false}, {"--1", false}, {"0x10", false},
    };
    for (auto [text, ok] : cases) {
        double value = 0;
        EXPECT_EQ(ParseNumber(text, value), ok) << "'" << text << "'";
    }
}

// A grid with a text, a number and a check-box column and three rows.
class GridTest : public testing::Test {
protected:
    // Columns get indexes in the order they are added: 0 text, 1 number, 2 check box. Tests use
    // these as bare numbers, so a new column belongs at the end.
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        Text = Grid->Columns().Add<TNxTextColumn>();
        Text->SetName("name");
        Number = Grid->Columns().Add<TNxNumberColumn>();
        Number->SetName("budgmoney");
        Number->SetFormatMask("#,##0.00");
        Check = Grid->Columns().Add<TNxCheckBoxColumn>();
        Check->SetName("chk");
        Check->SetOptions(coCanClick | coCanInput | coEditing);
        Grid->AddRow(3);
    }
    QTableView& View() { return *static_cast<QTableView*>(Grid->Widget()); }
    QAbstractItemModel& Model() { return *View().model(); }
    // Takes column before row, as the grid's own calls do, and swaps them for Qt, whose index()
    // wants the row first.
    QVariant Data(int col, int row, int role) { return Model().index(row, col).data(role); }

    // Created with no owner, so the fixture frees the grid through TFree. The three column
    // pointers below refer to columns held by the grid and are not freed here.
    std::unique_ptr<TNextGrid, TFree> Grid;
    TNxTextColumn* Text = nullptr;
    TNxNumberColumn* Number = nullptr;
    TNxCheckBoxColumn* Check = nullptr;
};

TEST_F(GridTest, NumberCellsTakeNumbersOrNothing)
{
    // Cells gives back the plain number and the mask works in the display role alone, so code
    // reading Cells never has to strip separators.
    Grid->SetCells(1, 0, "1234.5");
    EXPECT_EQ(Grid->Cells(1, 0), "1234.5");
    EXPECT_DOUBLE_EQ(Grid->Cell(1, 0).AsFloat(), 1234.5);
    EXPECT_EQ(Data(1, 0, Qt::DisplayRole).toString(), "1,234.50");
    // The role holds horizontal and vertical flags in one number; the mask leaves the horizontal
    // part to compare.
    EXPECT_EQ(Data(1, 0, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    EXPECT_THROW(Grid->SetCells(1, 0, "12abc"), EConvertError);
    EXPECT_EQ(Grid->Cells(1, 0), "1234.5"); // a refused text leaves the value

    // An empty text takes the value away. AsFloat then reads 0, but the cell shows nothing, not
    // "0.00", so no value and zero stay apart on screen.
    Grid->SetCells(1, 0, "");
    EXPECT_EQ(Grid->Cells(1, 0), "");
    EXPECT_EQ(Grid->Cell(1, 0).AsFloat(), 0);
    EXPECT_EQ(Data(1, 0, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(Grid->Cells(1, 1), ""); // a new row has no value
}

TEST_F(GridTest, CheckBoxTextsReadTrueOrFalse)
{
    const std::pair<const char*, const char*> cases[] = {
        {"True", "True"}, {"TRUE", "True"}, {"true", "True"}, {"False", "False"},
        {"false", "False"}, {"0", "False"}, {"1", "False"}, {"", "False"}, {"yes", "False"},
    };
    EXPECT_EQ(Grid->Cells(2, 0), "False");
    for (auto [written, read] : cases) {
        // Ticked first each time, so a text that reads False is seen to clear the box and not
        // merely to leave it unticked.
        Grid->SetCells(2, 0, "True");
        Grid->SetCells(2, 0, written);
        EXPECT_EQ(Grid->Cells(2, 0), read) << "written '" << written << "'";
        EXPECT_EQ(Data(2, 0, Qt::CheckStateRole).toInt(), std::string(read) == "True" ? Qt::Checked : Qt::Unchecked);
    }
    // The tick travels by the check-state role; a display text would be drawn beside the box.
    EXPECT_EQ(Data(2, 0, Qt::DisplayRole).toString(), "");
}

TEST_F(GridTest, AddressesOutsideReadEmptyAndRefuseWrites)
{
    Grid->SetCells(0, 2, "x");
    // With three columns and three rows the valid indexes are 0 to 2, so these lie one step beyond
    // each edge. Reads answer with an empty text or 0, writes throw, and a user's tick is turned
    // down without an exception.
    const std::pair<int, int> outside[] = {{0, -1}, {0, 3}, {-1, 0}, {3, 0}, {2, 3}};
    for (auto [col, row] : outside) {
        EXPECT_EQ(Grid->Cells(col, row), "") << col << "," << row;
        EXPECT_EQ(Grid->Cell(col, row).AsFloat(), 0);
        EXPECT_THROW(Grid->SetCells(col, row, "1"), EListError);
        EXPECT_THROW(Grid->Cell(col, row).SetColor(clRed), EListError);
        EXPECT_FALSE(Grid->UserToggleCell(col, row));
    }
    // The last valid row was filled before the refused writes, to show that none of them landed in
    // a neighbouring cell.
    EXPECT_EQ(Grid->Cells(0, 2), "x");
}

TEST_F(GridTest, TextCellsKeepTheirTextThroughRewrites)
{
    Grid->AddRow(997);
    // Each round makes every text one letter longer: row 39 gets 39, 40, then 41 letters before
    // the Chinese ones. A rewrite therefore never fits exactly in the room of the old text, and
    // must not spill into other rows.
    for (int round = 0; round < 3; ++round)
        for (int row = 0; row < Grid->RowCount(); ++row)
            Grid->SetCells(0, row, std::string(static_cast<size_t>(row % 40 + round), 'a' + round) + "单位");
    for (int row = 0; row < Grid->RowCount(); ++row)
        ASSERT_EQ(Grid->Cells(0, row), std::string(static_cast<size_t>(row % 40 + 2), 'c') + "单位");
    // Emptying row 5 must leave row 6 with its 6 + 2 = 8 letters.
    Grid->SetCells(0, 5, "");
    EXPECT_EQ(Grid->Cells(0, 5), "");
    EXPECT_EQ(Grid->Cells(0, 6), std::string(6 % 40 + 2, 'c') + "单位");
}

TEST_F(GridTest, ColumnsAreFoundByNameWithoutRegardToCase)
{
    EXPECT_EQ(Grid->Columns().FindColumn("CHK"), Check);
    EXPECT_EQ(Grid->Columns().FindColumn("BudgMoney"), Number);
    EXPECT_EQ(Grid->Columns().FindColumn("missing"), nullptr);
    EXPECT_EQ(Grid->Columns().FindColumn(""), nullptr);
    auto* chinese = Grid->Columns().Add<TNxTextColumn>();
    chinese->SetName("Ä序号");
    // Names are matched without case beyond ASCII too, unlike FoldedText, which leaves Ä as it is.
    EXPECT_EQ(Grid->Columns().FindColumn("ä序号"), chinese);
    EXPECT_EQ(chinese->Index(), 3);
    EXPECT_EQ(Grid->Cells(3, 2), ""); // sized to the existing rows
    Grid->Columns().Clear();
    EXPECT_EQ(Grid->Columns().Count(), 0);
    EXPECT_EQ(Model().columnCount(), 0);
    EXPECT_EQ(Grid->Cells(0, 0), "");
}

TEST_F(GridTest, MovingColumnsOnScreenKeepsTheirIndex)
{
    Grid->SetCells(0, 0, "a");
    QHeaderView& header = *View().horizontalHeader();
    // moveSection takes places on screen, not column indexes, hence the visualIndex call. The
    // order becomes check, text, number, while Index and the cell addresses stay as they were.
    header.moveSection(header.visualIndex(2), 0); // as a user's drag does
    EXPECT_EQ(Check->Position(), 0);
    EXPECT_EQ(Text->Position(), 1);
    EXPECT_EQ(Check->Index(), 2);
    EXPECT_EQ(Grid->Columns().FindColumn("name")->Index(), 0);
    EXPECT_EQ(Grid->Cells(0, 0), "a");

    // Moving the text column to the last place gives check, number, text. Places run from 0 to 2
    // here, so place 3 is refused below.
    Text->SetPosition(2);
    EXPECT_EQ(header.visualIndex(0), 2);
    EXPECT_EQ(Number->Position(), 1);

    Grid->AddRow(1); // a model reset keeps the places
    EXPECT_EQ(header.visualIndex(2), 0);
    EXPECT_EQ(header.visualIndex(0), 2);
    EXPECT_THROW(Text->SetPosition(3), EListError);
}

TEST_F(GridTest, ColumnSettingsReachTheView)
{
    Number->SetVisible(false);
    Text->SetWidth(123);
    Text->Header().SetCaption("单位名称");
    Text->Header().SetAlignment(taCenter);
    EXPECT_TRUE(View().isColumnHidden(1));
    EXPECT_EQ(View().columnWidth(0), 123);
    EXPECT_EQ(Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("单位名称"));
    EXPECT_EQ(Model().headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    Grid->ClearRows();
    Grid->AddRow(2); // settings survive a model reset
    EXPECT_TRUE(View().isColumnHidden(1));
    EXPECT_EQ(View().columnWidth(0), 123);
    // Widths travel both ways: SetWidth reached the view above, and a resize in the view is
    // written back to the column.
    View().horizontalHeader()->resizeSection(0, 80); // the user resizes
    EXPECT_EQ(Text->Width(), 80);
    Grid->SetHeaderSize(20);
    Grid->SetRowSize(20);
    EXPECT_EQ(View().verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(View().horizontalHeader()->height(), 20);
}

TEST_F(GridTest, UpdateBracketDefersEverythingToTheOutermostEnd)
{
    int resets = 0, changes = 0;
    QObject::connect(&Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&Model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    // Brackets nest. The inner end sends nothing, and the outer one sends a single model reset
    // that stands for the cleared rows, the thousand new ones, their cells and the colour.
    Grid->BeginUpdate();
    Grid->BeginUpdate();
    Grid->ClearRows();
    Grid->AddRow(1000);
    for (int row = 0; row < 1000; ++row)
        Grid->SetCells(1, row, std::to_string(row));
    Grid->Cell(0, 999).SetColor(RGB(200, 200, 255));
    Grid->EndUpdate();
    EXPECT_EQ(resets + changes, 0);
    // The model goes on answering with its old row count, since a Qt view must not meet rows that
    // its model has not announced.
    EXPECT_EQ(Model().rowCount(), 3); // the view still knows the old rows
    Grid->EndUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Model().rowCount(), 1000);
    EXPECT_EQ(Data(1, 999, Qt::DisplayRole).toString(), "999.00");
    EXPECT_EQ(Data(0, 999, Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 200, 255));
    EXPECT_EQ(Grid->Cell(0, 999).Color(), RGB(200, 200, 255));
    Grid->EndUpdate(); // an unbalanced end is harmless
    // One write giving one change signal shows that the extra end left later updates working as
    // usual.
    Grid->SetCells(1, 0, "1");
    EXPECT_EQ(changes, 1);
}

TEST_F(GridTest, SelectionIsOneRowAndBoldWhenAsked)
{
    Grid->SetOptions(goHeader | goSelectFullRow);
    Grid->SetAppearanceOptions(aoBoldTextSelection | aoHighlightSlideCells);
    EXPECT_EQ(Grid->SelectedRow(), -1);
    Grid->SelectRow(1);
    EXPECT_EQ(Grid->SelectedRow(), 1);
    EXPECT_TRUE(View().selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(Data(0, 1, Qt::FontRole).value<QFont>().bold());
    // No font is given for rows that are not selected, so the view falls back on its own.
    EXPECT_FALSE(Data(0, 0, Qt::FontRole).isValid());
    // The selection can also change from the view's side, without SelectRow, and SelectedRow must
    // follow.
    View().selectionModel()->setCurrentIndex(Model().index(2, 0), QItemSelectionModel::ClearAndSelect); // a click
    EXPECT_EQ(Grid->SelectedRow(), 2);
    EXPECT_THROW(Grid->SelectRow(3), EListError);
    Grid->ClearRows();
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_FALSE(View().selectionModel()->hasSelection());
}

TEST_F(GridTest, UserTicksOnlyWhereBeforeEditAccepts)
{
    std::vector<std::pair<int, int>> asked;
    // The handler's answer comes back through accept. It is recorded before it is given, so the
    // list holds the refused cells as well.
    Grid->OnBeforeEdit = [&](TObject* sender, int col, int row, bool& accept) {
        EXPECT_EQ(sender, Grid.get());
        asked.emplace_back(col, row);
        accept = row != 2;
    };
    EXPECT_TRUE(Grid->UserToggleCell(2, 1));
    EXPECT_EQ(Grid->Cells(2, 1), "True");
    EXPECT_FALSE(Grid->UserToggleCell(2, 2));
    EXPECT_EQ(Grid->Cells(2, 2), "False");
    EXPECT_FALSE(Grid->UserToggleCell(0, 1)); // text and number cells take no ticks
    EXPECT_FALSE(Grid->UserToggleCell(1, 1));
    // The text and number cells are missing from the list: the grid turns them away before it asks
    // the handler.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));

    Check->SetOptions(coCanClick);
    EXPECT_FALSE(Grid->UserToggleCell(2, 1)); // a column without coEditing
    EXPECT_EQ(Grid->Cells(2, 1), "True");
}

TEST_F(GridTest, ClicksAndDoubleClicksOnTheViewGoThroughTheGrid)
{
    int doubleClicks = 0;
    Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
    Grid->OnBeforeEdit = [](TObject*, int, int row, bool& accept) { accept = row == 0; };
    QTableView& view = View();
    view.resize(400, 200);
    view.show();
    QApplication::processEvents();
    // Item views take mouse events on their viewport, in its coordinates. visualRect needs a
    // laid-out view, hence the show and processEvents above. sendEvent returns after the event is
    // handled, so results can be read at once and the event may live on the stack.
    auto click = [&](int col, int row, QEvent::Type type) {
        QPoint at = view.visualRect(Model().index(row, col)).center();
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    };
    for (int row : {0, 1}) {
        click(2, row, QEvent::MouseButtonPress);
        click(2, row, QEvent::MouseButtonRelease);
    }
    EXPECT_EQ(Grid->Cells(2, 0), "True");
    EXPECT_EQ(Grid->Cells(2, 1), "False"); // refused by OnBeforeEdit
    // Qt reports a double click after an ordinary press and release, and the same order is kept
    // here. The click also selects row 1.
    click(0, 1, QEvent::MouseButtonPress);
    click(0, 1, QEvent::MouseButtonRelease);
    click(0, 1, QEvent::MouseButtonDblClick);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(Grid->SelectedRow(), 1);
}

// The same grid with its last row pinned as a footer, shown in a frame of its own.
class GridFooterTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The base fixture has rows 0 to 2; this fourth one, row 3, becomes the footer, so the
        // tests can fill rows 0 to 2 as before.
        Grid->AddRow(1);
        Grid->SetFooterRows(1);
        Frame().resize(400, 200);
        Frame().show();
        QApplication::processEvents();
    }
    QWidget& Frame() { return *View().parentWidget(); }
    // Body and footer are two tables side by side in one frame, so the footer is the direct child
    // that is not the body. It can still be found after SetFooterRows(0), when it is hidden. A
    // reference cannot stand for "none", hence the exception.
    QTableView& Footer()
    {
        for (QTableView* table : Frame().findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
            if (table != &View())
                return *table;
        throw std::logic_error("no footer");
    }
    // Measured in bold because the footer's texts are drawn bold and need more room than the same
    // text in the view's font.
    int BoldWidth(const QString& text)
    {
        QFont bold = View().font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(text);
    }
    void ClickHeader(int col) { ClickHeaderSection(*View().horizontalHeader(), col); }
};

TEST_F(GridFooterTest, FooterRowStaysInSightAndRemainsTheLastRow)
{
    Grid->SetCells(0, 3, "合计");
    Grid->SetCells(1, 3, "1234.5");
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(Grid->Cells(1, 3), "1234.5"); // readers still find it as the last row
    EXPECT_EQ(Model().rowCount(), 3);       // the scrolling rows leave it out
    // The footer has a model of its own that counts from 0: the grid's row 3 is row 0 here.
    QAbstractItemModel& footer = *Footer().model();
    ASSERT_EQ(footer.rowCount(), 1);
    EXPECT_EQ(footer.index(0, 0).data().toString(), QString::fromUtf8("合计"));
    EXPECT_EQ(footer.index(0, 1).data().toString(), "1,234.50");
    EXPECT_TRUE(footer.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(Footer().isVisible());
    const QRect body = View().geometry(), pinned = Footer().geometry();
    // QRect::bottom() is the last pixel inside the rectangle, so the next free one is bottom() +
    // 1. The left edge is that of the body's viewport, which keeps the columns of both tables in
    // line.
    EXPECT_EQ(pinned.top(), body.bottom() + 1); // right under the scrolling rows
    EXPECT_EQ(pinned.left(), body.left() + View().viewport()->x());

    Grid->SetFooterRows(0);
    EXPECT_EQ(Model().rowCount(), 4);
    EXPECT_FALSE(Footer().isVisible());
    EXPECT_EQ(View().geometry(), Frame().rect());
}

TEST_F(GridFooterTest, ColumnsNeverCutTheFooterTexts)
{
    Number->SetWidth(60);
    Grid->SetCells(1, 3, "8999855464123.45");
    const int needed = BoldWidth("8,999,855,464,123.45");
    EXPECT_GT(View().columnWidth(1), needed);
    // The column remembers the width it was given, 60, while the view shows it as wide as the
    // footer text needs. The two may differ as long as there is a footer.
    EXPECT_EQ(Number->Width(), 60);
    View().horizontalHeader()->resizeSection(1, 30); // the user narrows it
    EXPECT_GT(View().columnWidth(1), needed);
    View().horizontalHeader()->resizeSection(1, 300);
    EXPECT_EQ(Number->Width(), 300);
    EXPECT_EQ(View().columnWidth(1), 300);
    EXPECT_EQ(Footer().columnWidth(1), 300); // the footer's columns follow the body's
    View().horizontalHeader()->moveSection(View().horizontalHeader()->visualIndex(2), 0);
    EXPECT_EQ(Footer().horizontalHeader()->visualIndex(2), 0);
    Grid->SetFooterRows(0);
    EXPECT_EQ(View().columnWidth(1), 300);
    Number->SetWidth(60);
    EXPECT_EQ(View().columnWidth(1), 60); // without a footer the width is as given
}

TEST_F(GridFooterTest, FooterScrollsSidewaysWithTheBody)
{
    // Two columns of 300 in a frame of 400 force a sideways scroll range. Without one the
    // comparisons below would be 0 against 0 and prove nothing, hence the ASSERT.
    for (TNxColumn* column : {static_cast<TNxColumn*>(Text), static_cast<TNxColumn*>(Number)})
        column->SetWidth(300);
    QApplication::processEvents();
    QScrollBar* body = View().horizontalScrollBar();
    ASSERT_GT(body->maximum(), 0);
    body->setValue(body->maximum());
    EXPECT_EQ(Footer().horizontalScrollBar()->value(), body->maximum());
    EXPECT_EQ(Footer().horizontalHeader()->offset(), View().horizontalHeader()->offset());
}

// The header box is kept from a running count: every way a tick changes must move it.
TEST_F(GridFooterTest, HeaderBoxFollowsEveryWayATickChanges)
{
    Grid->SetCells(2, 3, "True"); // the footer row's tick never counts
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
    for (int row = 0; row < 3; ++row)
        Grid->SetCells(2, row, row == 1 ? "TRUE" : "true");
    EXPECT_EQ(Grid->ColumnCheckState(2), cbChecked);
    // Writing "True" on a ticked cell must not raise the count, or it would stand at 4 for three
    // rows.
    Grid->SetCells(2, 0, "True"); // ticked twice counts once
    Grid->SortColumn(0, false);
    EXPECT_EQ(Grid->ColumnCheckState(2), cbChecked);
    // "0" reads as False, so two of three rows are ticked and the box turns grey; the user's tick
    // makes it three again.
    Grid->SetCells(2, 2, "0");
    EXPECT_EQ(Grid->ColumnCheckState(2), cbGrayed);
    ASSERT_TRUE(Grid->UserToggleCell(2, 2));
    EXPECT_EQ(Grid->ColumnCheckState(2), cbChecked);

    // Column -1 takes the sort off, so rows are addressed in the order they were added again.
    Grid->SortColumn(-1, true);
    Grid->SetCells(2, 1, "False");
    Grid->TruncateRows(2); // the unticked row goes with the footer row
    EXPECT_EQ(Grid->RowCount(), 2);
    // Rows 0 and 1 are left, the first ticked and the second not, and without a footer both count:
    // grey. Cutting to one row leaves the ticked one alone.
    Grid->SetFooterRows(0);
    EXPECT_EQ(Grid->ColumnCheckState(2), cbGrayed);
    Grid->TruncateRows(1);
    EXPECT_EQ(Grid->ColumnCheckState(2), cbChecked);
    Grid->AddRow(2); // new rows come unticked
    EXPECT_EQ(Grid->ColumnCheckState(2), cbGrayed);
    // One tick was still counted here. If clearing the rows left that count behind, the single new
    // row would read as one of one and show a checked box.
    Grid->ClearRows();
    Grid->AddRow(1);
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
}

TEST_F(GridFooterTest, HeaderBoxTicksEveryRowTheGridAcceptsAboveTheFooter)
{
    std::vector<int> after;
    Grid->OnAfterEdit = [&](TObject*, int col, int row) {
        EXPECT_EQ(col, 2);
        after.push_back(row);
    };
    Grid->OnBeforeEdit = [](TObject*, int, int row, bool& accept) { accept = row != 1; };
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
    ClickHeader(2);
    EXPECT_EQ(Grid->Cells(2, 0), "True");
    EXPECT_EQ(Grid->Cells(2, 1), "False"); // refused
    EXPECT_EQ(Grid->Cells(2, 2), "True");
    EXPECT_EQ(Grid->Cells(2, 3), "False"); // the footer row
    EXPECT_EQ(Grid->ColumnCheckState(2), cbGrayed);
    // A header click reports once for the whole column, with -1 in place of a row, however many
    // boxes it changed.
    EXPECT_EQ(after, std::vector<int>{-1});

    Grid->OnBeforeEdit = nullptr;
    // Grey counts as not all ticked, so a click on a partly ticked column completes it; it takes a
    // fully ticked column to clear.
    ClickHeader(2); // not all ticked: ticks the rest
    EXPECT_EQ(Grid->ColumnCheckState(2), cbChecked);
    EXPECT_EQ(Grid->Cells(2, 3), "False");
    ClickHeader(2); // all ticked: clears
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
    EXPECT_EQ(after, (std::vector<int>{-1, -1, -1}));

    ClickHeader(0); // a text column's header ticks nothing
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
    EXPECT_EQ(after.size(), 3u);
    Check->SetOptions(coCanClick); // a column the user may not change
    ClickHeader(2);
    EXPECT_EQ(Grid->ColumnCheckState(2), cbUnchecked);
}

TEST_F(GridFooterTest, SpaceTicksTheSelectedRowWhicheverColumnIsCurrent)
{
    int after = 0;
    Grid->OnAfterEdit = [&](TObject*, int col, int row) {
        EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 1));
        ++after;
    };
    Grid->SetOptions(goHeader | goSelectFullRow);
    Grid->SelectRow(1);
    // Moves the current cell off the check-box column while row 1 stays selected; the space key
    // must still reach cell (2, 1).
    View().setCurrentIndex(Model().index(1, 0)); // the text column is current
    PressSpace(View());
    EXPECT_EQ(Grid->Cells(2, 1), "True");
    PressSpace(View());
    EXPECT_EQ(Grid->Cells(2, 1), "False");
    EXPECT_EQ(after, 2);
    Grid->OnBeforeEdit = [](TObject*, int, int, bool& accept) { accept = false; };
    PressSpace(View());
    EXPECT_EQ(Grid->Cells(2, 1), "False");
    // OnAfterEdit speaks of changes made, so the refused tick does not raise the count.
    EXPECT_EQ(after, 2);
}

// Five rows and a footer row: an id to follow each row, a text, an amount,
// a tick and the row numbers.
class GridSortTest : public testing::Test {
protected:
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        Grid->Columns().Add<TNxTextColumn>()->SetName("id");
        Grid->Columns().Add<TNxTextColumn>()->SetName("name");
        Grid->Columns().Add<TNxNumberColumn>()->SetName("amount");
        Grid->Columns().Add<TNxCheckBoxColumn>()->SetOptions(coCanClick | coCanSort | coEditing);
        Grid->Columns().Add<TNxTextColumn>()->SetName("NumId");
        Fill();
    }
    // Kept apart from SetUp so that a test can refill a grid that is already sorted. Such a grid
    // keeps its sort through ClearRows and shows the new rows in that order once the bracket has
    // ended.
    void Fill()
    {
        // The values hold the awkward cases: equal amounts in r0 and r4, equal names in r1 and r4,
        // "b" against "B", an empty amount in r2 and an empty name in r3. The footer's 67.5 is the
        // largest amount, so it would leave its place if it were sorted.
        const char* rows[][4] = {{"r0", "b", "30", "True"}, {"r1", "a", "-5", "False"}, {"r2", "B", "", "True"},
                                 {"r3", "", "12.5", "False"}, {"r4", "a", "30", "False"}, {"tot", "合计", "67.5", ""}};
        Grid->BeginUpdate();
        Grid->ClearRows();
        Grid->AddRow(6);
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 4; ++col)
                Grid->SetCells(col, row, rows[row][col]);
            Grid->SetCells(4, row, row < 5 ? std::to_string(row + 1) : "");
        }
        Grid->SetFooterRows(1);
        Grid->SetRowNumberColumn(4);
        Grid->EndUpdate();
    }
    std::vector<std::string> Texts(int col)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < Grid->RowCount(); ++row)
            texts.push_back(Grid->Cells(col, row));
        return texts;
    }
    std::vector<std::string> Ids() { return Texts(0); }
    QHeaderView& Header() { return *static_cast<QTableView*>(Grid->Widget())->horizontalHeader(); }
    // Reads the id through the view's model and not the grid, so that a sort the view was not told
    // of is noticed.
    std::string Shown(int row)
    {
        return static_cast<QTableView*>(Grid->Widget())->model()->index(row, 0).data().toString().toStdString();
    }

    std::unique_ptr<TNextGrid, TFree> Grid;
};

struct TSortCase {
    int Col;
    bool Ascending;
    // The five data rows in the expected order; the test adds the footer's "tot" itself.
    std::vector<std::string> Ids;
};

// GridSortTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class GridSortCaseTest : public GridSortTest, public testing::WithParamInterface<TSortCase> {};

TEST_P(GridSortCaseTest, RowsFollowTheColumnAndTheFooterStaysLast)
{
    const TSortCase& c = GetParam();
    Grid->SortColumn(c.Col, c.Ascending);
    std::vector<std::string> ids = c.Ids;
    ids.push_back("tot");
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(Texts(4), (std::vector<std::string>{"1", "2", "3", "4", "5", ""})); // numbered again as shown
    EXPECT_EQ(Shown(0), ids[0]);
    EXPECT_EQ(Grid->SortedColumn(), c.Col);
}

// Descending is not the ascending list reversed: r0 and r4, both 30, keep their order either way.
// By amount that gives r0, r4, then 12.5, -5 and the empty cell last. Column -1 stands for the
// order the rows were added in.
INSTANTIATE_TEST_SUITE_P(
    Columns, GridSortCaseTest,
    testing::Values(
        // Numbers as numbers, an empty cell first, equal ones in the order they came.
        TSortCase{2, true, {"r2", "r1", "r3", "r0", "r4"}}, TSortCase{2, false, {"r0", "r4", "r3", "r1", "r2"}},
        // Texts by their characters: empty, upper case before lower case.
        TSortCase{1, true, {"r3", "r2", "r1", "r4", "r0"}}, TSortCase{1, false, {"r0", "r1", "r4", "r2", "r3"}},
        TSortCase{3, false, {"r0", "r2", "r1", "r3", "r4"}},
        // The row numbers as numbers: descending turns the list round.
        TSortCase{4, false, {"r4", "r3", "r2", "r1", "r0"}}, TSortCase{-1, true, {"r0", "r1", "r2", "r3", "r4"}}));

TEST_F(GridSortTest, CellsAreReadAndWrittenAsShownAndTheSelectionFollowsItsRow)
{
    Grid->SelectRow(1); // r1
    Grid->SortColumn(2, true);
    EXPECT_EQ(Grid->SelectedRow(), 1); // r1 is second now too
    // The ascending sort leaves r1 at row 1, where it was. Descending puts it at row 3, which is
    // what shows that the selection moves with its row.
    Grid->SortColumn(2, false);
    EXPECT_EQ(Grid->Cells(0, Grid->SelectedRow()), "r1");
    // Row 0 shows r0 and row 1 shows r4 at this point. With the sort taken off, the two changes
    // must turn up at places 0 and 4.
    Grid->SetCells(1, 0, "first");
    EXPECT_TRUE(Grid->UserToggleCell(3, 1)); // r4
    Grid->SortColumn(-1, true);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"first", "a", "B", "", "a", "合计"}));
    EXPECT_EQ(Texts(3), (std::vector<std::string>{"True", "False", "True", "False", "True", "False"}));
    EXPECT_EQ(Grid->Cells(0, Grid->SelectedRow()), "r1");
}

// Cells written by the place the row was added at land in that row however
// the rows show; the footer rows and columns outside are refused.
TEST_F(GridSortTest, CellsWrittenByTheirAddedPlaceReachThatRow)
{
    Grid->SortColumn(2, false); // r0 r4 r3 r1 r2
    const TAddedCell third[] = {{"r3"}, {"third"}};
    // An entry holds either a text or a number with its flag set. A number given to the text
    // column reads back as "2.5".
    const TAddedCell first[] = {{"r1"}, {{}, 2.5, true}, {{}, 99, true}};
    Grid->SetAddedRow(3, third);
    Grid->SetAddedRow(1, first);
    EXPECT_EQ(Grid->Cells(1, 2), "third");
    EXPECT_EQ(Grid->Cells(0, 2), "r3");
    EXPECT_EQ(Grid->Cells(3, 2), "False"); // cells beyond the given are kept
    // Sorted again, r1 comes first because its amount is now 99; before that it was fourth.
    Grid->SortColumn(2, false);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"r1", "r0", "r4", "r3", "r2", "tot"}));
    EXPECT_EQ(Grid->Cells(1, 0), "2.5");
    // Place 5 is the footer's and -1 is no row; the six cells below are one more than the five
    // columns. The checks at the end show that the refused calls changed neither the ids nor the
    // footer's name.
    EXPECT_THROW(Grid->SetAddedRow(5, third), EListError);
    EXPECT_THROW(Grid->SetAddedRow(-1, third), EListError);
    const std::vector<TAddedCell> wide(6, TAddedCell{"x"});
    EXPECT_THROW(Grid->SetAddedRow(0, wide), EListError);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"r1", "r0", "r4", "r3", "r2", "tot"}));
    EXPECT_EQ(Grid->Cells(1, 5), "合计");
}

TEST_F(GridSortTest, ASortedGridSortsTheRowsFilledIn)
{
    Grid->SortColumn(2, true);
    Fill();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"r2", "r1", "r3", "r0", "r4", "tot"}));
    EXPECT_EQ(Texts(4), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
    Grid->Columns().Clear(); // new columns forget the sort
    EXPECT_EQ(Grid->SortedColumn(), -1);
    EXPECT_EQ(Grid->RowNumberColumn(), -1);
    // With the columns gone, index 0 is outside as well.
    EXPECT_THROW(Grid->SortColumn(0, true), EListError);
}

TEST_F(GridSortTest, HeaderClicksSortAscendingThenDescending)
{
    QWidget& frame = *Grid->Widget()->parentWidget();
    frame.resize(500, 300);
    frame.show();
    QApplication::processEvents();
    // The first click on a column sorts it ascending, and another click on the same column turns
    // the order round; the header's arrow must follow both.
    ClickHeaderSection(Header(), 2);
    EXPECT_EQ(Grid->SortedColumn(), 2);
    EXPECT_TRUE(Grid->SortAscending());
    EXPECT_TRUE(Header().isSortIndicatorShown());
    EXPECT_EQ(Header().sortIndicatorSection(), 2);
    EXPECT_EQ(Ids().front(), "r2");
    ClickHeaderSection(Header(), 2);
    EXPECT_FALSE(Grid->SortAscending());
    EXPECT_EQ(Header().sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Ids().front(), "r0");

    // This column has coCanSort as well, yet a click on its header ticks all rows above the footer
    // and leaves the sort and its arrow on column 2.
    ClickHeaderSection(Header(), 3); // the tick column's header ticks, it does not sort
    EXPECT_EQ(Texts(3), (std::vector<std::string>{"True", "True", "True", "True", "True", "False"}));
    EXPECT_EQ(Grid->SortedColumn(), 2);
    EXPECT_EQ(Header().sortIndicatorSection(), 2);
    // SetOptions replaces the whole set, so naming coCanClick alone takes sorting away from the
    // column.
    Grid->Columns()[1]->SetOptions(coCanClick); // nor does a column without coCanSort
    ClickHeaderSection(Header(), 1);
    EXPECT_EQ(Grid->SortedColumn(), 2);
}

} // namespace
