/*
 * Checks the grid manager from column building through filling to the reading of cells, against a
 * real SQLite table. Most of the flow is BuildColumns, which takes the definitions or a layout
 * file beside the executable, then FillGrid, which runs a query, appends rows and may add a totals
 * row. Results are read back through GetCellText by column name. The tests also pin the state a
 * fill must leave after success or failure: the update bracket closed, the default cursor back and
 * the selection set or cleared. The last group covers the rules for accepting a layout file.
 */
#include "tests/controls/GridFixture.h"

#include "platform/core/Exception.h"
#include "platform/ui/Globals.h"

#include <QStringEncoder>

namespace {

// Generated eid values start with 320, so this prefix selects every budget row.
const TParamValues AllUnits = {{"prefix", "320%"}};

class GridManagerTest : public TGridFixture {
protected:
    // Builds and fills the detail layout over the budget rows.
    void FillDetail(const std::vector<TBudgetRow>& rows, bool showTotals = true, bool numberRows = true)
    {
        // The table must exist before the fill, and the manager is replaced on each call, so a
        // test may call FillDetail again with other rows.
        CreateBudget(rows);
        MakeManager(DetailDefinitions());
        Manager->BuildColumns(Grid.get());
        Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, showTotals, false, numberRows);
    }
    std::string Text(int row, const std::string& name) { return Manager->GetCellText(Grid.get(), row, name); }
    int VisibleColumns()
    {
        int shown = 0;
        for (int i = 0; i < Grid->Columns().Count(); ++i)
            shown += Grid->Columns()[i]->Visible();
        return shown;
    }
};

// The totals expected below come from these rows: 100.5 + 1000000 - 50 = 1000050.5 for budgmoney,
// 80 + 999999.99 + 0 = 1000079.99 for duemoney, and 20.5 + 0.01 - 50 = -29.49 for balamoney.
const std::vector<TBudgetRow> ThreeRows = {
    {1, 100.5, 80, 20.5}, {2, 1000000, 999999.99, 0.01}, {3, -50, 0, -50},
};

TEST_F(GridManagerTest, LayoutFileSitsBesideTheHostExecutable)
{
    MakeManager(DetailDefinitions());
    EXPECT_EQ(Manager->LayoutFileName(), (Dir / "ngdBudget.for").string());
    // The flag is set by a fill, not by making the manager; the empty fill below turns it on.
    EXPECT_FALSE(Manager->TotalsRequested());
}

TEST_F(GridManagerTest, ColumnsFollowTheDefinitions)
{
    MakeManager(DetailDefinitions());
    Manager->BuildColumns(Grid.get());
    TNxColumns& columns = Grid->Columns();
    ASSERT_EQ(columns.Count(), 33);
    EXPECT_EQ(VisibleColumns(), 20);
    EXPECT_TRUE(columns[0]->InheritsFrom(TNxCheckBoxColumn::StaticClass()));
    EXPECT_EQ(columns[0]->Alignment(), taCenter);
    EXPECT_EQ(columns[0]->Options(), coCanClick | coCanInput | coCanSort | coEditing | coPublicUsing);
    auto* amount = As<TNxNumberColumn>(columns.FindColumn("budgmoney"));
    // A null result means the column is missing or of another class, so the test must stop before
    // using the pointer.
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->FormatMask(), "#,##0.00");
    EXPECT_EQ(amount->Alignment(), taRightJustify);
    EXPECT_TRUE(columns.FindColumn("inputdate")->InheritsFrom(TNxTextColumn::StaticClass()));
    TNxColumn* ename = columns[4];
    EXPECT_EQ(ename->Name(), "ename");
    EXPECT_EQ(ename->Header().Caption(), "单位名称");
    EXPECT_EQ(ename->Header().Alignment(), taCenter);
    EXPECT_EQ(ename->Width(), 180);
    EXPECT_FALSE(columns.FindColumn("burid")->Visible()); // FieldType 2 is hidden too
    EXPECT_EQ(Grid->HeaderSize(), 20);
    EXPECT_EQ(Grid->RowSize(), 20);
    EXPECT_EQ(Grid->Options(), goHeader | goSelectFullRow);
    EXPECT_EQ(Grid->GridLinesColor(), clMenuBar);

    // A second manager builds over the same grid. The count of 17 rather than 33 + 17 = 50 shows
    // that building replaces the old columns.
    MakeManager(SummaryDefinitions());
    Manager->BuildColumns(Grid.get());
    EXPECT_EQ(Grid->Columns().Count(), 17);
    EXPECT_EQ(VisibleColumns(), 13);
}

TEST_F(GridManagerTest, EmptyFillLeavesColumnsAndNoRows)
{
    // Totals are requested here, but with no data rows no totals row is added. TotalsRequested
    // still reports the request, so it does not prove that such a row exists.
    FillDetail({});
    EXPECT_EQ(Grid->Columns().Count(), 33);
    EXPECT_EQ(Grid->RowCount(), 0);
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_FALSE(Grid->Updating());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(Manager->TotalsRequested());
}

TEST_F(GridManagerTest, DetailFillNumbersRowsAndAddsUpAmounts)
{
    FillDetail(ThreeRows);
    // Three data rows and the totals row, which is therefore at index 3.
    ASSERT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(Grid->SelectedRow(), 0);
    EXPECT_EQ(Grid->AppearanceOptions(), aoBoldTextSelection | aoHighlightSlideCells);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Text(row, "NumId"), std::to_string(row + 1)); // never the query's empty NumId
        EXPECT_EQ(Text(row, "chk"), "False");
        EXPECT_EQ(Text(row, "budgid"), std::to_string(row + 1));
    }
    EXPECT_EQ(Text(0, "eid"), "320001");
    EXPECT_EQ(Text(0, "mid"), "M1"); // hidden columns hold their values
    // GetCellText gives the plain value; the mask #,##0.00 affects display, not this text.
    EXPECT_EQ(Text(1, "budgmoney"), "1000000");
    EXPECT_EQ(Text(0, "inputdate"), "2024-01-01");

    const int totals = 3;
    EXPECT_EQ(Text(totals, "budgid"), "合计"); // the tick column before it is a check box
    EXPECT_EQ(Text(totals, "eid"), "");
    EXPECT_EQ(Text(totals, "NumId"), "");
    EXPECT_EQ(Text(totals, "chk"), "False");
    EXPECT_EQ(Text(totals, "mid"), "");
    EXPECT_EQ(Text(totals, "budgmoney"), "1000050.5");
    EXPECT_EQ(Text(totals, "duemoney"), "1000079.99");
    EXPECT_EQ(Text(totals, "balamoney"), "-29.49");
    // The colour is set on each cell of the totals row, hidden columns included.
    for (int col = 0; col < Grid->Columns().Count(); ++col)
        EXPECT_EQ(Grid->Cell(col, totals).Color(), RGB(200, 200, 255)) << col;
    EXPECT_NE(Grid->Cell(0, 0).Color(), RGB(200, 200, 255));
}

TEST_F(GridManagerTest, SummaryTotalsCaptionGoesToEid)
{
    CreateBudget(ThreeRows);
    MakeManager(SummaryDefinitions());
    Manager->BuildColumns(Grid.get());
    Manager->FillGrid(Grid.get(), SummarySql(), AllUnits, true, false, true);
    ASSERT_EQ(Grid->RowCount(), 4);
    // The summary query cuts 320001 to 320, yet the three rows stay apart because their mid and
    // bid values differ.
    EXPECT_EQ(Text(0, "eid"), "320");
    EXPECT_EQ(Text(3, "eid"), "合计");
    EXPECT_EQ(Text(3, "mname"), "");
    EXPECT_EQ(Text(3, "budgmoney"), "1000050.5");
}

TEST_F(GridManagerTest, WithoutRowNumbersTheLastColumnShowsTheQuery)
{
    FillDetail(ThreeRows, true, false);
    // The detail query selects an empty NumId, and with numbering off that empty text is what the
    // cell shows.
    EXPECT_EQ(Text(0, "NumId"), "");
    Exec("UPDATE budget SET btypechild = 'x'");
    // The halving flag is on but totals are off, so no totals row appears. The count of 3 also
    // shows that a fill replaces the four rows of the previous one.
    Manager->FillGrid(Grid.get(), "SELECT 0 AS chk, budgid AS NumId, * FROM budget ORDER BY eid", {}, false, true, false);
    EXPECT_EQ(Text(2, "NumId"), "3");
    EXPECT_EQ(Grid->RowCount(), 3);
}

TEST_F(GridManagerTest, HalvedTotals)
{
    CreateBudget(ThreeRows);
    MakeManager(DetailDefinitions());
    Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, true, true, true); // builds the columns itself
    EXPECT_EQ(Grid->Columns().Count(), 33);
    // Half of 1000050.5. The fifth argument asks for the halving.
    EXPECT_EQ(Text(3, "budgmoney"), "500025.25");
}

TEST_F(GridManagerTest, NoTotalsRowWithoutAnAmountColumn)
{
    CreateBudget(ThreeRows);
    TDTFieldTypes texts;
    // A tick column and two text columns: with nothing to add up, the totals request yields no
    // extra row.
    texts.push_back(NewFieldType("", "chk", 1, 2, 45, 0, 1));
    texts.push_back(NewFieldType("编号", "budgid", 1, 1, 45, 0, 1));
    texts.push_back(NewFieldType("序号", "NumId", 1, 1, 45, 0, 1));
    MakeManager(std::move(texts));
    Manager->BuildColumns(Grid.get());
    Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, true, false, true);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Text(2, "NumId"), "3");
    // Totals were requested, so the last data row is the one the user cannot change.
    EXPECT_FALSE(Grid->UserToggleCell(0, 2));
    EXPECT_TRUE(Grid->UserToggleCell(0, 1));
}

TEST_F(GridManagerTest, OnlyTheTotalsRowIsProtected)
{
    // Without totals the last row is ordinary data and must stay editable; with totals the same
    // request is refused there.
    struct TCase {
        bool ShowTotals;
        std::vector<bool> Editable; // per grid row
    };
    for (const TCase& c : {TCase{true, {true, true, true, false}}, TCase{false, {true, true, true}}}) {
        FillDetail(ThreeRows, c.ShowTotals);
        ASSERT_EQ(Grid->RowCount(), static_cast<int>(c.Editable.size()));
        for (int row = 0; row < Grid->RowCount(); ++row) {
            // The return value tells whether the toggle was accepted, and the cell text then
            // confirms that a refused toggle left the box at False.
            EXPECT_EQ(Grid->UserToggleCell(0, row), c.Editable[static_cast<size_t>(row)]) << "row " << row;
            EXPECT_EQ(Text(row, "chk"), c.Editable[static_cast<size_t>(row)] ? "True" : "False");
        }
        bool accept = true;
        // Calling the handler directly on column 5 shows that protection goes by row and is not
        // limited to the tick column. accept starts true, so a false result comes from the
        // handler.
        Manager->GridBeforeEdit(Grid.get(), 5, Grid->RowCount() - 1, accept);
        EXPECT_EQ(accept, !c.ShowTotals);
    }
}

TEST_F(GridManagerTest, CheckBoxTextsAndOddAddresses)
{
    FillDetail(ThreeRows);
    EXPECT_EQ(Text(0, "chk"), "False");
    Grid->SetCells(0, 0, "True");
    // Tick texts are normalised on reading: TRUE comes back as True and false as False. Column
    // names are matched without regard to case, as CHK shows.
    Grid->SetCells(0, 1, "TRUE");
    EXPECT_EQ(Text(0, "chk"), "True");
    EXPECT_EQ(Text(1, "CHK"), "True");
    Grid->SetCells(0, 1, "false");
    EXPECT_EQ(Text(1, "chk"), "False");
    // The rows just outside either end, -1 and 4 here, give an empty text instead of an error, as
    // does an unknown column name.
    for (int row : {-1, Grid->RowCount()})
        EXPECT_EQ(Text(row, "budgid"), "") << row;
    EXPECT_EQ(Text(0, "nosuchcolumn"), "");
}

TEST_F(GridManagerTest, MovedColumnsAreStillReadByName)
{
    FillDetail(ThreeRows);
    // SetPosition changes where a column is displayed, not its Index: eid moves to position 5 but
    // keeps index 2. Code that addresses cells must therefore use Index and not the position.
    Grid->Columns().FindColumn("chk")->SetPosition(32);
    Grid->Columns().FindColumn("NumId")->SetPosition(0);
    Grid->Columns().FindColumn("eid")->SetPosition(5);
    EXPECT_EQ(Text(1, "eid"), "320002");
    EXPECT_EQ(Text(1, "NumId"), "2");
    EXPECT_EQ(Text(1, "chk"), "False");
    EXPECT_EQ(Grid->Columns().FindColumn("eid")->Index(), 2);
}

TEST_F(GridManagerTest, NullsShowEmptyAndCountZero)
{
    FillDetail({{1, Variant::Null(), 5, Variant::Null(), Variant::Null()}, {2, 7, Variant::Null(), Variant::Null(), ""}});
    // CreateBudget turns a null EName into a generated name, so a real NULL needs this update and
    // a second fill.
    Exec("UPDATE budget SET ename = NULL WHERE budgid = 1");
    Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, true, false, true);
    EXPECT_EQ(Text(0, "budgmoney"), "");
    EXPECT_EQ(Grid->Cell(21, 0).AsFloat(), 0);
    EXPECT_EQ(Text(0, "ename"), "");
    // A null amount counts as 0 in the sums: nothing + 7 = 7 for budgmoney and 5 + nothing = 5 for
    // duemoney. balamoney is null in both rows and still totals 0, not an empty text.
    EXPECT_EQ(Text(2, "budgmoney"), "7");
    EXPECT_EQ(Text(2, "duemoney"), "5");
    EXPECT_EQ(Text(2, "balamoney"), "0");
}

TEST_F(GridManagerTest, AQueryThatDoesNotOpenLeavesNoRowsAndNoMessage)
{
    FillDetail(ThreeRows);
    // A query that cannot be opened does not throw. The four rows of the previous fill are gone,
    // while the columns stay for the next one.
    Manager->FillGrid(Grid.get(), "SELECT * FROM missing_table", {}, true, false, true);
    EXPECT_EQ(Grid->Columns().Count(), 33);
    EXPECT_EQ(Grid->RowCount(), 0);
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_FALSE(Grid->Updating());
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(GridManagerTest, AMissingFieldPropagatesWithTheBracketClosed)
{
    FillDetail(ThreeRows);
    Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, true, false, true);
    // Unlike a query that does not open, this one opens but lacks fields the columns need, so the
    // error reaches the caller. The update bracket and the cursor must be restored on that path
    // too.
    EXPECT_THROW(Manager->FillGrid(Grid.get(), "SELECT 0 AS chk, eid FROM budget", {}, true, false, true),
                 EDatabaseError);
    EXPECT_FALSE(Grid->Updating());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // 3 and not 4: no totals row is added after an error.
    EXPECT_EQ(Grid->RowCount(), 3); // the rows appended before the error stay
    EXPECT_EQ(Grid->SelectedRow(), -1);
}

TEST_F(GridManagerTest, ExtraFieldsAreIgnored)
{
    CreateBudget(ThreeRows);
    TDTFieldTypes two;
    two.push_back(NewFieldType("", "chk", 1, 2, 45, 0, 1));
    two.push_back(NewFieldType("金额", "budgmoney", 1, 0, 45, 0, 1));
    two.push_back(NewFieldType("编码", "eid", 1, 1, 45, 0, 1));
    MakeManager(std::move(two));
    // Columns pick their fields by name, so the order of the query and its surplus fields do not
    // matter. Row numbers are off, as these definitions have no NumId column.
    Manager->FillGrid(Grid.get(), "SELECT *, 0 AS chk FROM budget ORDER BY eid", {}, true, false, false);
    EXPECT_EQ(Grid->Columns().Count(), 3);
    EXPECT_EQ(Text(2, "eid"), "320003");
    // The caption passes over the tick column and the amount column and lands in the text column,
    // although that one is last.
    EXPECT_EQ(Text(3, "eid"), "合计");
}

// ---- the column layout file

std::string Layout(int high, const std::string& entries)
{
    // high is the last index, not the count: high=2 describes the three entries 0, 1 and 2.
    return "[DTFormatInfo]\nhigh=" + std::to_string(high) + "\n" + entries;
}

TEST_F(GridManagerTest, LayoutFilesOutsideTheirRangeAreIgnored)
{
    const std::string entries = "[strFieldName]\n0=a\n1=b\n2=c\n";
    // Too low, too high, negative, not a number, and no header section at all. Each must leave the
    // manager's own 33 definitions in use.
    for (const std::string& file : {Layout(0, entries), Layout(201, entries), Layout(-1, entries),
                                    std::string("[DTFormatInfo]\nhigh=two\n") + entries, entries}) {
        WriteLayout(file);
        MakeManager(DetailDefinitions());
        EXPECT_FALSE(Manager->LoadColumnLayout()) << file;
        Manager->BuildColumns(Grid.get());
        EXPECT_EQ(Grid->Columns().Count(), 33) << file;
    }
    std::string big = "[strFieldName]\n";
    // Indexes 0 to 200 make 201 entries, the largest file accepted.
    for (int i = 0; i <= 200; ++i)
        big += std::to_string(i) + "=f" + std::to_string(i) + "\n";
    WriteLayout(Layout(200, big));
    // The manager from the last pass of the loop is reused: the file is read again on each load,
    // so an earlier refusal does not stick.
    EXPECT_TRUE(Manager->LoadColumnLayout());
    EXPECT_EQ(Manager->Definitions().size(), 201u);
}

TEST_F(GridManagerTest, LayoutEntriesTakeDefaultsAndRanges)
{
    // Four sparse entries, each leaving out or spoiling something, so the table below shows the
    // default of each key. The section names must be spelled as the file format has them,
    // strFieldTital included.
    WriteLayout(Layout(3, "[strFieldTital]\n0=编号\n[strFieldName]\n0=budgid\n1=budgmoney\n2=eid\n3=x\n"
                          "[xcFieldType]\n0=1\n1=1\n2=5\n[xcFieldDataType]\n0=7\n2=3\n3=2\n"
                          "[intFieldLen]\n0=45\n1=wide\n[intOutputFlag]\n3=0\n"));
    MakeManager(DetailDefinitions());
    ASSERT_TRUE(Manager->LoadColumnLayout());
    const TDTFieldTypes& defs = Manager->Definitions();
    ASSERT_EQ(defs.size(), 4u);
    struct TExpected {
        const char* Caption;
        const char* Name;
        int FieldType, DataType, Width, Order, OutputFlag;
    };
    // The width text wide and missing widths become 0, a missing order is the entry's own index,
    // and a missing output flag is 1.
    const TExpected expected[] = {
        {"编号", "budgid", 1, 1, 45, 0, 1}, // data type 7 becomes text
        {"", "budgmoney", 1, 0, 0, 1, 1},   // a missing data type is a number
        {"", "eid", 0, 3, 0, 2, 1},         // field type 5 becomes 0
        {"", "x", 0, 2, 0, 3, 0},
    };
    for (size_t i = 0; i < defs.size(); ++i) {
        const TDTFieldType& d = *defs[i];
        const TExpected& e = expected[i];
        EXPECT_EQ(d.Caption, e.Caption) << i;
        EXPECT_EQ(d.Name, e.Name) << i;
        EXPECT_EQ(d.FieldType, e.FieldType) << i;
        EXPECT_EQ(d.DataType, e.DataType) << i;
        EXPECT_EQ(d.Width, e.Width) << i;
        EXPECT_EQ(d.Order, e.Order) << i;
        EXPECT_EQ(d.OutputFlag, e.OutputFlag) << i;
    }
    Manager->BuildColumns(Grid.get());
    EXPECT_TRUE(Grid->Columns()[0]->InheritsFrom(TNxTextColumn::StaticClass()));
    EXPECT_TRUE(Grid->Columns()[1]->InheritsFrom(TNxNumberColumn::StaticClass()));
}

TEST_F(GridManagerTest, LayoutOrderPermutesOrRejectsTheFile)
{
    const std::string names = "[strFieldName]\n0=a\n1=b\n2=c\n";
    // Each value is the target position of its entry: a goes to 2, b to 0 and c to 1, which gives
    // b, c, a.
    WriteLayout(Layout(2, names + "[intOrder]\n0=2\n1=0\n2=1\n"));
    MakeManager(DetailDefinitions());
    ASSERT_TRUE(Manager->LoadColumnLayout());
    EXPECT_EQ(Manager->Definitions()[0]->Name, "b");
    EXPECT_EQ(Manager->Definitions()[1]->Name, "c");
    EXPECT_EQ(Manager->Definitions()[2]->Name, "a");

    // An order must be a full permutation. 3 is beyond the last index 2 and -1 is below 0. With
    // only 0=1 given, the others default to their own index, so a and b both claim 1. In the last
    // case a and b both claim 2.
    for (const char* order : {"[intOrder]\n0=3\n", "[intOrder]\n1=-1\n", "[intOrder]\n0=1\n", "[intOrder]\n0=2\n1=2\n2=0\n"}) {
        WriteLayout(Layout(2, names + order));
        // The successful load above replaced the definitions with three, so each case starts from
        // a fresh manager to show that a rejected file changes nothing.
        MakeManager(DetailDefinitions());
        EXPECT_FALSE(Manager->LoadColumnLayout()) << order;
        ASSERT_EQ(Manager->Definitions().size(), 33u);
        EXPECT_EQ(Manager->Definitions()[0]->Name, "chk");
        Manager->BuildColumns(Grid.get());
        EXPECT_EQ(Grid->Columns().Count(), 33);
    }
}

TEST_F(GridManagerTest, TwoColumnLayoutIsBuiltAgainByTheNextFill)
{
    CreateBudget(ThreeRows);
    WriteLayout(Layout(1, "[strFieldName]\n0=eid\n1=NumId\n[xcFieldType]\n0=1\n1=1\n[xcFieldDataType]\n0=1\n1=1\n"));
    MakeManager(DetailDefinitions());
    // BuildColumns reads the layout file itself; no separate load is needed.
    Manager->BuildColumns(Grid.get());
    ASSERT_EQ(Grid->Columns().Count(), 2);
    // The fill finds fewer than 3 columns and builds them again from the file as it is now.
    WriteLayout(Layout(2, "[strFieldName]\n0=eid\n1=budgmoney\n2=NumId\n[xcFieldType]\n0=1\n1=1\n2=1\n"
                          "[xcFieldDataType]\n0=1\n1=0\n2=1\n"));
    Manager->FillGrid(Grid.get(), DetailSql(), AllUnits, true, false, true);
    ASSERT_EQ(Grid->Columns().Count(), 3);
    EXPECT_EQ(Text(2, "NumId"), "3");
    // Counted after three data rows, in the first column, which the rewritten file makes a text
    // column.
    EXPECT_EQ(Text(3, "eid"), "合计");
    EXPECT_EQ(Text(3, "budgmoney"), "1000050.5");
}

TEST_F(GridManagerTest, ChineseCaptionsFromAGb18030File)
{
    const QString text = QString::fromUtf8("[DTFormatInfo]\r\nhigh=1\r\n[strFieldTital]\r\n0=预算编码\r\n1=控制金额\r\n"
                                           "[strFieldName]\r\n0=eid\r\n1=budgmoney\r\n");
    // The literal is UTF-8, so it is encoded here to put real GB18030 bytes on disk. Captions must
    // come back as UTF-8, and the CRLF line ends must not become part of them.
    QStringEncoder gb("GB18030");
    WriteLayout(QByteArray(gb.encode(text)).toStdString());
    MakeManager(DetailDefinitions());
    Manager->BuildColumns(Grid.get());
    ASSERT_EQ(Grid->Columns().Count(), 2);
    EXPECT_EQ(Grid->Columns()[0]->Header().Caption(), "预算编码");
    EXPECT_EQ(Grid->Columns()[1]->Header().Caption(), "控制金额");
}

} // namespace
