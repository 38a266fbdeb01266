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
        // Hidden, so its texts c0 to c2 must not turn up in the exported file.
        code->SetVisible(false);
        auto* amount = Grid->Columns().Add<TNxNumberColumn>();
        amount->Header().SetCaption("金额");
        amount->SetFormatMask("#,##0.00");
        Grid->AddRow(4);
        // The first name holds a comma and quotes, which a CSV field cannot carry without quoting.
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
    std::string Export(const char* name)
    {
        const std::string path = FDir.filePath(QString::fromUtf8(name)).toStdString();
        std::string error;
        // A failed expectation does not stop the test here; the path is returned either way and
        // the error text goes into the report.
        EXPECT_EQ(ExportGrid(*Grid, path, "标题", nullptr, error), TExportOutcome::Written) << error;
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
    std::string error;
    // The callback returns false, which ends the export as Cancelled, and the check below shows
    // that no file is left at the path.
    EXPECT_EQ(ExportGrid(*Grid, path, "标题", [](int, int) { return false; }, error), TExportOutcome::Cancelled);
    EXPECT_FALSE(std::ifstream(path).good());
    // The directory "no" was never created, so the file cannot be opened; the error text has to
    // name the path.
    EXPECT_EQ(ExportGrid(*Grid, FDir.filePath(QStringLiteral("no/list.csv")).toStdString(), "", nullptr, error),
              TExportOutcome::Failed);
    EXPECT_NE(error.find("no/list.csv"), std::string::npos) << error;
    // The name now ends in .xlsx.txt, and only the last extension decides.
    EXPECT_EQ(ExportGrid(*Grid, path + ".txt", "", nullptr, error), TExportOutcome::Failed);
}

} // namespace
