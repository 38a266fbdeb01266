// The grid written out as shown: screen order, captions, sorted rows, footer last.
#include "platform/grid/GridExport.h"
#include "platform/grid/NextGrid.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Tick, name, hidden code and amount columns; three rows and a footer row.
class GridExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        Grid->Columns().Add<TNxCheckBoxColumn>()->SetName("chk");
        auto* name = Grid->Columns().Add<TNxTextColumn>();
        name->Header().SetCaption("名称");
        auto* code = Grid->Columns().Add<TNxTextColumn>();
        code->Header().SetCaption("编码");
        code->SetVisible(false);
        auto* amount = Grid->Columns().Add<TNxNumberColumn>();
        amount->Header().SetCaption("金额");
        amount->SetFormatMask("#,##0.00");
        Grid->AddRow(4);
        const struct { const char* Name; double Amount; } rows[] = {{"乙, \"二\"", 20}, {"甲", 1234.5}, {"丙", -3}};
        for (int row = 0; row < 3; ++row) {
            Grid->SetCells(1, row, rows[row].Name);
            Grid->SetCells(2, row, "c" + std::to_string(row));
            Grid->SetCellNumber(3, row, rows[row].Amount);
        }
        Grid->SetCells(1, 3, "合计");
        Grid->SetCellNumber(3, 3, 1251.5);
        Grid->SetFooterRows(1);
    }
    std::string Export(const char* name, bool footerSums = false)
    {
        const std::string path = FDir.filePath(QString::fromUtf8(name)).toStdString();
        const TExportResult result = ExportGrid(*Grid, path, {"标题", "", footerSums}, nullptr);
        EXPECT_EQ(result.Outcome, TExportOutcome::Written) << result.Error;
        return path;
    }

    std::unique_ptr<TNextGrid, TFree> Grid;
    QTemporaryDir FDir;
};

TEST_F(GridExportTest, CsvFollowsTheScreenAndTheSortWithTheFooterLast)
{
    // Moving the amount to screen position 1 leaves its index at 3, so the next line still sorts
    // by amount.
    Grid->Columns()[3]->SetPosition(1);
    Grid->SortColumn(3, true);
    // The title and the tick and hidden columns are left out. Amounts keep the two decimals of
    // their mask but lose the thousands separators, so 1234.5 is written as 1234.50. The field
    // with a comma and quotes is enclosed in quotes, with the inner ones doubled.
    EXPECT_EQ(ReadText(Export("list.CSV")), "\xEF\xBB\xBF"
                                            "金额,名称\r\n"
                                            "-3.00,丙\r\n"
                                            "20.00,\"乙, \"\"二\"\"\"\r\n"
                                            "1234.50,甲\r\n"
                                            "1251.50,合计\r\n");
}

TEST_F(GridExportTest, FileKindComesFromTheName)
{
    // The extension counts in either case, but a name that is nothing but an extension, such as
    // .csv, has no format.
    const std::pair<const char*, TExportFormat> cases[] = {
        {"a.xlsx", TExportFormat::Xlsx}, {"a.XLSX", TExportFormat::Xlsx}, {"a.csv", TExportFormat::Csv},
        {"a.xls", TExportFormat::None},  {".csv", TExportFormat::None},   {"csv", TExportFormat::None}};
    for (const auto& [name, format] : cases)
        EXPECT_EQ(ExportFormatOf(name), format) << name;
}

TEST_F(GridExportTest, CancelledOrFailedExportLeavesNoFile)
{
    const std::string path = FDir.filePath(QStringLiteral("list.xlsx")).toStdString();
    EXPECT_EQ(ExportGrid(*Grid, path, {"标题", "", false}, [](int, int) { return false; }).Outcome, TExportOutcome::Cancelled);
    EXPECT_FALSE(std::ifstream(path).good());
    const TExportResult missing = ExportGrid(*Grid, FDir.filePath(QStringLiteral("no/list.csv")).toStdString(), {}, nullptr);
    EXPECT_EQ(missing.Outcome, TExportOutcome::Failed);
    EXPECT_NE(missing.Error.find("no/list.csv"), std::string::npos) << missing.Error;
    EXPECT_EQ(ExportGrid(*Grid, path + ".txt", {}, nullptr).Outcome, TExportOutcome::Failed);
}

// A sheet wider than a workbook's 16,384 columns: the refused write ends the
// export as failed, and the file is gone.
TEST_F(GridExportTest, RefusedWorkbookWriteFailsTheExport)
{
    Grid->BeginUpdate();
    for (int i = 0; i < 16384; ++i)
        Grid->Columns().Add<TNxTextColumn>();
    Grid->EndUpdate();
    const std::string path = FDir.filePath(QStringLiteral("wide.xlsx")).toStdString();
    const TExportResult result = ExportGrid(*Grid, path, {"标题", "", false}, nullptr);
    EXPECT_EQ(result.Outcome, TExportOutcome::Failed);
    EXPECT_NE(result.Error.find("wide.xlsx"), std::string::npos) << result.Error;
    EXPECT_FALSE(std::ifstream(path).good());
}

// Texts a spreadsheet program would run get an apostrophe; numbers, also
// negative ones, and texts with the signs further in stay as they are.
TEST_F(GridExportTest, CsvTextsThatWouldStartAFormulaGetAnApostrophe)
{
    Grid->SetCells(1, 0, "=HYPERLINK(\"x\")");
    Grid->SetCells(1, 1, "\t@SUM(A1)");
    Grid->SetCells(1, 2, "a=b-c");
    EXPECT_EQ(ReadText(Export("list.csv")), "\xEF\xBB\xBF"
                                            "名称,金额\r\n"
                                            "\"'=HYPERLINK(\"\"x\"\")\",20.00\r\n"
                                            "'\t@SUM(A1),1234.50\r\n"
                                            "a=b-c,-3.00\r\n"
                                            "合计,1251.50\r\n");
}

// Amounts are written as shown, halves away from zero; subtotal rows and a
// footer that sums the rows carry the sums of the amounts written, which can
// differ from the rounded sums of the cells (0.015 and 1.135 here).
TEST_F(GridExportTest, AmountsAreRoundedAndSumsAddTheRoundedAmounts)
{
    const struct { const char* Code; double Amount; } rows[] = {{"a", 0.005}, {"a", 0.005}, {"b", 1.125}};
    for (int row = 0; row < 3; ++row) {
        Grid->SetCells(2, row, rows[row].Code);
        Grid->SetCellNumber(3, row, rows[row].Amount);
    }
    Grid->SetCellNumber(3, 3, 1.135);
    Grid->Columns()[1]->SetName("name");
    Grid->Columns()[2]->SetName("code");
    Grid->SetSubtotals({2, -1, 1, "小计"});
    EXPECT_EQ(ReadText(Export("sums.csv", true)), "\xEF\xBB\xBF"
                                                  "名称,金额\r\n"
                                                  "\"乙, \"\"二\"\"\",0.01\r\n"
                                                  "甲,0.01\r\n"
                                                  "小计a,0.02\r\n"
                                                  "丙,1.13\r\n"
                                                  "小计b,1.13\r\n"
                                                  "合计,1.15\r\n");
    Grid->SetSubtotals({});
    const std::string cells = ReadText(Export("cells.csv"));
    EXPECT_EQ(cells.substr(cells.rfind("合计")), "合计,1.14\r\n"); // a footer of its own, rounded
}

} // namespace
