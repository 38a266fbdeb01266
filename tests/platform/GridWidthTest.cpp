// Columns that fit their texts, the user's widths and the fit of a double
// click on a header's edge, seen on the view's columns.
#include "platform/grid/NextGrid.h"
#include "platform/grid/TextPicks.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(TextPicks, WeightCountsWideCharactersTwice)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"2010601", 7}, {"财预", 4}, {"财预〔2025〕197号", 17}, {"Éé", 2}, {"\xF0\x9F\x98\x80", 2}};
    for (const auto& [text, weight] : cases)
        EXPECT_EQ(TTextPicks::Weight(text), weight) << text;
}

TEST(TextPicks, KeepsTheFirstAndTheWidestOnly)
{
    TTextPicks picks(3, 1);
    for (int i = 0; i < 100000; ++i)
        picks.Offer(i == 70000 ? "财预〔2025〕1号" : i == 90000 ? "123456789012345678" : i % 7 == 0 ? "" : "12345");
    picks.Offer("1234567890123456");
    // The CJK text has more bytes (20) but less weight (15) than the code kept.
    EXPECT_EQ(picks.Texts(), (std::vector<std::string>{"12345", "123456789012345678"}));
    EXPECT_EQ(picks.Heaviest(), 18);

    TTextPicks heavier(0, 2, 5); // only what outweighs texts measured before
    for (const char* text : {"12345", "123456", "财预", "财预〔", "1234"})
        heavier.Offer(text);
    EXPECT_EQ(heavier.Texts(), (std::vector<std::string>{"123456", "财预〔"}));
    EXPECT_EQ(heavier.Heaviest(), 6);
    EXPECT_EQ(TTextPicks(0, 2, 5).Heaviest(), 5);
}

// A code column that fits its texts, a name column that does not, and a number column.
class GridWidthTest : public testing::Test {
protected:
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        Code = Grid->Columns().Add<TNxTextColumn>();
        Code->SetName("eid");
        Code->SetWidth(45);
        Code->SetFitToText(true);
        Name = Grid->Columns().Add<TNxTextColumn>();
        Name->SetName("ename");
        Name->SetWidth(45);
        Name->Header().SetCaption("单位名称");
        View().resize(600, 300);
        View().show();
        QApplication::processEvents();
    }
    QTableView& View() { return *static_cast<QTableView*>(Grid->Widget()); }
    QHeaderView& Header() { return *View().horizontalHeader(); }
    // Appends rows in one update bracket, every one with the code, the row at
    // index `at` with the long code.
    void AppendBlock(int rows, const std::string& code, int at = -1, const std::string& longCode = {})
    {
        TGridUpdate update(*Grid);
        const int first = Grid->RowCount();
        Grid->AddRow(rows);
        for (int row = first; row < first + rows; ++row) {
            Grid->SetCells(0, row, row - first == at ? longCode : code);
            Grid->SetCells(1, row, "江苏省教育厅直属第一中学");
        }
    }
    // What the item style needs around a text to paint it uncut.
    int TextRoom(const std::string& text, bool bold = false)
    {
        QFont font = View().font();
        font.setBold(bold);
        const int margin = View().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &View()) + 1;
        return static_cast<int>(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text))) + 2 * margin;
    }
    void ExpectFits(const std::string& text, bool bold = false)
    {
        const int width = View().columnWidth(0);
        EXPECT_GT(width, TextRoom(text, bold)) << text;
        EXPECT_LE(width, TextRoom(text, bold) + 6) << text; // no wider than it needs
    }
    // A double click on the right edge of a column's header section.
    void DoubleClickEdge(int col)
    {
        const QPoint at(Header().sectionViewportPosition(col) + Header().sectionSize(col) - 1, Header().height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
            QMouseEvent event(type, at, Header().viewport()->mapToGlobal(at), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(Header().viewport(), &event);
        }
    }

    std::unique_ptr<TNextGrid, TFree> Grid;
    TNxTextColumn* Code = nullptr;
    TNxTextColumn* Name = nullptr;
};

TEST_F(GridWidthTest, CodeColumnWidensToItsLongestTextAsBlocksArriveAndNeverNarrows)
{
    AppendBlock(100, "1");
    EXPECT_EQ(View().columnWidth(0), 45); // the width given is the least
    AppendBlock(20000, "32000100", 15000, "320001001002"); // the longest far past the first rows
    ExpectFits("320001001002");
    EXPECT_EQ(Code->Width(), 45);
    EXPECT_EQ(View().columnWidth(1), 45); // a name keeps its width
    const int widest = View().columnWidth(0);
    AppendBlock(100, "3");
    Grid->TruncateRows(50);
    EXPECT_EQ(View().columnWidth(0), widest); // never narrowed while the list lasts

    Grid->ClearRows(); // a new list is measured afresh
    AppendBlock(10, "320001001");
    ExpectFits("320001001");
    Grid->AddRow(1); // rows shown before their texts are written
    Grid->SetCells(0, 10, "财预〔2025〕197号");
    ExpectFits("财预〔2025〕197号");

    Grid->SetAppearanceOptions(aoBoldTextSelection); // measured as the selected row shows them
    ExpectFits("财预〔2025〕197号", true);
    const int small = View().columnWidth(0);
    QFont big = View().font();
    big.setPointSize(big.pointSize() * 2);
    View().setFont(big); // measured again in the new font
    EXPECT_GT(View().columnWidth(0), small * 3 / 2);
    ExpectFits("财预〔2025〕197号", true);
    Grid->AddRow(3000); // and written in an update bracket
    {
        TGridUpdate update(*Grid);
        for (int row = 11; row < 3011; ++row)
            Grid->SetCells(0, row, row == 2500 ? "财预〔2025〕197号-第二批" : "1");
    }
    ExpectFits("财预〔2025〕197号-第二批", true);
}

TEST_F(GridWidthTest, UserWidthsWinOverTheTexts)
{
    AppendBlock(10, "320001001");
    Header().resizeSection(0, 30); // the user drags the edge
    EXPECT_TRUE(Code->UserWidth());
    EXPECT_EQ(Code->Width(), 30);
    AppendBlock(10, "320001001002003");
    EXPECT_EQ(View().columnWidth(0), 30);

    Code->SetWidth(40); // the program's width keeps the user's choice of no fit
    EXPECT_EQ(View().columnWidth(0), 40);
    EXPECT_FALSE(Name->UserWidth());
    Name->SetUserWidth(50);
    EXPECT_TRUE(Name->UserWidth());
    EXPECT_EQ(View().columnWidth(1), 50);
}

TEST_F(GridWidthTest, DoubleClickOnTheHeaderEdgeFitsTheColumn)
{
    AppendBlock(3000, "1", 2500, "32000100");
    const int nameWidth = View().columnWidth(1);
    DoubleClickEdge(1); // a name column widens to its whole text
    EXPECT_TRUE(Name->UserWidth());
    EXPECT_GT(View().columnWidth(1), TextRoom("江苏省教育厅直属第一中学"));
    EXPECT_GT(View().columnWidth(1), nameWidth);
    EXPECT_EQ(Name->Width(), View().columnWidth(1));

    Code->SetWidth(300); // a code column narrows to what its texts and caption need
    DoubleClickEdge(0);
    ExpectFits("32000100");
    EXPECT_TRUE(Code->UserWidth());

    Code->Header().SetCaption("一个很长很长的标题文字");
    DoubleClickEdge(0);
    EXPECT_GE(View().columnWidth(0), Header().sectionSizeHint(0));
}

} // namespace
