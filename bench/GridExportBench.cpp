// Exports a grid of 100,000 rows (and a footer row) shaped like the budget
// summary list (12 text columns, 3 amounts) to .xlsx and .csv through the
// grid's export, with a progress callback as the window gives one. Beside each,
// in the same run, the floor: libxlsxwriter alone writing the same cells with
// the same formats, and a plain loop writing the same CSV bytes.

#include "platform/grid/GridExport.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Texts = 12;
constexpr int Amounts = 3;
const char* const Mask = "#,##0.00";

// Inside this struct Texts and Amounts are the vectors and hide the column counts of the same
// names. Elsewhere data.Texts is the vector and plain Texts the count.
struct TData {
    std::vector<std::vector<std::string>> Texts; // by row
    std::vector<std::vector<double>> Amounts;    // by row
};

const TData& Data()
{
    static const TData data = [] {
        // The fixed seed gives the same cells in every run, so times of separate runs are taken
        // over equal data.
        std::mt19937 random(11);
        const char* const words[] = {"财政", "教育", "卫生", "事务", "管理", "经费", "项目", "支出", "基本", "专项"};
        TData d;
        for (int row = 0; row < Rows; ++row) {
            std::vector<std::string> texts;
            for (int col = 0; col < Texts; ++col) {
                const unsigned n = random() % 400;
                // n runs from 0 to 399, so n / 40 stays within the ten words. With n = 125 an odd
                // column gets 2010125 and an even one words[5] followed by words[3].
                texts.push_back(col % 2 ? std::to_string(2010000 + n) : std::string(words[n % 10]) + words[n / 40]);
            }
            d.Texts.push_back(std::move(texts));
            d.Amounts.push_back({static_cast<double>(random() % 100000000) / 100,
                                 static_cast<double>(random() % 100000000) / 100,
                                 static_cast<double>(random() % 100000000) / 100});
        }
        return d;
    }();
    return data;
}

// Built on the first call and shared by all later ones. main makes that call after the
// QApplication exists and before the benchmarks run, which keeps the fill out of their times.
TNextGrid& Grid()
{
    static TNextGrid* grid = [] {
        auto* g = Create<TNextGrid>(nullptr);
        for (int col = 0; col < Texts; ++col)
            g->Columns().Add<TNxTextColumn>()->Header().SetCaption("列" + std::to_string(col));
        for (int col = 0; col < Amounts; ++col) {
            auto* amount = g->Columns().Add<TNxNumberColumn>();
            amount->SetFormatMask(Mask);
            amount->Header().SetCaption("金额" + std::to_string(col));
        }
        g->BeginUpdate();
        // One row more than the data: the last, index 100000, becomes the footer.
        g->AddRow(Rows + 1);
        const TData& data = Data();
        for (int row = 0; row < Rows; ++row) {
            for (int col = 0; col < Texts; ++col)
                g->SetCells(col, row, data.Texts[static_cast<size_t>(row)][static_cast<size_t>(col)]);
            // Amounts go to columns 12 to 14, right after the texts, in the order the columns were
            // added above.
            for (int col = 0; col < Amounts; ++col)
                g->SetCellNumber(Texts + col, row, data.Amounts[static_cast<size_t>(row)][static_cast<size_t>(col)]);
        }
        g->SetCells(0, Rows, "合计");
        g->SetFooterRows(1);
        g->EndUpdate();
        return g;
    }();
    return *grid;
}

// The directory lasts until the process ends and is then removed with its files, so a path from
// PathOf stays usable through all the benchmarks.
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

void Record(benchmark::State& state, const std::string& name, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Each pass must set this, since the benchmarks are registered with UseManualTime and have
    // their reported time from here.
    state.SetIterationTime(seconds);
    // emplace leaves an existing entry as it is and sets added to false, so the minimum is taken
    // from the second time on: 0.80 s followed by 0.75 s leaves 0.75.
    auto [at, added] = Best.emplace(name, seconds);
    if (!added)
        at->second = std::min(at->second, seconds);
}

void BM_GridExport(benchmark::State& state, const char* file)
{
    const std::string path = PathOf(file);
    int reports = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The callback returns true on each call, because reports is at least 1 after the
        // increment. The count runs on over the passes.
        const TExportResult result = ExportGrid(Grid(), path, {"标题", "", false}, [&](int, int) { return ++reports > 0; });
        if (result.Outcome != TExportOutcome::Written)
            state.SkipWithError(result.Error.c_str());
        Record(state, std::string("grid ") + file, start);
    }
}

void BM_FloorXlsx(benchmark::State& state)
{
    const std::string path = PathOf("floor.xlsx");
    const TData& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lxw_workbook_options options{};
        // In this mode libxlsxwriter keeps only the current row in memory, so cells have to be
        // written in row order, as the loops below do.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format* bold = workbook_add_format(workbook);
        format_set_bold(bold);
        lxw_format* number = workbook_add_format(workbook);
        format_set_num_format(number, Mask);
        worksheet_freeze_panes(sheet, 2, 0);
        // Row 0 holds the title and row 1 the captions, so data row r goes to sheet row r + 2. The
        // last one, 99999, lands on 100001, which is Rows + 1.
        worksheet_autofilter(sheet, 1, 0, Rows + 1, Texts + Amounts - 1);
        worksheet_write_string(sheet, 0, 0, "标题", bold);
        for (int col = 0; col < Texts + Amounts; ++col)
            worksheet_write_string(sheet, 1, static_cast<lxw_col_t>(col), "列", bold);
        for (int row = 0; row < Rows; ++row) {
            for (int col = 0; col < Texts; ++col)
                worksheet_write_string(sheet, static_cast<lxw_row_t>(row + 2), static_cast<lxw_col_t>(col),
                                       data.Texts[static_cast<size_t>(row)][static_cast<size_t>(col)].c_str(),
                                       nullptr);
            for (int col = 0; col < Amounts; ++col)
                worksheet_write_number(sheet, static_cast<lxw_row_t>(row + 2), static_cast<lxw_col_t>(Texts + col),
                                       data.Amounts[static_cast<size_t>(row)][static_cast<size_t>(col)], number);
        }
        // Closing assembles the file and frees the workbook with its sheet and formats. It
        // therefore belongs inside the timed span, and none of those pointers may be used after
        // it.
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
        // The key is "floor " plus the grid file's name, as main looks it up, and not the name of
        // the file written here.
        Record(state, "floor list.xlsx", start);
    }
}

void BM_FloorCsv(benchmark::State& state)
{
    const std::string path = PathOf("floor.csv");
    const TData& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::string line;
        for (int row = 0; row < Rows; ++row) {
            for (int col = 0; col < Texts; ++col)
                line += data.Texts[static_cast<size_t>(row)][static_cast<size_t>(col)] + ',';
            for (int col = 0; col < Amounts; ++col)
                line += FormatFloat("#0.00", data.Amounts[static_cast<size_t>(row)][static_cast<size_t>(col)]) +
                        (col + 1 < Amounts ? "," : "\r\n");
            // The shift binds before the comparison, so the buffer is written out once it passes
            // 65,536 bytes. The test comes after a whole row, so a row is never split between two
            // writes.
            if (line.size() > 1 << 16) {
                std::fwrite(line.data(), 1, line.size(), file);
                line.clear();
            }
        }
        // Writes the rows gathered since the last flush; without it the end of the file would be
        // lost. Closing is timed too, as it hands over what stdio still buffers.
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
        Record(state, "floor list.csv", start);
    }
}

// Three passes each, from which Record keeps the least. Floor and grid export of one format run
// next to each other.
BENCHMARK(BM_FloorXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridExport, xlsx, "list.xlsx")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridExport, csv, "list.csv")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the QApplication is constructed, so the default has to be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Grid();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nExporting %d rows by %d columns, best times:\n", Rows, Texts + Amounts);
    for (const char* file : {"list.xlsx", "list.csv"}) {
        // A benchmark left out by a filter has no entry here; operator[] then adds one of 0.
        const double grid = Best[std::string("grid ") + file], floor = Best[std::string("floor ") + file];
        std::printf("  %-9s  grid export %7.1f ms   floor (%s alone) %7.1f ms   ratio %.2f\n", file, grid * 1000,
                    std::string(file).find("xlsx") != std::string::npos ? "libxlsxwriter" : "plain CSV loop",
                    floor * 1000, grid / floor);
    }
    // Frees the grid while the QApplication still exists. Grid() would return a dangling reference
    // from here on, so this has to stay its last use.
    TObject::Free(&Grid());
}
