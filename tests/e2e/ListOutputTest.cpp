// The budget list exported and printed through the host and the plug-in, read
// back by real readers: openpyxl for .xlsx, Python's csv module, poppler for PDF.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/core/SystemInfo.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/TreeView.h"

#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Runs a program; its standard output, or a failure.
std::string Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every cell of the first sheet, a row a line: numbers as n:VALUE, texts as
// s:TEXT, empty cells empty; then the frozen cell, the filter range, the first
// amount's number format and which of header and last row are bold.
const char* const ReadXlsx = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def cell(v):
    if v is None: return ''
    if isinstance(v, (int, float)): return 'n:%g' % v
    return 's:' + v
for row in ws.iter_rows(values_only=True):
    print('\t'.join(cell(v) for v in row))
amount = next(c for c in ws[3] if isinstance(c.value, float))
print('\t'.join([ws.freeze_panes, ws.auto_filter.ref, amount.number_format,
                 str(ws['A2'].font.b), str(ws.cell(ws.max_row, 1).font.b), ws.title]))
)";

const char* const ReadCsv = R"(
import sys, csv
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    for row in csv.reader(f):
        print('|'.join(row))
)";

class ListOutputTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        BudgetWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddUnits({{"320", "", "南京市", "1"},
                  {"320001", "320", "财政局", "1"},
                  {"320001001", "320001", "机关, \"一处\""},
                  {"320001002", "320001", "二处"}});
    }
    std::string PathOf(const char* name) const { return FOut.filePath(QString::fromUtf8(name)).toStdString(); }
    // Exports or prints to the file through the command; the message strip's text after.
    std::string Run(const char* command, const std::string& path)
    {
        Shown->Files.push_back(path);
        if (auto* item = As<TMenuItem>(Window->FindComponent(command)))
            item->Click();
        else
            Click(command);
        Host->App()->ProcessMessages();
        EXPECT_TRUE(Shown->Files.empty());
        return Get<TMessageStrip>("MessageStrip")->Text();
    }
    std::string Python(const char* script, const std::string& path)
    {
        return Output(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(path)});
    }
    // The captions of the exported columns: the visible ones but the tick column, in screen order.
    std::vector<std::string> ShownCaptions()
    {
        std::vector<std::string> captions;
        for (int index : Grid()->ShownColumns())
            if (!Grid()->Columns()[index]->IsCheckBox())
                captions.push_back(Grid()->Columns()[index]->Header().Caption());
        return captions;
    }

    QTemporaryDir FOut;
};

TEST_P(ListOutputTest, XlsxHoldsTheSummaryAsShownWithNumbersAndTotals)
{
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001", "0", "1", "1", "21", "1", "2010602"}});
    ASSERT_NE(Open(), nullptr);
    Grid()->Columns().FindColumn("budgmoney")->SetPosition(1); // the user moved it
    const std::string path = PathOf("list.xlsx");
    EXPECT_EQ(Run("tbtnExport", path), "已导出2行：" + path); // the groups, not the totals row

    const std::vector<std::string> lines = Lines(Python(ReadXlsx, path));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("s:预算指标确认    单位：320001001 机关, \"一处\"    年度：2025    指标类型：预算数    "
                             "格式：汇总    状态：未确认",
                             0),
              0u)
        << lines[0];
    std::string header;
    for (const std::string& caption : ShownCaptions())
        header += (header.empty() ? "s:" : "\ts:") + caption;
    EXPECT_EQ(lines[1], header);
    EXPECT_EQ(lines[1].rfind("s:控制金额\ts:预算编码\t", 0), 0u) << lines[1];
    // Group 2010601 holds two rows, 2010602 one; the totals row sums all three.
    EXPECT_EQ(lines[2].rfind("n:200.5\ts:320001001\ts:一般公共预算\ts:2010601\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("n:100.25\ts:320001001\ts:一般公共预算\ts:2010602\t", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("n:300.75\ts:合计\t", 0), 0u) << lines[4];
    EXPECT_NE(lines[4].find("\tn:181.5\tn:119.25\t"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[5], "A3\tA2:L4\t#,##0.00\tTrue\tTrue\t汇总");
}

// The sheet's name, its print setup, then per row 序号 and the three amounts
// with their types, and whether the last row's amounts are the sums of the
// cells above as shown.
const char* const ReadDetailXlsx = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
ps = ws.page_setup
width = 1 if ps.fitToWidth is None else ps.fitToWidth # the file format's default when left out
print(ws.title, ps.orientation, ps.paperSize, width, ps.fitToHeight,
      ws.sheet_properties.pageSetUpPr.fitToPage, ws.print_title_rows)
head = [c.value for c in ws[2]]
columns = [head.index(c) for c in ('序号', '控制金额', '财政金额', '差额')]
rows = list(ws.iter_rows(min_row=3, values_only=True))
for row in rows:
    print(' '.join('%s:%r' % (type(row[i]).__name__, row[i]) for i in columns))
print(all(abs(rows[-1][i] - round(sum(r[i] for r in rows[:-1]), 2)) < 1e-9 for i in columns[1:]))
)";

// 序号 as numbers, the sheet named after the layout, printed A4 landscape one
// page wide with the header on every page; amounts rounded half away from
// zero to cents and the totals the sums of those cents (the unrounded sum
// 102.805 would round to 102.81).
TEST_P(ListOutputTest, XlsxDetailHasNumbersRoundedAmountsAndAPrintSetup)
{
    std::vector<TBudgetRow> rows{{1, "320001001"}, {2, "320001001"}, {3, "320001001"}};
    const double budgets[] = {100.005, 0.125, 2.675};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Budg = budgets[i];
        rows[i].Due = 0.5;
    }
    AddBudgets(rows);
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Grid()->SortColumn(Grid()->Columns().FindColumn("budgid")->Index(), true);
    const std::string path = PathOf("detail.xlsx");
    EXPECT_EQ(Run("tbtnExport", path), "已导出3行：" + path);

    const std::vector<std::string> lines = Lines(Python(ReadDetailXlsx, path));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "明细 landscape 9 1 0 True $2:$2");
    EXPECT_EQ(lines[1], "int:1 float:100.01 float:0.5 float:99.51");
    EXPECT_EQ(lines[2], "int:2 float:0.13 float:0.5 float:-0.38");
    EXPECT_EQ(lines[3], "int:3 float:2.68 float:0.5 float:2.18");
    EXPECT_EQ(lines[4], "NoneType:None float:102.82 float:1.5 float:101.31");
    EXPECT_EQ(lines[5], "True");
}

TEST_P(ListOutputTest, CsvReadsBackWithQuotedTextsAndPlainNumbers)
{
    AddBudgets({{7, "320001001"}, {8, "320001001", "0", "1", "1", "21", "1", "2010602"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    const std::string path = PathOf("list.csv");
    EXPECT_EQ(Run("mnuExport", path), "已导出2行：" + path);

    std::ifstream file(path, std::ios::binary);
    std::string start(3, '\0');
    file.read(start.data(), 3);
    EXPECT_EQ(start, "\xEF\xBB\xBF");
    const std::vector<std::string> lines = Lines(Python(ReadCsv, path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("编号|预算编码|单位名称|", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("7|320001001|机关, \"一处\"|一般公共预算|", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("|100.25|60.50|39.75|"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3].rfind("合计|", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("|200.50|121.00|79.50|"), std::string::npos) << lines[3];
}

TEST_P(ListOutputTest, NamesWithoutTheirKindBecomeWorkbooksAndCancelWritesNothing)
{
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    const std::string path = PathOf("list");
    Run("tbtnExport", path);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".xlsx")));

    Get<TMessageStrip>("MessageStrip")->SetText("");
    Click("tbtnExport"); // no answer: the dialog is cancelled
    EXPECT_EQ(Shown->FileQuestions.size(), 2u);
    EXPECT_EQ(Get<TMessageStrip>("MessageStrip")->Text(), "");
    EXPECT_TRUE(Messages().empty());

    Run("tbtnExport", PathOf("missing/list.csv"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text.rfind("导出失败：", 0), 0u) << Messages()[0].Text;
    EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
}

// The export and the print propose the unit code prefix, the layout and the day.
TEST_P(ListOutputTest, FilesAreProposedUnderUnitLayoutAndDay)
{
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    Click("tbtnExport");
    Choose("rbtnDetail");
    Click("tbtnPrint");
    Tree()->SetSelected(Tree()->GetFirstNode());
    Click("tbtnExport");
    EXPECT_EQ(Shown->ProposedNames,
              (std::vector<std::string>{"预算指标确认_320001001_汇总_" + std::string(day) + ".xlsx",
                                        "预算指标确认_320001001_明细_" + std::string(day) + ".pdf",
                                        "预算指标确认_320_明细_" + std::string(day) + ".xlsx"}));
}

// The amounts of a sheet's line after its caption (pdftotext -layout keeps a row on one line).
std::vector<double> AmountsAfter(const std::string& line, const std::string& caption)
{
    std::vector<double> amounts;
    const size_t at = line.find(caption);
    if (at == std::string::npos)
        return amounts;
    static const std::regex amount(R"((-?[0-9][0-9,]*\.[0-9]{2}))");
    const std::string rest = line.substr(at + caption.size());
    for (std::sregex_iterator it(rest.begin(), rest.end(), amount), end; it != end; ++it) {
        std::string digits = (*it)[1];
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        amounts.push_back(std::stod(digits));
    }
    return amounts;
}

// Enough detail rows for several pages: the header names the filters, the
// office with its name, who printed it, the row count and the amounts' unit;
// every row's 编号, 预算编码, date and 序号 stand whole on its line; every page's
// 本页小计 sums its rows and 累计 the rows so far, up to the 合计 on the last
// page, which alone carries the signature lines.
TEST_P(ListOutputTest, PdfSheetKeepsCodesWholeAndSumsEveryPage)
{
    std::vector<TBudgetRow> rows;
    double total = 0;
    for (int id = 1001; id <= 1100; ++id) {
        TBudgetRow row{id, "320001001"};
        row.Budg = id * 1.25 + 0.01;
        total += row.Budg;
        rows.push_back(row);
    }
    AddBudgets(rows);
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    const std::string path = PathOf("sheet.pdf");
    EXPECT_EQ(Run("tbtnPrint", path), "已打印到 " + path);

    const auto text = [&](int first, int last, bool layout) {
        QStringList arguments{QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"), QString::number(last)};
        if (layout)
            arguments << QStringLiteral("-layout");
        return Output(QStringLiteral("pdftotext"), arguments << QString::fromStdString(path) << QStringLiteral("-"));
    };
    const std::string pages = Output(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(pages, match, std::regex(R"(Pages:\s+([0-9]+))"))) << pages;
    const int pageCount = std::stoi(match[1]);
    ASSERT_GE(pageCount, 2);

    const std::string first = text(1, 1, false); // poppler drops the spaces between CJK texts
    for (const std::string& fact :
         {std::string("预算指标确认"), std::string("单位：320001"), std::string("格式：明细"), std::string("处室：06"),
          "打印人：" + OsUserName(), std::string("打印时间："), std::string("共100行"), std::string("金额单位：元")})
        EXPECT_NE(first.find(fact), std::string::npos) << fact << "\n" << first;

    double running = 0;
    std::set<int> ids, numbers;
    const std::regex dataLine(R"(^\s*([0-9]+)\s+320001001\s.*\s2025-01-15\s.*\s([0-9]+)\s*$)");
    for (int page = 1; page <= pageCount; ++page) {
        double sum = 0, pageSum = -1, runningSum = -1, grandTotal = -1;
        for (const std::string& line : Lines(text(page, page, true))) {
            if (std::regex_match(line, match, dataLine)) {
                const int id = std::stoi(match[1]);
                ids.insert(id);
                numbers.insert(std::stoi(match[2]));
                sum += id * 1.25 + 0.01;
            } else if (!AmountsAfter(line, "本页小计").empty()) {
                pageSum = AmountsAfter(line, "本页小计")[0];
            } else if (!AmountsAfter(line, "累计").empty()) {
                runningSum = AmountsAfter(line, "累计")[0];
            } else if (!AmountsAfter(line, "合计").empty()) {
                grandTotal = AmountsAfter(line, "合计")[0];
            }
        }
        running += sum;
        EXPECT_NEAR(pageSum, sum, 0.001) << "page " << page;
        EXPECT_NEAR(runningSum, running, 0.001) << "page " << page;
        const std::string plain = text(page, page, false);
        EXPECT_NE(plain.find("第" + std::to_string(page) + "页/共" + std::to_string(pageCount) + "页"),
                  std::string::npos)
            << plain;
        EXPECT_EQ(plain.find("经办人") != std::string::npos, page == pageCount) << page;
        EXPECT_EQ(grandTotal >= 0, page == pageCount) << page;
        if (page == pageCount) {
            EXPECT_NEAR(grandTotal, total, 0.001);
        }
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(numbers.size(), 100u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 100);

    Output(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("1"), QString::fromStdString(path),
                                        QString::fromStdString(PathOf("page"))});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PathOf("page-1.png"))));
}

// A print long enough to show its progress, cancelled there: nothing printed, no PDF.
TEST_P(ListOutputTest, CancelledPrintLeavesNoPdf)
{
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 20000; ++id)
        rows.push_back({id, "320001001"});
    Exec("begin");
    AddBudgets(rows);
    Exec("commit");
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    auto* strip = Get<TMessageStrip>("MessageStrip");
    auto* cancel = strip->Widget()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    bool cancelled = false;
    QTimer watch; // cancels once the progress shows
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!cancelled && strip->ProgressShown() && cancel->isVisible()) {
            cancel->click();
            cancelled = true;
        }
    });
    watch.start(5);
    const std::string path = PathOf("cancelled.pdf");
    EXPECT_EQ(Run("tbtnPrint", path), "已取消打印。");
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(strip->ProgressShown());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Db, ListOutputTest, testing::Values(TWindowBackend::SQLite), WindowBackendName);

} // namespace
