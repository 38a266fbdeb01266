// Prints a grid of 100,000 rows (and a footer row) shaped like the budget
// detail list (codes, names, three amounts, a date, the row number) to PDF as
// a sheet to sign, with a progress callback as the window gives one. Beside
// it, in the same run, the floor: Qt's PDF writer and painter alone drawing
// the same cell texts, captions and grid lines, laid out beforehand, in the
// same font on the same pages.

#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/PrintTarget.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;
const char* const Mask = "#,##0.00";

// Number decides both the kind of column that Grid() adds and how it is filled: true takes a
// random amount, false takes the text from TextOf.
struct TBenchColumn {
    const char* Name;
    const char* Caption;
    bool Number;
};

// The positions are fixed elsewhere as numbers: TextOf switches on them, and the three amounts
// must stay together at 11 to 13 for the sums in Grid(). Inserting or moving a column means
// renumbering there.
const TBenchColumn Columns[] = {
    {"budgid", "编号", false},      {"eid", "预算编码", false},     {"ename", "单位名称", false},
    {"mname", "资金性质", false},   {"bid", "科目编码", false},     {"bname", "科目名称", false},
    {"iid", "项目编码", false},     {"iname", "项目名称", false},   {"bkname", "预算来源", false},
    {"ipname", "支出类型", false},  {"filename", "指标文号", false}, {"budgmoney", "控制金额", true},
    {"duemoney", "财政金额", true}, {"balamoney", "差额", true},    {"inputdate", "录入日期", false},
    {"burname", "所属处室", false}, {"secret", "密级", false},      {"child", "指标子类型", false},
    {"NumId", "序号", false}};
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

// Draws exactly one number per call, even for columns that do not use it, so changing one column's
// text leaves the values of the others as they were. The amount columns have no case here, because
// Grid() fills them itself.
std::string TextOf(int col, int row, std::mt19937& random)
{
    const char* const units[] = {"市财政局", "市财政局机关", "市国库集中支付中心", "市第二农业服务站"};
    const char* const funds[] = {"一般公共预算", "政府性基金预算", "国有资本经营预算"};
    const char* const subjects[] = {"财政事务", "财政一般行政管理事务", "机关事业单位基本养老保险缴费支出"};
    const char* const items[] = {"日常公用经费", "在职人员工资", "信息化建设", "房屋维修改造"};
    const unsigned n = random();
    switch (col) {
    case 0: return std::to_string(10000 + row);
    case 1: return "320001" + std::to_string(100 + n % 900);
    case 2: return units[n % 4];
    case 3: return funds[n % 3];
    case 4: return std::to_string(2010601 + n % 50);
    case 5: return subjects[n % 3];
    case 6: return std::to_string(100 + n % 10);
    case 7: return items[n % 4];
    case 8: return n % 2 ? "年初预算安排" : "上年结余结转";
    case 9: return n % 2 ? "基本支出" : "项目支出";
    case 10: return "财预〔2025〕" + std::to_string(n % 300) + "号";
    // Months run from 01 to 09 and days from 10 to 19, so the date is valid and equally long for
    // any n: 25 gives 25 % 9 = 7 and 25 % 10 = 5, hence "2025-08-15".
    case 14: return "2025-0" + std::to_string(1 + n % 9) + "-1" + std::to_string(n % 10);
    case 15: return "综合预算处";
    case 16: return n % 3 ? "非密" : "机密";
    case 17: return n % 2 ? "年初预算" : "结余预算";
    case 18: return std::to_string(row + 1);
    default: return {};
    }
}

// Built on the first call, with a fixed seed so that each run prints the same rows. Both
// benchmarks read it, and main frees it; the static pointer must not be used after that.
TNextGrid& Grid()
{
    static TNextGrid* grid = [] {
        auto* g = Create<TNextGrid>(nullptr);
        for (const TBenchColumn& c : Columns) {
            TNxColumn* column = nullptr;
            if (c.Number) {
                // The mask and the alignment are set through the number column's own type, before
                // the pointer is kept as a plain TNxColumn for the name and caption that both
                // kinds share.
                auto* number = g->Columns().Add<TNxNumberColumn>();
                number->SetFormatMask(Mask);
                number->SetAlignment(taRightJustify);
                column = number;
            } else {
                column = g->Columns().Add<TNxTextColumn>();
            }
            column->SetName(c.Name);
            column->Header().SetCaption(c.Caption);
        }
        std::mt19937 random(7);
        g->BeginUpdate();
        g->AddRow(Rows + 1);
        // One sum for each amount column, with column 11 at index 0. They are added up during
        // filling and written to the footer row, index Rows, afterwards.
        double sums[3] = {};
        for (int row = 0; row < Rows; ++row)
            for (int col = 0; col < ColumnCount; ++col) {
                if (!Columns[col].Number) {
                    g->SetCells(col, row, TextOf(col, row, random));
                    continue;
                }
                // Whole cents divided by 100, from 0.00 to 9,999,999.99.
                const double value = static_cast<double>(random() % 1000000000) / 100;
                g->SetCellNumber(col, row, value);
                sums[col - 11] += value;
            }
        g->SetCells(0, Rows, "合计");
        for (int i = 0; i < 3; ++i)
            g->SetCellNumber(11 + i, Rows, sums[i]);
        g->SetFooterRows(1);
        g->EndUpdate();
        return g;
    }();
    return *grid;
}

// The names under Rules are those that Columns gives the grid's columns, so renaming one there
// means changing it here. The row count in PageNote is fixed text and does not follow Rows.
TGridSheet Sheet()
{
    TGridSheet sheet;
    sheet.Title = "预算指标确认";
    sheet.Facts = {"单位：320001    年度：2025    指标类型：预算数    格式：明细    状态：未确认",
                   "处室：06 综合预算处    打印人：bench    打印时间：2026-01-01 00:00"};
    sheet.PageNote = "共100,000行    金额单位：元";
    sheet.Signatures = {"经办人", "审核人", "日期"};
    sheet.PageSumCaption = "本页小计";
    sheet.RunningSumCaption = "累计";
    sheet.Rules.Wrapping = {"ename", "mname", "bname", "iname", "bkname", "ipname", "burname", "secret", "child"};
    sheet.Rules.Repeated = {"budgid", "eid", "ename"};
    return sheet;
}

// The directory and the PDFs in it are deleted when this static is destroyed at the end of the
// program.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string PathOf(const char* name)
{
    return Dir().filePath(QString::fromUtf8(name)).toStdString();
}

std::map<std::string, double> Best; // seconds, by benchmark name

// Takes the starting point and reads the clock first, so the bookkeeping in the map is not timed.
// Best keeps the shortest time per name.
void Record(benchmark::State& state, const std::string& name, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    auto [at, added] = Best.emplace(name, seconds);
    if (!added)
        at->second = std::min(at->second, seconds);
}

void BM_GridSheet(benchmark::State& state)
{
    const std::string path = PathOf("sheet.pdf");
    const TGridSheet sheet = Sheet();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TPrintTarget> target = TPrintTarget::PdfFile(path);
        std::string error;
        int reports = 0;
        // The callback returns true on every call and counts the reports. Any outcome other than
        // Written marks the benchmark as failed with the error text.
        if (PrintGridSheet(Grid(), sheet, *target, [&](int, int) { return ++reports > 0; }, error) !=
            TExportOutcome::Written)
            state.SkipWithError(error.c_str());
        // The target is destroyed before the clock is read, so whatever it still does to finish
        // the file counts as printing time.
        target.reset();
        Record(state, "sheet", start);
    }
}

// --- the floor: the same texts, placed beforehand

constexpr double Points = 8;
// The floor's positions are in dots at this resolution. A4 landscape less its 12 mm margins is 273
// by 186 mm, so about 3,224 by 2,197 dots.
constexpr int Dpi = 300;

// At is the left end of the text's baseline, which is where QPainter::drawText puts a text given a
// point; it is not the top corner of the cell.
struct TPlacedText {
    QPointF At;
    QString Text;
    bool Bold;
};

struct TFloorPage {
    std::vector<TPlacedText> Texts;
    std::vector<QLineF> Lines;
};

QFont FloorFont(bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(Points);
    font.setBold(bold);
    return font;
}

// Used for both the probe and the real writer, together with Dpi, so positions measured on the one
// fit the pages of the other.
const QPageLayout FloorLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                              QPageLayout::Millimeter);

// Every cell's text on one line in columns as wide as their longest text (at
// most a sixth of the page), the captions and the footer row, pages of as
// many rows as fit.
std::vector<TFloorPage> FloorPages()
{
    // Only supplies the page size and the font metrics for this resolution; nothing is painted on
    // it.
    QPdfWriter probe(QString::fromStdString(PathOf("probe.pdf")));
    probe.setPageLayout(FloorLayout);
    probe.setResolution(Dpi);
    const QFontMetricsF plain(FloorFont(false), &probe), bold(FloorFont(true), &probe);
    const double width = probe.width(), height = probe.height();
    const TNextGrid& grid = Grid();
    // Holds the left edge of each column and, last, the right edge of the table, so there is one
    // entry more than there are columns.
    std::vector<double> lefts{0};
    for (int col = 0; col < ColumnCount; ++col) {
        double need = bold.horizontalAdvance(QString::fromUtf8(Columns[col].Caption));
        // Only the first 200 rows are measured; a longer text further down does not widen its
        // column.
        for (int row = 0; row < 200; ++row)
            need = std::max(need, plain.horizontalAdvance(QString::fromStdString(grid.DisplayCells(col, row))));
        // The 20 dots are 10 on each side of the text, matching the offset of 10 used when it is
        // placed.
        lefts.push_back(lefts.back() + std::min(need + 20, width / 6));
    }
    // Stretches or shrinks the columns to fill the page width exactly. If they add up to 4,030
    // dots on a page of 3,224, the scale is 0.8 and an edge at 200 moves to 160. The font size
    // stays the same.
    const double scale = width / lefts.back();
    for (double& left : lefts)
        left *= scale;
    const double rowHeight = plain.height() + 20;
    // Twelve row heights are kept free for the space above the table, the captions, the footer row
    // and the page number. With 2,197 dots and rows of 55, (2197 - 660) / 55 gives 27 rows.
    const int perPage = static_cast<int>((height - 12 * rowHeight) / rowHeight);
    std::vector<TFloorPage> pages;
    // Includes first == Rows on purpose: when the rows fill their pages exactly, one more page is
    // made for the footer row. With 40 rows a page, the 2,501st page holds just captions and
    // footer.
    for (int first = 0; first <= Rows; first += perPage) {
        TFloorPage page;
        double y = 3 * rowHeight;
        // Places one table row at y and moves y down. Row -1 stands for the captions and row Rows
        // is the footer. Empty cells get no text entry, so they cost no drawing call later.
        const auto line = [&](int row, bool inBold) {
            for (int col = 0; col < ColumnCount; ++col) {
                QString text = row < 0 ? QString::fromUtf8(Columns[col].Caption)
                                       : QString::fromStdString(grid.DisplayCells(col, row));
                if (!text.isEmpty())
                    page.Texts.push_back({QPointF(lefts[col] + 10, y + plain.ascent() + 10), text, inBold});
            }
            page.Lines.push_back(QLineF(0, y, width, y));
            y += rowHeight;
        };
        line(-1, true);
        for (int row = first; row < std::min(first + perPage, Rows); ++row)
            line(row, false);
        // True only on the last page. With 30 rows a page it starts at 99,990, and 100,020 >
        // 100,000 puts the footer below its ten rows.
        if (first + perPage > Rows)
            line(Rows, true);
        // Has to come after all rows are placed, because y is now the bottom of the table.
        for (double left : lefts)
            page.Lines.push_back(QLineF(left, 3 * rowHeight, left, y));
        page.Texts.push_back({QPointF(width / 2, height - rowHeight), QStringLiteral("第 1 页 / 共 1 页"), false});
        pages.push_back(std::move(page));
    }
    return pages;
}

void BM_FloorPainter(benchmark::State& state)
{
    const std::string path = PathOf("floor.pdf");
    // Placing the texts happens before the loop, so the timed part is left with Qt's drawing and
    // writing alone.
    const std::vector<TFloorPage> pages = FloorPages();
    const QFont fonts[2] = {FloorFont(false), FloorFont(true)};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPdfWriter writer(QString::fromStdString(path));
        writer.setPageLayout(FloorLayout);
        writer.setResolution(Dpi);
        QPainter painter(&writer);
        for (size_t p = 0; p < pages.size(); ++p) {
            // The writer already starts on its first page; calling newPage for page 0 would put an
            // empty one in front.
            if (p > 0)
                writer.newPage();
            painter.drawLines(pages[p].Lines.data(), static_cast<int>(pages[p].Lines.size()));
            // The captions come first on each page and are bold, so the page starts with that
            // font. After that the font is set only where the weight changes, which is once on a
            // page without the footer row.
            bool bold = true;
            painter.setFont(fonts[1]);
            for (const TPlacedText& text : pages[p].Texts) {
                if (text.Bold != bold) {
                    bold = text.Bold;
                    painter.setFont(fonts[bold ? 1 : 0]);
                }
                painter.drawText(text.At, text.Text);
            }
        }
        // Ending the painter completes the PDF, so it belongs before the clock is read.
        if (!painter.end())
            state.SkipWithError("cannot write the floor's PDF");
        Record(state, "floor", start);
    }
}

// One iteration each, so the best time is that of a single printing unless the benchmarks are
// repeated from the command line.
BENCHMARK(BM_FloorPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built ahead of the benchmarks, as FloorPages and the timed printing both call Grid().
    Grid();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double sheet = Best["sheet"], floor = Best["floor"];
    std::printf("\nPrinting %d rows by %d columns to PDF, best times:\n", Rows, ColumnCount);
    std::printf("  grid sheet %8.1f ms   floor (QPdfWriter and QPainter alone, texts placed beforehand) %8.1f ms"
                "   ratio %.2f (target 1.5)\n",
                sheet * 1000, floor * 1000, sheet / floor);
    // Must come before main returns, while the QApplication is still there.
    TObject::Free(&Grid());
}
