// Finding rows in a grid of 100,000 budget-like rows (and a totals row), as the
// budget window does: the search box (every visible text column but the row
// numbers, folded), a column's value list with counts, and subtotal rows by a
// unit code. Beside each, in the same run, a floor: for the search a loop that
// applies memmem to the same cells of the same columns, folded beforehand; for
// the value list a hash count of the column's texts; for the subtotals a sum
// per group over the codes and amounts in plain vectors.

#include "platform/grid/NextGrid.h"
#include "platform/grid/TextFold.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int Rows = 100000;
// The detail layout's searched columns, an amount, and the row numbers.
const char* const TextNames[] = {"budgid", "eid", "ename", "mname", "bid", "bname", "iid", "iname",
                                 "bkname", "ipname", "filename", "inputdate"};
// Taken from the names, so a new name also needs a value at the same place in MakeCells.
constexpr int Texts = sizeof TextNames / sizeof TextNames[0];
// The amount and the row number follow the twelve texts, at 12 and 13. Grid has to add its columns
// in this order.
constexpr int Amount = Texts, NumId = Texts + 1;

// Cells are held by column and then by row, so that a benchmark can walk one column as a single
// vector: cells[1][7] is the eid of row 7.
std::vector<std::vector<std::string>> MakeCells()
{
    std::mt19937 random(11);
    const char* const words[] = {"财政", "教育", "卫生", "事务", "管理", "经费", "项目", "支出", "基本", "专项"};
    // The number at the end keeps names of different n apart even where the words agree. For n =
    // 1234 the words are words[4] and words[3], followed by 1234.
    auto name = [&](unsigned n) { return std::string(words[n % 10]) + words[n / 10 % 10] + "局" + std::to_string(n); };
    std::vector<std::vector<std::string>> cells(Texts, std::vector<std::string>(Rows));
    for (int row = 0; row < Rows; ++row) {
        const unsigned unit = random() % 300, subject = random() % 400, item = random() % 3000;
        const std::string r = std::to_string(row);
        // In the order of TextNames. The ranges decide how often a text repeats: 300 units, 400
        // subjects and 3,000 items over 100,000 rows, while the first value differs in every row.
        // Month and day come from the row without padding, so row 30 gives 2025-7-3.
        const std::string values[Texts] = {
            std::to_string(1000000 + row), "320" + std::to_string(100000 + unit), name(unit),
            unit % 2 ? "一般公共预算" : "政府性基金", std::to_string(2010000 + subject * 7), name(subject + 1000),
            "P" + std::to_string(2025000000 + item), name(item + 5000) + "项目", subject % 3 ? "年初" : "追加",
            item % 2 ? "基本支出" : "项目支出", "财预〔2025〕" + std::to_string(row % 20000) + "号",
            "2025-" + std::to_string(1 + row % 12) + "-" + std::to_string(1 + row % 28)};
        for (int col = 0; col < Texts; ++col)
            cells[static_cast<size_t>(col)][static_cast<size_t>(row)] = values[col];
    }
    return cells;
}

const std::vector<std::vector<std::string>>& Cells()
{
    static const auto cells = MakeCells();
    return cells;
}

TNextGrid& Grid()
{
    static TNextGrid* grid = [] {
        auto* g = Create<TNextGrid>(nullptr);
        for (int col = 0; col < Texts; ++col)
            g->Columns().Add<TNxTextColumn>()->SetName(TextNames[col]);
        g->Columns().Add<TNxNumberColumn>()->SetName("budgmoney");
        g->Columns().Add<TNxTextColumn>()->SetName("NumId");
        // This object lives until the lambda returns, so the fill, the footer and the row number
        // column are all set while it is in place.
        TGridUpdate update(*g);
        g->AddRow(Rows + 1);
        // The amounts have a generator of their own, so they do not depend on how many numbers
        // MakeCells draws.
        std::mt19937 random(5);
        for (int row = 0; row < Rows; ++row) {
            for (int col = 0; col < Texts; ++col)
                g->SetCells(col, row, Cells()[static_cast<size_t>(col)][static_cast<size_t>(row)]);
            g->SetCellNumber(Amount, row, static_cast<double>(random() % 10000000) / 100);
        }
        // Row index 100000, the one added beyond the data, holds the totals caption and becomes
        // the footer.
        g->SetCells(0, Rows, "合计");
        g->SetFooterRows(1);
        g->SetRowNumberColumn(NumId);
        return g;
    }();
    return *grid;
}

std::map<std::string, double> Best; // seconds, by figure

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    // The library may call a benchmark function several times while it settles the number of
    // passes. The map outlives those calls, so the least time of all of them is kept.
    auto [at, added] = Best.emplace(name, seconds);
    if (!added)
        at->second = std::min(at->second, seconds);
}

// Two needles of each kind, searched in turn so that each search has work
// to do; neither holds the other, so each is searched afresh.
const char* const Needles[][2] = {
    {"2010", "2011"}, {"教育", "卫生"}, {"\xEF\xBD\x90\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92", "p203"}};
// Indexed like Needles, and part of the keys under which main finds the times. For the last kind,
// item codes run from P2025000000 to P2025002999, so none of them holds P203.
const char* const NeedleKinds[] = {"code", "name", "full-width code"};
// Typing one more character: the second needle holds the first.
const char* const TypedOn[] = {"2010", "20106"};

void BM_GridSearch(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    TNextGrid& grid = Grid();
    int turn = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Takes the two needles in turn: passes 0, 2, 4 use the first and 1, 3, 5 the second, so
        // no search repeats the one before it.
        grid.SetSearchText(Needles[kind][turn++ % 2]);
        // Reading the count inside the timed span also includes work that a grid might put off
        // until it is asked for its rows.
        benchmark::DoNotOptimize(grid.RowCount());
        Record(state, std::string("search ") + NeedleKinds[kind], Seconds(start));
    }
    // The grid is shared, so the search is cleared for the benchmarks that follow.
    grid.SetSearchText("");
    state.SetLabel(NeedleKinds[kind]);
}

void BM_GridSearchTypedOn(benchmark::State& state)
{
    TNextGrid& grid = Grid();
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the starting point in each pass. The clock is read only after this search, so
        // just the step to the longer needle is timed. Among the bid codes, 143 of the 400
        // subjects hold "2010" and 14 of those also hold "20106".
        grid.SetSearchText(TypedOn[0]);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        grid.SetSearchText(TypedOn[1]);
        benchmark::DoNotOptimize(grid.RowCount());
        Record(state, "search typed on", Seconds(start));
    }
    grid.SetSearchText("");
}

void BM_FloorMemmem(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    // Folded once, on the first call and before any clock is read, so the floor's times leave out
    // the folding of the cells.
    static const auto folded = [] {
        std::vector<std::vector<std::string>> cells = Cells();
        for (auto& column : cells)
            for (auto& cell : column)
                cell = FoldedText(cell);
        return cells;
    }();
    int turn = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The needle is folded within the timed span, since a search has to do this for each new
        // text.
        const std::string needle = FoldedText(Needles[kind][turn++ % 2]);
        std::vector<int> rows;
        for (int row = 0; row < Rows; ++row)
            for (const auto& column : folded) {
                const std::string& cell = column[static_cast<size_t>(row)];
                if (memmem(cell.data(), cell.size(), needle.data(), needle.size())) {
                    rows.push_back(row);
                    // One matching column is enough. Leaving the inner loop here puts each row in
                    // the list once and saves the remaining columns.
                    break;
                }
            }
        benchmark::DoNotOptimize(rows.data());
        Record(state, std::string("floor ") + NeedleKinds[kind], Seconds(start));
    }
    state.SetLabel(NeedleKinds[kind]);
}

// The value lists of a column whose texts repeat and of one whose texts are all distinct.
const int ListColumns[] = {7, 0};

void BM_GridValues(benchmark::State& state)
{
    // The range is a position in ListColumns and not a column number: 0 gives column 7, with at
    // most 3,000 different texts, and 1 gives column 0, with 100,000.
    const int col = ListColumns[state.range(0)];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Grid().ColumnValues(col).size());
        Record(state, std::string("values ") + TextNames[col], Seconds(start));
    }
    state.SetLabel(TextNames[col]);
}

void BM_FloorCount(benchmark::State& state)
{
    const int col = ListColumns[state.range(0)];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The keys are views into the strings of Cells(), which live until the process ends, so
        // the count copies no text.
        std::unordered_map<std::string_view, int> counts;
        for (const std::string& cell : Cells()[static_cast<size_t>(col)])
            ++counts[cell];
        benchmark::DoNotOptimize(counts.size());
        Record(state, std::string("count ") + TextNames[col], Seconds(start));
    }
    state.SetLabel(TextNames[col]);
}

void BM_GridSubtotals(benchmark::State& state)
{
    TNextGrid& grid = Grid();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        grid.SetSubtotals({1, 2, 0, "小计："});
        benchmark::DoNotOptimize(grid.RowCount());
        Record(state, "subtotals", Seconds(start));
        state.PauseTiming();
        // Takes the subtotals off outside the timed span, so that each pass sets them on a plain
        // grid and later benchmarks find none.
        grid.SetSubtotals({});
        state.ResumeTiming();
    }
}

void BM_FloorGroupSums(benchmark::State& state)
{
    TNextGrid& grid = Grid();
    std::vector<double> amounts(Rows);
    // The same row number is used for the grid and for Cells(), so the grid must show all its rows
    // in their first order. This is why the other benchmarks undo their searches and subtotals.
    for (int row = 0; row < Rows; ++row)
        amounts[static_cast<size_t>(row)] = grid.Cell(Amount, row).AsFloat();
    const std::vector<std::string>& units = Cells()[1];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // At most 300 entries, one for each unit code. The views stay valid because units refers
        // to the static cells.
        std::map<std::string_view, double> sums;
        for (int row = 0; row < Rows; ++row)
            sums[units[static_cast<size_t>(row)]] += amounts[static_cast<size_t>(row)];
        benchmark::DoNotOptimize(sums.size());
        Record(state, "group sums", Seconds(start));
    }
}

// The ranges must match the tables they index: 0 to 2 for the three needle kinds, 0 to 1 for the
// two list columns.
BENCHMARK(BM_FloorMemmem)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSearch)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSearchTypedOn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCount)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValues)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorGroupSums)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSubtotals)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds cells and grid before the first benchmark, so the fill does not fall into a timed
    // pass.
    Grid();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSearch over %d rows, %d columns, best times (target: under 16 ms and at most 1.5x the floor):\n",
                Rows, Texts);
    for (const char* kind : NeedleKinds) {
        // These keys have to be put together just as the benchmarks do it. An unknown key would
        // not fail but add an entry of 0.
        const double grid = Best[std::string("search ") + kind], floor = Best[std::string("floor ") + kind];
        std::printf("  %-16s grid %6.2f ms   floor (memmem over the folded cells) %6.2f ms   ratio %.2f\n", kind,
                    grid * 1000, floor * 1000, grid / floor);
    }
    // This figure is printed without a floor, as no benchmark here measures one for it.
    std::printf("  %-16s grid %6.2f ms   (\"%s\" after \"%s\": only the rows the first found are searched)\n",
                "typed on", Best["search typed on"] * 1000, TypedOn[1], TypedOn[0]);
    std::printf("Value list of a %d-row column, best times:\n", Rows);
    for (int col : ListColumns) {
        const double grid = Best[std::string("values ") + TextNames[col]],
                     floor = Best[std::string("count ") + TextNames[col]];
        std::printf("  %-16s grid %6.2f ms   floor (hash count of the texts) %6.2f ms   ratio %.2f\n",
                    TextNames[col], grid * 1000, floor * 1000, grid / floor);
    }
    std::printf("Subtotals by unit over %d rows, best times:\n  grid %6.2f ms   floor (sums per unit in a map) %6.2f ms"
                "   ratio %.2f\n",
                Rows, Best["subtotals"] * 1000, Best["group sums"] * 1000, Best["subtotals"] / Best["group sums"]);
    // Comes after the last use of the grid and before the QApplication goes out of scope. The
    // static pointer in Grid() is not reset.
    TObject::Free(&Grid());
}
