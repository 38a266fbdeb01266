// A grid printed to PDF as a sheet, read back with poppler: a sheet too wide
// for its smallest font splits its columns into parts with the repeated
// columns on each, and a cancelled print leaves no file.
#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/PrintTarget.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <regex>
#include <string>

namespace {

std::string Output(const QStringList& command)
{
    QProcess process;
    process.start(command[0], command.mid(1));
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << command.join(' ').toStdString() << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

// Two-digit column numbers: "第03列" and "C03-..." name nothing else.
std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// 编号, 预算编码 and 单位名称 (repeated, the name wrapping), `codes` columns of
// 24-character codes, an amount; `rows` rows.
class GridSheetTest : public testing::Test {
protected:
    void Build(int codes, int rows)
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        const auto text = [&](const char* name, const std::string& caption) {
            TNxColumn* column = Grid->Columns().Add<TNxTextColumn>();
            column->SetName(name);
            column->Header().SetCaption(caption);
        };
        text("budgid", "编号");
        text("eid", "预算编码");
        text("ename", "单位名称");
        for (int c = 1; c <= codes; ++c)
            text(("k" + Two(c)).c_str(), "第" + Two(c) + "列");
        auto* amount = Grid->Columns().Add<TNxNumberColumn>();
        amount->Header().SetCaption("控制金额");
        amount->SetFormatMask("#,##0.00");
        Grid->AddRow(rows);
        for (int row = 0; row < rows; ++row) {
            Grid->SetCells(0, row, std::to_string(1001 + row));
            Grid->SetCells(1, row, "320001001");
            Grid->SetCells(2, row, "江苏省南京市财政局机关");
            for (int c = 1; c <= codes; ++c)
                Grid->SetCells(2 + c, row, "C" + Two(c) + "-20250000000000000" + std::to_string(1001 + row));
            Grid->SetCellNumber(3 + codes, row, 1234.5 + row);
        }
        Sheet.Title = "预算指标确认";
        Sheet.Rules.Wrapping = {"ename"};
        Sheet.Rules.Repeated = {"budgid", "eid", "ename"};
    }
    TExportOutcome Print(const TExportProgress& progress)
    {
        std::unique_ptr<TPrintTarget> target = TPrintTarget::PdfFile(Path);
        std::string error;
        const TExportOutcome outcome = PrintGridSheet(*Grid, Sheet, *target, progress, error);
        EXPECT_TRUE(error.empty()) << error;
        return outcome;
    }
    int Pages()
    {
        std::smatch match;
        const std::string info = Output({QStringLiteral("pdfinfo"), QString::fromStdString(Path)});
        return std::regex_search(info, match, std::regex(R"(Pages:\s+([0-9]+))")) ? std::stoi(match[1]) : 0;
    }
    std::string PageText(int page)
    {
        return Output({QStringLiteral("pdftotext"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), QString::fromStdString(Path), QStringLiteral("-")});
    }
    // The height poppler gives the first "320001001" on page 1: it follows the font's size.
    double CodeHeight()
    {
        const std::string boxes = Output({QStringLiteral("pdftotext"), QStringLiteral("-bbox"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QString::fromStdString(Path), QStringLiteral("-")});
        std::smatch match;
        const std::regex word(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">320001001<)re");
        return std::regex_search(boxes, match, word) ? std::stod(match[2]) - std::stod(match[1]) : 0;
    }

    std::unique_ptr<TNextGrid, TFree> Grid;
    TGridSheet Sheet;
    QTemporaryDir Dir;
    const std::string Path = Dir.filePath(QStringLiteral("sheet.pdf")).toStdString();
};

// A few columns print at 8 pt on one page; more shrink the font towards 7 pt;
// past 7 pt the columns split into parts, each with 编号, 预算编码 and 单位名称
// and every row's codes whole, each other column on one part only.
TEST_F(GridSheetTest, ColumnsSplitIntoPartsPastTheSmallestFont)
{
    const struct {
        int Codes;
        double LeastPoints, MostPoints;
        bool Split;
    } cases[] = {{2, 8, 8, false}, {6, 7.05, 7.95, false}, {14, 7, 7, true}};
    double eightPoints = 0;
    for (const auto& c : cases) {
        Build(c.Codes, 3);
        ASSERT_EQ(Print(nullptr), TExportOutcome::Written);
        const double height = CodeHeight();
        ASSERT_GT(height, 0) << c.Codes;
        if (eightPoints == 0)
            eightPoints = height;
        EXPECT_GE(height / eightPoints * 8, c.LeastPoints - 0.05) << c.Codes;
        EXPECT_LE(height / eightPoints * 8, c.MostPoints + 0.05) << c.Codes;

        const int pages = Pages();
        EXPECT_EQ(pages > 1, c.Split) << c.Codes;
        std::vector<int> partOf(static_cast<size_t>(c.Codes) + 1, 0);
        for (int page = 1; page <= pages; ++page) {
            const std::string text = PageText(page);
            for (const char* repeated : {"编号", "预算编码", "单位名称", "1001", "1003", "320001001"})
                EXPECT_NE(text.find(repeated), std::string::npos) << repeated << " on page " << page;
            EXPECT_NE(text.find("第" + std::to_string(page) + "页/共" + std::to_string(pages) + "页"),
                      std::string::npos);
            for (int k = 1; k <= c.Codes; ++k) {
                const bool caption = text.find("第" + Two(k) + "列") != std::string::npos;
                const bool whole = text.find("C" + Two(k) + "-202500000000000001003") != std::string::npos;
                EXPECT_EQ(caption, whole) << k << " on page " << page;
                partOf[static_cast<size_t>(k)] += caption ? 1 : 0;
            }
        }
        for (int k = 1; k <= c.Codes; ++k)
            EXPECT_EQ(partOf[static_cast<size_t>(k)], 1) << "column " << k << " of " << c.Codes;
    }
}

// Cancelling at the first page or later prints nothing and leaves no file;
// a print that goes on tells every row done at its end.
TEST_F(GridSheetTest, CancelledPrintLeavesNoFile)
{
    Build(2, 200);
    for (int cancelAt : {1, 2}) {
        int calls = 0;
        EXPECT_EQ(Print([&](int, int) { return ++calls < cancelAt; }), TExportOutcome::Cancelled);
        EXPECT_EQ(calls, cancelAt);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path))) << cancelAt;
    }
    int lastDone = 0, lastTotal = 0;
    EXPECT_EQ(Print([&](int done, int total) {
                  lastDone = done;
                  lastTotal = total;
                  return true;
              }),
              TExportOutcome::Written);
    EXPECT_EQ(lastDone, 200);
    EXPECT_EQ(lastTotal, 200);
    EXPECT_GT(Pages(), 2);
}

} // namespace
