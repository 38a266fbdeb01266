// The text store of a grid column: repeated texts kept once, codes that widen
// as distinct texts grow, columns of unique texts, rewrites and given-back room.
#include "platform/grid/TextCells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TPattern {
    const char* Name;
    int Rows;
    int Distinct; // texts repeat every Distinct rows
};

std::string TextOf(int n)
{
    return n % 7 == 0 ? std::string() : "单位" + std::to_string(n);
}

class TextCellsPattern : public testing::TestWithParam<TPattern> {};

TEST_P(TextCellsPattern, EveryCellReadsWhatWasWritten)
{
    const TPattern& pattern = GetParam();
    TTextCells cells;
    cells.Reserve(1024);
    for (int row = 0; row < pattern.Rows; ++row) {
        if (row == cells.Count()) // grown one row at a time, as a streaming fill does
            cells.Resize(row + 1);
        cells.Set(row, TextOf(row % pattern.Distinct));
    }
    cells.Reserve(cells.Count());
    for (int row = 0; row < pattern.Rows; ++row)
        ASSERT_EQ(cells.Get(row), TextOf(row % pattern.Distinct)) << row;
    // Rewrites after the room was given back: the lookup comes back.
    for (int row = 0; row < pattern.Rows; row += 97)
        cells.Set(row, "改" + TextOf(row));
    for (int row = 0; row < pattern.Rows; ++row)
        ASSERT_EQ(cells.Get(row), row % 97 == 0 ? "改" + TextOf(row) : TextOf(row % pattern.Distinct)) << row;
}

INSTANTIATE_TEST_SUITE_P(Patterns, TextCellsPattern,
                         testing::Values(TPattern{"OneByteCodes", 5000, 200}, TPattern{"TwoByteCodes", 20000, 3000},
                                         TPattern{"FourByteCodes", 90000, 80000},
                                         TPattern{"AllUnique", 150000, 150000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextCells, RewritingOneCellOverAndOverKeepsOnlyLiveTexts)
{
    TTextCells cells;
    cells.Resize(10);
    for (int row = 0; row < 10; ++row)
        cells.Set(row, "行" + std::to_string(row));
    for (int round = 0; round < 200000; ++round)
        cells.Set(3, "第" + std::to_string(round) + "次");
    EXPECT_EQ(cells.Get(3), "第199999次");
    for (int row = 0; row < 10; ++row)
        if (row != 3)
            EXPECT_EQ(cells.Get(row), "行" + std::to_string(row));
    cells.Resize(4);
    cells.Resize(6);
    EXPECT_EQ(cells.Get(3), "第199999次");
    EXPECT_EQ(cells.Get(4), "");
    cells.Clear();
    EXPECT_EQ(cells.Count(), 0);
}

} // namespace
