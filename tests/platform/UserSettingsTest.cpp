// Settings kept for the user between runs: the file, a form's placement and a
// grid's column layout.
#include "platform/core/UserSettings.h"
#include "platform/grid/ColumnLayout.h"
#include "platform/grid/FilterSettings.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormPlacement.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

// A relative name, resolved below the user's configuration folder. The test entry point gives
// every test a new folder, so tests can share this name without seeing each other's values.
const char* const File = "budget-tests/settings.ini";

TEST(UserSettings, ValuesComeBackFromTheFileAsWritten)
{
    {
        TUserSettings settings(File);
        // A key that was never written reads as no value, which callers can tell apart from an
        // empty text.
        EXPECT_FALSE(settings.Read("Frame", "Left"));
        settings.Write("Frame", "Left", "-12");
        settings.Write("ngdBudget.Detail", "Order", "chk,budgid,eid");
        // Comma, equals sign, quotes and Chinese text could each be mangled by an ini file if they
        // were not escaped.
        settings.Write("ngdBudget.Detail", "Title", "预算单位 = 320, \"全部\"");
        settings.Write("Gone", "Key", "1");
        // Erased before saving, so the section must not turn up in the file read below.
        settings.EraseSection("Gone");
        ASSERT_TRUE(settings.Save());
    }
    // A second object on the same file shows that the values come from disk and not from the first
    // object's memory.
    const TUserSettings again(File);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(again.FilePath())));
    EXPECT_EQ(again.ReadInteger("Frame", "Left"), -12);
    EXPECT_EQ(again.Read("ngdBudget.Detail", "Order"), "chk,budgid,eid");
    EXPECT_EQ(again.Read("ngdBudget.Detail", "Title"), "预算单位 = 320, \"全部\"");
    EXPECT_FALSE(again.Read("Gone", "Key"));
}

TEST(UserSettings, IntegersAreDecimalOrNothing)
{
    TUserSettings settings(File);
    // The whole text has to be a number: a trailing unit, a leading space or a value beyond the
    // range of int gives nothing rather than a partial or clipped result.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0}, {"-3", -3}, {"", std::nullopt}, {"12px", std::nullopt}, {" 1", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [text, value] : cases) {
        settings.Write("S", "K", text);
        EXPECT_EQ(settings.ReadInteger("S", "K"), value) << "'" << text << "'";
    }
}

TEST(UserSettings, NamesSplitAtCommasWithoutEmptyOnes)
{
    // Empty text means no names, not one empty name.
    EXPECT_EQ(SplitNames(""), std::vector<std::string>());
    EXPECT_EQ(SplitNames("a,,b,"), (std::vector<std::string>{"a", "b"}));
    // The colon passes through untouched, which the stored widths need, as they are lists of
    // name:width pairs.
    EXPECT_EQ(SplitNames(JoinNames({"chk", "eid:90"})), (std::vector<std::string>{"chk", "eid:90"}));
}

// Columns a b c d; the stored layout knows d, b and a column x the grid lacks.
TEST(ColumnLayout, StoredWidthsAndOrderApplyByNameOnly)
{
    std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
    for (const char* name : {"a", "b", "c", "d"})
        grid->Columns().Add<TNxTextColumn>()->SetName(name);
    TUserSettings settings(File);
    // Only d gets a new width. The grid has no x, abc is no number and 0 is no usable width, so b
    // and c stay at 75.
    settings.Write("g", "Widths", "d:140,x:99,b:abc,c:0");
    // x is unknown and the second d is a repeat, which leaves d, b. These two share the places b
    // and d held, second and fourth, while a and c stay put: a b c d becomes a d c b.
    settings.Write("g", "Order", "x,d,b,d");
    RestoreColumnLayout(*grid, settings, "g");

    std::vector<std::string> order;
    // The shown order is a list of column indexes; the columns themselves keep their places in the
    // collection, so the names are looked up through it.
    for (int index : grid->ShownColumns())
        order.push_back(grid->Columns()[index]->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "c", "b"}));
    EXPECT_EQ(grid->Columns().FindColumn("d")->Width(), 140);
    EXPECT_EQ(grid->Columns().FindColumn("b")->Width(), 75);
    EXPECT_EQ(grid->Columns().FindColumn("c")->Width(), 75);

    // Saved under another section, so the values read next are what the grid holds and not the
    // junk written above. Widths are listed in shown order too.
    SaveColumnLayout(*grid, settings, "h");
    EXPECT_EQ(settings.Read("h", "Order"), "a,d,c,b");
    EXPECT_EQ(settings.Read("h", "Widths"), "a:75,d:140,c:75,b:75");
}

// Filters come back through the file as they were set, by column name; stored
// texts that are no filter, or name a column the grid cannot filter, are passed over.
TEST(ColumnFilters, StoredFiltersComeBackByNameAndJunkIsPassedOver)
{
    std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
    grid->Columns().Add<TNxCheckBoxColumn>()->SetName("chk");
    for (const char* name : {"a", "b", "c", "d"})
        grid->Columns().Add<TNxTextColumn>()->SetName(name);
    grid->Columns().Add<TNxNumberColumn>()->SetName("m");
    TColumnFilter values, range, empty;
    // An empty text, a comma, quotes and a backslash check that values are stored with escaping
    // and are not split like a list of names.
    values.Values = std::vector<std::string>{"", "x,y", "\"引号\"", "a\\b"};
    // Both numbers are exact in a double, but the second needs 17 significant digits; written with
    // fewer it would lose its half and the comparison would fail.
    range.From = -1.25, range.To = 1e15 + 0.5;
    empty.EmptyOnly = true;
    // Indexes follow the order of adding: chk is 0, a to d are 1 to 4 and m is 5.
    grid->SetColumnFilter(1, values);
    grid->SetColumnFilter(5, range);
    grid->SetColumnFilter(4, empty);
    {
        TUserSettings settings(File);
        SaveColumnFilters(*grid, settings, "v");
        // Written after the real filters were saved, so these lie beside them. Each is refused for
        // its own reason: no JSON, a number where a text is due, a check box column, and a column
        // that does not exist.
        settings.Write("v", "Filter.b", "not json");
        settings.Write("v", "Filter.c", "{\"values\":[1]}");
        settings.Write("v", "Filter.chk", "{\"values\":[\"True\"]}");
        settings.Write("v", "Filter.gone", "{\"empty\":true}");
        ASSERT_TRUE(settings.Save());
    }
    // Emptied first, so every filter found afterwards was put there by the restore.
    grid->ClearFilters();
    // The result counts the filters applied, here those of a, d and m.
    EXPECT_EQ(RestoreColumnFilters(*grid, TUserSettings(File), "v"), 3);
    EXPECT_EQ(grid->FilteredColumns(), (std::vector<int>{1, 4, 5}));
    // The values come back in sorted order, so the expected ones are sorted before comparing.
    std::sort(values.Values->begin(), values.Values->end());
    EXPECT_EQ(grid->ColumnFilter(1), values);
    EXPECT_EQ(grid->ColumnFilter(4), empty);
    EXPECT_EQ(grid->ColumnFilter(5), range);
}

// Every width is stored; only one other than the column's own is taken as the user's.
TEST(ColumnLayout, StoredWidthOtherThanTheColumnsOwnIsTheUsers)
{
    std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
    for (const char* name : {"a", "b"}) {
        TNxColumn* column = grid->Columns().Add<TNxTextColumn>();
        column->SetName(name);
        column->SetFitToText(true);
    }
    TUserSettings settings(File);
    // The column's own width is 75, so the stored 75 for a does not mark it as set by the user,
    // while 40 for b does.
    settings.Write("g", "Widths", "a:75,b:40");
    RestoreColumnLayout(*grid, settings, "g");
    EXPECT_FALSE(grid->Columns()[0]->UserWidth());
    EXPECT_TRUE(grid->Columns()[1]->UserWidth());
    EXPECT_EQ(grid->Columns()[1]->Width(), 40);
    SaveColumnLayout(*grid, settings, "h");
    EXPECT_EQ(settings.Read("h", "Widths"), "a:75,b:40");
}

TEST(ColumnLayout, SortIsKeptByNameAndDirection)
{
    std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
    for (const char* name : {"a", "b"})
        grid->Columns().Add<TNxTextColumn>()->SetName(name);
    TUserSettings settings(File);
    SaveColumnLayout(*grid, settings, "g");
    // An unsorted grid stores an empty text rather than leaving out the key.
    EXPECT_EQ(settings.Read("g", "Sort"), "");
    grid->SortColumn(1, false);
    SaveColumnLayout(*grid, settings, "g");
    EXPECT_EQ(settings.Read("g", "Sort"), "b:desc");

    // Names match without regard to case, so A finds a. An unknown column, an unknown direction, a
    // missing direction and an empty text all leave the grid unsorted.
    const std::pair<const char*, int> stored[] = {{"b:desc", 1}, {"A:asc", 0}, {"x:asc", -1}, {"b:up", -1},
                                                  {"b", -1},      {"", -1}};
    for (const auto& [text, sorted] : stored) {
        // Clears the sort of the round before, so that a refused text cannot pass or fail because
        // of what was left over.
        grid->SortColumn(-1, true);
        settings.Write("g", "Sort", text);
        RestoreColumnLayout(*grid, settings, "g");
        EXPECT_EQ(grid->SortedColumn(), sorted) << text;
    }
    EXPECT_TRUE(grid->SortAscending());
    // These options replace the column's former ones, so a stored sort that is well formed is
    // still refused.
    grid->Columns()[0]->SetOptions(coCanClick); // a column the user may not sort by
    settings.Write("g", "Sort", "a:asc");
    RestoreColumnLayout(*grid, settings, "g");
    EXPECT_EQ(grid->SortedColumn(), -1);
}

// Supplies a shown MDI frame of 800 by 600 as the main form, for the children to live in. The
// application owns all the forms; the tests hold plain pointers.
class FormPlacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        Frame = Create<TForm>(&App);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 800, 600);
        App.SetMainForm(Frame);
        Frame->Show();
    }
    // The child is not shown yet, and its bounds are the starting point that later checks compare
    // with, such as the width of 300.
    TForm* NewChild()
    {
        auto* child = Create<TForm>(&App);
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(10, 20, 300, 200);
        return child;
    }
    TApplication App{nullptr};
    TForm* Frame = nullptr;
};

// Maximised while showing, a child still tells the bounds it comes back to.
TEST_F(FormPlacementTest, MaximisedChildKeepsItsRestoredBounds)
{
    TForm* child = NewChild();
    // The bounds are set just before maximising, within the show itself, so the form has to
    // remember them although it was never seen at that size.
    child->OnShow = [child](TObject*) {
        child->SetBounds(5, 6, 200, 100);
        child->SetWindowState(wsMaximized);
    };
    child->Show();
    App.ProcessMessages();
    EXPECT_EQ(child->WindowState(), wsMaximized);
    // Shows that the child really was enlarged, so the 200 saved below cannot be its current
    // width.
    EXPECT_NE(child->Width(), 200);
    TUserSettings settings(File);
    SaveFormPlacement(*child, settings, "w");
    const std::vector<std::pair<const char*, int>> kept = {
        {"Left", 5}, {"Top", 6}, {"Width", 200}, {"Height", 100}, {"Maximized", 1}};
    for (const auto& [key, value] : kept)
        EXPECT_EQ(settings.ReadInteger("w", key), value) << key;
}

TEST_F(FormPlacementTest, RestoredBoundsStayInsideTheArea)
{
    // Expected holds edges, not sizes. In the second case left 700 plus width 300 would end at
    // 1000, so the form moves left to 500 and ends at 800. Size is cut down only when it exceeds
    // the area, as in the last case.
    const struct { int Left, Top, Width, Height; TRect Expected; } cases[] = {
        {10, 20, 300, 200, {10, 20, 310, 220}},
        {700, 500, 300, 200, {500, 400, 800, 600}},
        {-50, -10, 300, 200, {0, 0, 300, 200}},
        {0, 0, 2000, 900, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        TUserSettings settings(File);
        for (const auto& [key, value] : {std::pair{"Left", c.Left}, {"Top", c.Top}, {"Width", c.Width},
                                         {"Height", c.Height}, {"Maximized", 0}})
            settings.WriteInteger("w", key, value);
        // A new child for each case, so no bounds carry over from the one before.
        TForm* child = NewChild();
        ASSERT_TRUE(RestoreFormPlacement(*child, settings, "w", TRect{0, 0, 800, 600}));
        EXPECT_EQ(std::vector<int>({child->Left(), child->Top(), child->Left() + child->Width(),
                                    child->Top() + child->Height()}),
                  std::vector<int>({c.Expected.Left, c.Expected.Top, c.Expected.Right, c.Expected.Bottom}))
            << c.Left << "," << c.Top;
        TObject::Free(child);
    }
}

TEST_F(FormPlacementTest, IncompletePlacementLeavesTheFormAlone)
{
    TUserSettings settings(File);
    settings.WriteInteger("w", "Left", 1);
    settings.WriteInteger("w", "Top", 1);
    settings.WriteInteger("w", "Width", 1);
    TForm* child = NewChild();
    // Height is missing, so nothing is applied, not even the three values that are there.
    EXPECT_FALSE(RestoreFormPlacement(*child, settings, "w", TRect{0, 0, 800, 600}));
    EXPECT_EQ(child->Width(), 300);
    // Now all keys are present, but a height of 0 is refused as well, and the maximised flag must
    // not be applied on its own.
    settings.WriteInteger("w", "Height", 0);
    settings.WriteInteger("w", "Maximized", 1);
    EXPECT_FALSE(RestoreFormPlacement(*child, settings, "w", TRect{0, 0, 800, 600}));
    EXPECT_EQ(child->WindowState(), wsNormal);
}

} // namespace
