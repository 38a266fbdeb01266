// The text store of a grid column: repeated texts kept once, codes that widen
// as distinct texts grow, columns of unique texts, rewrites and given-back room.
#include "platform/grid/TextCells.h"
#include "platform/grid/TextFold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Texts of every size up to a few words that differ in one byte only, at
// each place: each cell keeps its own, after the same text, after another
// and looked up again.
TEST(TextCells, TextsThatDifferInOneByteStayApart)
{
    std::vector<std::string> texts;
    for (size_t size = 1; size <= 40; ++size)
        for (size_t at = 0; at <= size; ++at) {
            std::string text(size, 'a');
            if (at < size)
                text[at] = 'b';
            texts.push_back(text);
        }
    TTextCells cells;
    const int rows = static_cast<int>(texts.size()) * 3;
    cells.Resize(rows);
    for (int row = 0; row < rows; ++row)
        cells.Set(row, texts[static_cast<size_t>(row / 2 % texts.size())]);
    for (int row = 0; row < rows; ++row)
        ASSERT_EQ(cells.Get(row), texts[static_cast<size_t>(row / 2 % texts.size())]) << row;
}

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
        if (row != 3) {
            EXPECT_EQ(cells.Get(row), "行" + std::to_string(row));
        }
    cells.Resize(4);
    cells.Resize(6);
    EXPECT_EQ(cells.Get(3), "第199999次");
    EXPECT_EQ(cells.Get(4), "");
    cells.Clear();
    EXPECT_EQ(cells.Count(), 0);
}

// The search by text agrees with folding each text and looking in it, while
// needles grow and shrink, texts come and the texts are renumbered: a hit
// that runs from one text into the next counts for neither.
TEST(TextCells, TextsContainingAgreesWithFoldingEachText)
{
    TTextCells cells;
    const std::vector<std::string> first = {"ab", "cd", "abc", "", "x", "bcd", "\xEF\xBC\xA1\xEF\xBC\xA2", "c",
                                            "dab", "bc"};
    cells.Resize(static_cast<int>(first.size()));
    for (size_t row = 0; row < first.size(); ++row)
        cells.Set(static_cast<int>(row), first[row]);
    auto check = [&cells](const std::string& needle) {
        const std::vector<char> found = cells.TextsContaining(needle);
        ASSERT_EQ(found.size(), cells.TextCount()) << needle;
        for (uint32_t text = 0; text < found.size(); ++text)
            EXPECT_EQ(found[text] != 0, FoldedText(cells.Text(text)).find(needle) != std::string::npos)
                << needle << " in " << cells.Text(text);
    };
    for (const char* needle : {"bc", "b", "bcd", "bcda", "c", "cda", "da", "ab", "abc", "d"})
        check(needle);
    // New texts after a search: a needle holding the last one still finds them.
    cells.Resize(14);
    for (int row = 10; row < 14; ++row)
        cells.Set(row, "xabcd" + std::to_string(row));
    check("dx");
    check("abcd");
    check("abcd1");
    // Rewrites enough to renumber the texts.
    for (int round = 0; round < 3000; ++round)
        cells.Set(round % 14, round % 3 ? "abcd" + std::to_string(round) : "zz");
    check("abcd2");
    check("abcd29");
    check("z");
}

// A column of unique texts stops looking them up, so a text written again
// later is stored twice: equal texts still take equal sort keys, and the
// order of keys is that of the texts.
TEST(TextCells, SortKeysAreEqualForEqualTextsOnceLookupStopped)
{
    constexpr int unique = 20000, repeated = 2500;
    TTextCells cells;
    cells.Resize(unique + repeated);
    for (int row = 0; row < unique; ++row)
        cells.Set(row, "键" + std::to_string(unique - row));
    for (int row = 0; row < repeated; ++row)
        cells.Set(unique + row, "键" + std::to_string(unique - row * 7));
    std::vector<double> keys;
    cells.SortKeys(keys);
    ASSERT_EQ(keys.size(), static_cast<size_t>(unique + repeated));
    for (int row = 0; row < repeated; ++row)
        ASSERT_EQ(keys[static_cast<size_t>(unique + row)], keys[static_cast<size_t>(row * 7)]) << row;
    for (int a : {0, 5, 999, 19999})
        for (int b : {1, 77, 12345, 22499})
            EXPECT_EQ(keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)],
                      cells.Get(a) < cells.Get(b)) << a << " " << b;
}

} // namespace
