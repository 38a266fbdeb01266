/*
 * Checks how a grid narrows, numbers, ticks and subtotals its rows, and how text is folded. The
 * fixture fills five data rows and a footer; a test then sets a search, column filters, a sort or
 * subtotals on that grid and reads whole columns back as lists of strings. Rows are addressed as
 * they are shown, so the index of a row shifts with the filters and subtotals in force. The footer
 * stays in view throughout and closes each list that is read back.
 */
#include "platform/core/Exception.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/TextFold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(TextFold, FullWidthFormsIdeographicSpaceAndAsciiCaseOnly)
{
    // The escapes are UTF-8 bytes. Full-width forms lie 0xFEE0 above their ASCII partners, so
    // U+FF21 becomes U+0041, "A", and then "a": both foldings apply to one character.
    const std::pair<const char*, const char*> cases[] = {
        {"ABC-xyz", "abc-xyz"},
        {"\xEF\xBC\xA1\xEF\xBC\x91\xEF\xBD\x9A", "a1z"}, // Ａ１ｚ
        {"\xEF\xBC\x81\xEF\xBD\x9E", "!~"},             // U+FF01 and U+FF5E, the ends of the range
        {"\xE3\x80\x80", " "},                          // U+3000
        {"\xEF\xBD\x9F", "\xEF\xBD\x9F"},               // U+FF5F stays
        {"\xC3\x84", "\xC3\x84"},                       // Ä stays: only ASCII letters fold
        {"财政局", "财政局"},
        {"\xEF\xBC", "\xEF\xBC"}, // a cut sequence stays as it is
    };
    for (auto [text, folded] : cases)
        EXPECT_EQ(FoldedText(text), folded) << text;
}

// Rows: code, name, amount, tick; the last row is the footer.
class GridFilterTest : public testing::Test {
protected:
    // The order of the Add calls fixes the indexes the tests use as bare numbers: 0 tick, 1 code,
    // 2 name, 3 amount, 4 row number.
    void SetUp() override
    {
        Grid.reset(Create<TNextGrid>(nullptr));
        Tick = Grid->Columns().Add<TNxCheckBoxColumn>();
        Tick->SetName("chk");
        Tick->SetOptions(coCanClick | coEditing);
        Code = Grid->Columns().Add<TNxTextColumn>();
        Code->SetName("code");
        Name = Grid->Columns().Add<TNxTextColumn>();
        Name->SetName("name");
        auto* amount = Grid->Columns().Add<TNxNumberColumn>();
        amount->SetName("amount");
        amount->SetFormatMask("#,##0.00");
        Amount = amount;
        Number = Grid->Columns().Add<TNxTextColumn>();
        Number->SetName("n");
        Grid->SetRowNumberColumn(Number->Index());
        const std::vector<std::tuple<const char*, const char*, const char*>> rows = {
            {"B01", "财政局", "10"}, {"A02", "教育局Ab", "20.5"}, {"B01", "财政局", ""},
            {"C03", "卫生局", "-4"}, {"A02", "教育局", "1"},
        };
        TGridUpdate update(*Grid);
        // One row more than the data: 5 + 1 = 6, so row 5 is left for the footer.
        Grid->AddRow(static_cast<int>(rows.size()) + 1);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            auto [code, name, amount] = rows[static_cast<size_t>(row)];
            Grid->SetCells(1, row, code);
            Grid->SetCells(2, row, name);
            // The third row's amount is an empty text, which leaves the cell without a value, not
            // at zero; the range and EmptyOnly tests depend on it.
            Grid->SetCells(3, row, amount);
            Grid->SetCells(4, row, std::to_string(row + 1));
        }
        Grid->SetCells(2, 5, "total");
        Grid->SetFooterRows(1);
    }
    // RowCount takes in the footer and any subtotal rows, so expected lists need an entry for
    // those too.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < Grid->RowCount(); ++row)
            texts.push_back(Grid->Cells(col, row));
        return texts;
    }
    using Texts = std::vector<std::string>;
    static TColumnFilter Only(Texts values)
    {
        TColumnFilter filter;
        filter.Values = std::move(values);
        return filter;
    }
    std::unique_ptr<TNextGrid, TFree> Grid;
    TNxColumn *Tick, *Code, *Name, *Amount, *Number;
};

TEST_F(GridFilterTest, SearchFoldsAndLooksAtVisibleTextColumnsOnly)
{
    const std::pair<const char*, Texts> cases[] = {
        {"b01", {"B01", "B01", ""}},
        {"\xEF\xBD\x82\xEF\xBC\x90", {"B01", "B01", ""}}, // ｂ０ full width
        {"教育", {"A02", "A02", ""}},
        {"ab", {"A02", ""}},
        {"20.5", {""}},  // amounts are not searched
        {"3", {"C03", ""}}, // nor the row numbers
        {"", {"B01", "A02", "B01", "C03", "A02", ""}},
    };
    // Each search replaces the one before without a clear between; the empty text at the end
    // brings all rows back.
    for (const auto& [text, codes] : cases) {
        Grid->SetSearchText(text);
        EXPECT_EQ(Column(1), codes) << text;
    }
    // "卫生" occurs in the name column alone, so with that column hidden just the footer is left.
    Name->SetVisible(false);
    Grid->SetSearchText("卫生");
    EXPECT_EQ(Column(1), Texts({""}));
}

TEST_F(GridFilterTest, ColumnFiltersCombineWithTheSearchAndNumberRowsAsShown)
{
    Grid->SetColumnFilter(1, Only(Texts{"A02", "B01"}));
    TColumnFilter range;
    // The code filter has dropped C03 with its -4; the lower bound then drops the second B01,
    // whose amount is empty, and leaves 10, 20.5 and 1.
    range.From = 0;
    Grid->SetColumnFilter(3, range); // the empty amount is outside every range
    EXPECT_EQ(Column(1), Texts({"B01", "A02", "A02", ""}));
    EXPECT_EQ(Column(4), Texts({"1", "2", "3", ""}));
    EXPECT_EQ(Grid->ShownDataRowCount(), 3);
    EXPECT_EQ(Grid->DataRowCount(), 5);
    Grid->SetSearchText("ab");
    EXPECT_EQ(Column(1), Texts({"A02", ""}));
    // The search belongs to no column, so it is not listed here although it is in force.
    EXPECT_EQ(Grid->FilteredColumns(), std::vector<int>({1, 3}));
    Grid->ClearFilters();
    EXPECT_FALSE(Grid->Filtered());
    EXPECT_EQ(Column(4), Texts({"1", "2", "3", "4", "5", ""}));

    TColumnFilter empty;
    empty.EmptyOnly = true;
    Grid->SetColumnFilter(3, empty);
    EXPECT_EQ(Column(1), Texts({"B01", ""}));
    EXPECT_TRUE(Grid->ColumnFilter(3).EmptyOnly);
}

TEST_F(GridFilterTest, ValueListsCountTheRowsTheOtherFiltersKeep)
{
    std::vector<TColumnValue> values = Grid->ColumnValues(1);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Text, "A02");
    EXPECT_EQ(values[0].Rows, 2);
    Grid->SetColumnFilter(1, Only(Texts{"C03"}));
    EXPECT_EQ(Grid->ColumnValues(1).size(), 3u); // its own filter aside
    TColumnFilter range;
    // Amounts up to 5 are -4 (C03) and 1 (the second A02). B01 falls out of the list, and A02
    // counts one row where it had two.
    range.To = 5;
    Grid->SetColumnFilter(3, range);
    values = Grid->ColumnValues(1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Text, "A02");
    EXPECT_EQ(values[0].Rows, 1);
    EXPECT_EQ(values[1].Text, "C03");
    EXPECT_TRUE(Grid->ColumnValues(0).empty()); // check boxes have none
}

TEST_F(GridFilterTest, TicksFollowTheShownRowsAndHiddenTicksAreCounted)
{
    Grid->SetCells(0, 0, "True"); // B01, then hidden
    Grid->SetColumnFilter(1, Only(Texts{"A02"}));
    EXPECT_EQ(Grid->HiddenCheckedRows(0), 1);
    EXPECT_EQ(Grid->UserCheckColumn(0, true), 2);
    // The state is judged by the shown rows: both A02 rows are ticked, and the unticked hidden
    // ones do not turn it grey.
    EXPECT_EQ(Grid->ColumnCheckState(0), cbChecked);
    EXPECT_EQ(Column(0), Texts({"True", "True", "False"}));
    Grid->ClearFilters();
    EXPECT_EQ(Column(0), Texts({"True", "True", "False", "False", "True", "False"}));
    EXPECT_EQ(Grid->HiddenCheckedRows(0), 0);
}

TEST_F(GridFilterTest, SubtotalsFollowEachGroupSortWithinItAndAreNeverTicked)
{
    // Five data rows, three subtotals and the footer make nine rows, with subtotals at 2, 5 and 7.
    // A02 adds up to 20.5 + 1 = 21.5; B01 to 10, its empty amount adding nothing.
    Grid->SetSubtotals({1, 2, 2, "小计："});
    EXPECT_EQ(Column(1), Texts({"A02", "A02", "", "B01", "B01", "", "C03", "", ""}));
    EXPECT_EQ(Grid->Cells(2, 2), "小计：A02 教育局Ab");
    EXPECT_EQ(Grid->Cells(3, 2), "21.5");
    EXPECT_EQ(Grid->DisplayCells(3, 5), "10.00");
    EXPECT_EQ(Grid->Cells(0, 2), "False");
    EXPECT_EQ(Column(4), Texts({"1", "2", "", "3", "4", "", "5", "", ""}));
    EXPECT_TRUE(Grid->IsSubtotalRow(2));
    EXPECT_FALSE(Grid->IsSubtotalRow(8)); // the footer
    EXPECT_FALSE(Grid->UserToggleCell(0, 2));
    EXPECT_THROW(Grid->SetCells(0, 2, "True"), EListError);
    EXPECT_EQ(Grid->UserCheckColumn(0, true), 5);
    EXPECT_EQ(Grid->Cells(0, 5), "False");

    Grid->SortColumn(3, false); // by amount, within each group
    // The groups keep their order and each subtotal stays under its rows, even where 21.5 is
    // larger than both amounts above it.
    EXPECT_EQ(Column(3), Texts({"20.5", "1", "21.5", "10", "", "10", "-4", "-4", ""}));
    Grid->SetColumnFilter(1, Only(Texts{"C03"}));
    EXPECT_EQ(Column(1), Texts({"C03", "", ""}));
    Grid->SetSubtotals({});
    EXPECT_EQ(Grid->RowCount(), 2);
}

} // namespace
