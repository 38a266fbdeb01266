// Sorts a grid of 100,000 rows (and a footer row) by a number column, by a
// text column whose texts repeat and by one whose texts are all distinct, as a
// header click does: the new order, the row numbers written again and the view
// told. Beside each, in the same run, the floor: std::sort of the column's keys
// alone (a copy of the doubles, or of the texts as std::string).

#include "platform/grid/NextGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;
// The values are the grid's column indexes. They also index ColumnNames, so the enumeration, that
// array and the order in which Grid() adds its columns must agree.
enum TColumn { Amount, Name, Code, NumId };
const char* const ColumnNames[] = {"amount", "name", "code", "NumId"};

// Parallel vectors, one entry per data row. They stay in their first order, while the grid built
// from them is sorted again and again.
struct TData {
    std::vector<double> Amounts;
    std::vector<std::string> Names, Codes;
};

TData MakeData()
{
    std::mt19937 random(7);
    TData data;
    const char* const words[] = {"财政", "教育", "卫生", "事务", "管理", "经费", "项目", "支出", "基本", "专项"};
    for (int row = 0; row < Rows; ++row) {
        data.Amounts.push_back(static_cast<double>(random() % 100000000) / 100);
        const unsigned name = random() % 500;
        // The number makes 500 different names, so each is shared by about 200 rows: 123 gives
        // words[3], words[2], then "123".
        data.Names.push_back(std::string(words[name % 10]) + words[name / 10 % 10] + std::to_string(name));
        // The largest sum is 2,909,999,999, which still fits a 32-bit unsigned. All codes have ten
        // digits, so their order as text is also their order as numbers.
        data.Codes.push_back(std::to_string(2010000000u + random() % 900000000u));
    }
    return data;
}

const TData& Data()
{
    static const TData data = MakeData();
    return data;
}

// Shared by all sort benchmarks, so each starts from the order the one before left behind. main
// frees it at the end, and the pointer must not be used after that.
TNextGrid& Grid()
{
    static TNextGrid* grid = [] {
        auto* g = Create<TNextGrid>(nullptr);
        g->Columns().Add<TNxNumberColumn>()->SetFormatMask("#,##0.00");
        g->Columns().Add<TNxTextColumn>();
        g->Columns().Add<TNxTextColumn>();
        g->Columns().Add<TNxTextColumn>();
        for (int col = 0; col < 4; ++col)
            g->Columns()[col]->SetName(ColumnNames[col]);
        g->BeginUpdate();
        // The extra row, at index Rows, becomes the footer row.
        g->AddRow(Rows + 1);
        const TData& data = Data();
        for (int row = 0; row < Rows; ++row) {
            g->SetCellNumber(Amount, row, data.Amounts[static_cast<size_t>(row)]);
            g->SetCells(Name, row, data.Names[static_cast<size_t>(row)]);
            g->SetCells(Code, row, data.Codes[static_cast<size_t>(row)]);
            g->SetCells(NumId, row, std::to_string(row + 1));
        }
        g->SetCells(Name, Rows, "合计");
        g->SetFooterRows(1);
        g->SetRowNumberColumn(NumId);
        g->EndUpdate();
        return g;
    }();
    return *grid;
}

std::map<std::string, double> Best; // seconds, by benchmark name

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    auto [at, added] = Best.emplace(name, seconds);
    if (!added)
        at->second = std::min(at->second, seconds);
}

// The direction flips before each sort, so no iteration repeats the request just made. Without
// this, every sort after the first would find the rows already in order.
void BM_GridSort(benchmark::State& state)
{
    const int col = static_cast<int>(state.range(0));
    TNextGrid& grid = Grid();
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        const auto start = std::chrono::steady_clock::now();
        grid.SortColumn(col, ascending);
        Record(state, std::string("grid ") + ColumnNames[col], Seconds(start));
    }
    state.SetLabel(ColumnNames[col]);
}

// The keys are copied inside the timed span: sorting works in place, and the next iteration needs
// them unsorted again. The row number column has no keys in TData and is not registered here.
void BM_FloorSortKeys(benchmark::State& state)
{
    const int col = static_cast<int>(state.range(0));
    const TData& data = Data();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (col == Amount) {
            std::vector<double> keys = data.Amounts;
            std::sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        } else {
            std::vector<std::string> keys = col == Name ? data.Names : data.Codes;
            std::sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        }
        Record(state, std::string("floor ") + ColumnNames[col], Seconds(start));
    }
    state.SetLabel(ColumnNames[col]);
}

// Registered without NumId, which only the grid's benchmark takes; main allows for the missing
// floor.
BENCHMARK(BM_FloorSortKeys)->Arg(Amount)->Arg(Name)->Arg(Code)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSort)->Arg(Amount)->Arg(Name)->Arg(Code)->Arg(NumId)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fills the grid before any timing starts.
    Grid();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSorting %d rows, best times (target: under 200 ms):\n", Rows);
    for (int col : {Amount, Name, Code, NumId}) {
        const std::string name = ColumnNames[col];
        // Looked up with find, because the row number column has no floor; operator[] would add a
        // 0 and the ratio would divide by it.
        const auto floor = Best.find("floor " + name);
        std::printf("  by %-6s  grid %7.1f ms", name.c_str(), Best["grid " + name] * 1000);
        if (floor != Best.end())
            std::printf("   floor (std::sort of the keys alone) %7.1f ms   ratio %.2f", floor->second * 1000,
                        Best["grid " + name] / floor->second);
        std::printf("\n");
    }
    TObject::Free(&Grid());
}
