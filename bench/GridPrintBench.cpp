// Prints a grid of 100,000 rows (--rows N; and a footer row) shaped like the
// budget detail list (codes, names, three amounts, a date, the row number) to
// PDF as a sheet to sign, with a progress callback as the window gives one.
// Beside it, in the same run, the floor: Qt's PDF writer and painter alone
// painting the very pages the sheet prints (texts, glyphs, fonts, lines),
// laid out beforehand. Best wall-clock and CPU times of three runs each.

#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SheetDrawing.h"
#include "platform/ui/PrintTarget.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Not a constant, because main may replace it. That must happen before the first call of Grid(),
// which fills the grid once with the value it finds.
int Rows = 100000; // --rows N
const char* const Mask = "#,##0.00";

struct TBenchColumn {
    const char* Name;
    const char* Caption;
    bool Number;
};

const TBenchColumn Columns[] = {
    {"budgid", "编号", false},      {"eid", "预算编码", false},     {"ename", "单位名称", false},
    {"mname", "资金性质", false},   {"bid", "科目编码", false},     {"bname", "科目名称", false},
    {"iid", "项目编码", false},     {"iname", "项目名称", false},   {"bkname", "预算来源", false},
    {"ipname", "支出类型", false},  {"filename", "指标文号", false}, {"budgmoney", "控制金额", true},
    {"duemoney", "财政金额", true}, {"balamoney", "差额", true},    {"inputdate", "录入日期", false},
    {"burname", "所属处室", false}, {"secret", "密级", false},      {"child", "指标子类型", false},
    {"NumId", "序号", false}};
// The position in Columns is the column number throughout: TextOf switches on it, and the sums in
// Grid count on the amounts being 11, 12 and 13.
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

// Gives the text of one cell by column number. Columns 0 and 18 follow the row, the others come
// from the random number or are fixed. The amounts never get here, since Grid fills them itself.
std::string TextOf(int col, int row, std::mt19937& random)
{
    const char* const units[] = {"市财政局", "市财政局机关", "市国库集中支付中心", "市第二农业服务站"};
    const char* const funds[] = {"一般公共预算", "政府性基金预算", "国有资本经营预算"};
    const char* const subjects[] = {"财政事务", "财政一般行政管理事务", "机关事业单位基本养老保险缴费支出"};
    const char* const items[] = {"日常公用经费", "在职人员工资", "信息化建设", "房屋维修改造"};
    // Drawn before the switch, so each text cell uses up one number, even where the text does not
    // need it.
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
    // The month stays in 01 to 09 and the day in 10 to 19, so the fixed zero and one always give
    // two digits: n = 1234 becomes 2025-02-14.
    case 14: return "2025-0" + std::to_string(1 + n % 9) + "-1" + std::to_string(n % 10);
    case 15: return "综合预算处";
    case 16: return n % 3 ? "非密" : "机密";
    case 17: return n % 2 ? "年初预算" : "结余预算";
    case 18: return std::to_string(row + 1);
    default: return {};
    }
}

TNextGrid& Grid()
{
    static TNextGrid* grid = [] {
        auto* g = Create<TNextGrid>(nullptr);
        for (const TBenchColumn& c : Columns) {
            TNxColumn* column = nullptr;
            // Only number columns need the mask and right alignment, which are set through the
            // derived type. Name and caption are then set for both kinds through the base pointer.
            if (c.Number) {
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
        // Texts and amounts share this generator, and the fill goes row by row. Changing the order
        // of the loops or the number of draws changes the cells that follow.
        std::mt19937 random(7);
        g->BeginUpdate();
        g->AddRow(Rows + 1);
        double sums[3] = {};
        for (int row = 0; row < Rows; ++row)
            for (int col = 0; col < ColumnCount; ++col) {
                if (!Columns[col].Number) {
                    g->SetCells(col, row, TextOf(col, row, random));
                    continue;
                }
                const double value = static_cast<double>(random() % 1000000000) / 100;
                g->SetCellNumber(col, row, value);
                // Columns 11 to 13 map to sums 0 to 2, so duemoney, column 12, adds to sums[1].
                sums[col - 11] += value;
            }
        g->SetCells(0, Rows, "合计");
        // The footer row has index Rows, just after the data, and takes the totals gathered during
        // the fill.
        for (int i = 0; i < 3; ++i)
            g->SetCellNumber(11 + i, Rows, sums[i]);
        g->SetFooterRows(1);
        g->EndUpdate();
        return g;
    }();
    return *grid;
}

// Every text is fixed, the time of printing included, so repeated runs with the same number of
// rows print the same sheet.
TGridSheet Sheet()
{
    TGridSheet sheet;
    sheet.Title = "预算指标确认";
    sheet.Facts = {"单位：320001    年度：2025    指标类型：预算数    格式：明细    状态：未确认",
                   "处室：06 综合预算处    打印人：bench    打印时间：2026-01-01 00:00"};
    sheet.PageNote = "共" + FormatFloat("#,##0", Rows) + "行    金额单位：元";
    sheet.Signatures = {"经办人", "审核人", "日期"};
    sheet.PageSumCaption = "本页小计";
    sheet.RunningSumCaption = "累计";
    // These and the repeated ones are the names given in Columns, not captions, so renaming a
    // column there means changing it here too.
    sheet.Rules.Wrapping = {"ename", "mname", "bname", "iname", "bkname", "ipname", "burname", "secret", "child"};
    sheet.Rules.Repeated = {"budgid", "eid", "ename"};
    return sheet;
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string PathOf(const char* name)
{
    return Dir().filePath(QString::fromUtf8(name)).toStdString();
}

// Wall-clock and CPU seconds.
struct TTimes {
    double Wall = 0, Cpu = 0;
};

// The wall time comes from a steady clock with an arbitrary start, so only the difference of two
// results has a meaning.
TTimes Now()
{
    timespec cpu{};
    // Counts the CPU time of the whole process over all its threads, so it can exceed the wall
    // time when several threads work.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9};
}

std::map<std::string, TTimes> Best; // the least of each, by benchmark name
std::map<std::string, int> Pages;   // the pages painted, by benchmark name

void Record(benchmark::State& state, const std::string& name, const TTimes& start)
{
    // The clocks are read first, which keeps the bookkeeping below out of the measured time.
    const TTimes end = Now();
    const TTimes took{end.Wall - start.Wall, end.Cpu - start.Cpu};
    state.SetIterationTime(took.Wall);
    auto [at, added] = Best.emplace(name, took);
    // Wall and CPU are reduced separately, so the two figures kept may come from different runs:
    // (2.0, 1.9) and (1.8, 2.1) give (1.8, 1.9).
    if (!added)
        at->second = {std::min(at->second.Wall, took.Wall), std::min(at->second.Cpu, took.Cpu)};
}

void BM_GridSheet(benchmark::State& state)
{
    const std::string path = PathOf("sheet.pdf");
    const TGridSheet sheet = Sheet();
    for (auto _ : state) {
        const TTimes start = Now();
        std::unique_ptr<TPrintTarget> target = TPrintTarget::PdfFile(path);
        std::string error;
        int pages = 0; // a report after each page
        // The callback counts the pages and returns true on each call, as the count is at least 1
        // after the increment.
        if (PrintGridSheet(Grid(), sheet, *target, [&](int, int) { return ++pages > 0; }, error) !=
            TExportOutcome::Written)
            state.SkipWithError(error.c_str());
        // Destroys the target before the time is taken, so whatever it does on closing counts as
        // part of printing.
        target.reset();
        Record(state, "sheet", start);
        Pages["sheet"] = pages;
    }
}

// --- the floor: the same pages, laid out beforehand

// Every page as the sheet prints it, laid out for the device of a PDF target
// like the sheet's own: the same texts, glyphs, fonts, lines and pages.
std::vector<TSheetDrawing> FloorPages(const TGridSheet& sheet)
{
    // Opened only for its device, whose metrics the layout needs. It has to live until
    // DrawGridSheet returns.
    std::unique_ptr<TPrintTarget> probe = TPrintTarget::PdfFile(PathOf("probe.pdf"));
    return DrawGridSheet(Grid(), sheet, probe->Device());
}

// Qt's PDF writer and painter alone painting the pages laid out beforehand
// (written out here, so that the floor runs none of the sheet's code).
void BM_FloorPainter(benchmark::State& state)
{
    const std::string path = PathOf("floor.pdf");
    // Laid out before the loop, so that the time holds the painting alone.
    const std::vector<TSheetDrawing> pages = FloorPages(Sheet());
    Pages["floor"] = static_cast<int>(pages.size());
    for (auto _ : state) {
        const TTimes start = Now();
        std::unique_ptr<TPrintTarget> target = TPrintTarget::PdfFile(path); // a QPdfWriter set up as the sheet's
        QPagedPaintDevice& writer = target->Device();
        // Declared after the target, and so destroyed before it: a painter must not outlive the
        // device it paints on.
        QPainter painter(&writer);
        painter.setPen(SheetPen(writer));
        for (size_t p = 0; p < pages.size(); ++p) {
            // The writer already stands on its first page when painting begins. A call for page 0
            // would leave a blank sheet in front.
            if (p > 0)
                writer.newPage();
            const TSheetDrawing& page = pages[p];
            // Fills are painted first, so that lines and texts lie over them and stay visible.
            for (const QRectF& fill : page.Fills)
                painter.fillRect(fill, SheetFillColor());
            painter.drawLines(page.Lines.data(), static_cast<int>(page.Lines.size()));
            for (const TSheetDrawing::TBoxText& text : page.Texts) {
                painter.setFont(text.Font);
                painter.drawText(text.Box, text.Flags, text.Text);
            }
            for (const TSheetDrawing::TGlyphs& glyphs : page.Glyphs)
                painter.drawGlyphRun(glyphs.Baseline, glyphs.Run);
        }
        // Ending the painter finishes the document, so it is done explicitly and before the time
        // is taken.
        if (!painter.end())
            state.SkipWithError("cannot write the floor's PDF");
        Record(state, "floor", start);
    }
}

// One pass in each of three repetitions: the function is called anew each time, layout included,
// and Record keeps the least over all the calls.
BENCHMARK(BM_FloorPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_GridSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes --rows and its number out of the arguments, so that neither Qt nor the benchmark
    // library sees them. A --rows at the very end, without a number, is passed on like the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--rows" && i + 1 < argc)
            Rows = std::stoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    // QApplication keeps a reference to the count and uses the argument array while it lives. Both
    // are therefore declared before it and outlast it.
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());
    // Fills the grid after Rows is settled and before any clock is read.
    Grid();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A benchmark left out by a filter gives zeros here.
    const TTimes sheet = Best["sheet"], floor = Best["floor"];
    std::printf("\nPrinting %d rows by %d columns to PDF (%d pages; the floor %d), best of each:\n", Rows, ColumnCount,
                Pages["sheet"], Pages["floor"]);
    std::printf("  grid sheet %8.1f ms   floor (QPdfWriter and QPainter alone, pages laid out beforehand) %8.1f ms"
                "   ratio %.2f (target 1.5)\n",
                sheet.Wall * 1000, floor.Wall * 1000, sheet.Wall / floor.Wall);
    std::printf("  CPU time   %8.1f ms   floor %8.1f ms   ratio %.2f\n", sheet.Cpu * 1000, floor.Cpu * 1000,
                sheet.Cpu / floor.Cpu);
    // Frees the grid before the QApplication ends; Grid() must not be used after this.
    TObject::Free(&Grid());
}
