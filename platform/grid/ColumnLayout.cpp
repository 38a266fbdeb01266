/*
 * Turns a grid's column widths, screen order and sort into three short texts in the user's
 * settings and applies them again later. Columns are identified by name, never by index, so a
 * layout still fits after columns were added or removed. Restoring handles each text on its own
 * and skips entries it cannot use, so one bad entry does not cost the rest.
 */
#include "platform/grid/ColumnLayout.h"

#include "platform/core/UserSettings.h"
#include "platform/grid/NextGrid.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// The columns in screen order.
std::vector<TNxColumn*> ScreenOrder(const TNextGrid& grid)
{
    std::vector<TNxColumn*> columns;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        columns.push_back(grid.Columns()[i]);
    std::sort(columns.begin(), columns.end(),
              [](const TNxColumn* a, const TNxColumn* b) { return a->Position() < b->Position(); });
    return columns;
}

void RestoreWidths(TNextGrid& grid, const std::string& text)
{
    for (const std::string& entry : SplitNames(text)) {
        // The last colon separates the width, so a name may contain colons itself: "a:b:80" is
        // column "a:b" with width 80.
        const size_t colon = entry.rfind(':');
        if (colon == std::string::npos)
            continue;
        int width = 0;
        const char* first = entry.data() + colon + 1;
        const char* last = entry.data() + entry.size();
        // from_chars is content with a leading number: for "80px" it reads 80 and stops at the p.
        // Comparing stop with last refuses such text, and code refuses an empty or overflowing
        // number.
        auto [stop, code] = std::from_chars(first, last, width);
        TNxColumn* column = grid.Columns().FindColumn(entry.substr(0, colon));
        // A stored width other than the column's own is the user's (every width is stored).
        if (column && code == std::errc() && stop == last && width > 0 && width != column->Width())
            column->SetUserWidth(width);
    }
}

void RestoreOrder(TNextGrid& grid, const std::string& text)
{
    // Unknown and repeated names are dropped, so each entry here is a distinct column of the grid.
    // The replacement below relies on that to find exactly as many places as entries.
    std::vector<TNxColumn*> stored;
    for (const std::string& name : SplitNames(text))
        if (TNxColumn* column = grid.Columns().FindColumn(name);
            column && std::find(stored.begin(), stored.end(), column) == stored.end())
            stored.push_back(column);
    // The stored columns take the places the stored columns hold now, in the stored order.
    std::vector<TNxColumn*> order = ScreenOrder(grid);
    // With A B C D on screen and "D,A" stored, the places of A and D are refilled in stored order,
    // giving D B C A, while B and C stay where they are.
    auto next = stored.begin();
    for (TNxColumn*& place : order)
        if (std::find(stored.begin(), stored.end(), place) != stored.end())
            place = *next++;
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->SetPosition(static_cast<int>(i));
}

const char* const Ascending = "asc";
const char* const Descending = "desc";

// An empty text has no colon and leaves the grid's present sort alone, as does an unknown
// direction or a column that may not be sorted.
void RestoreSort(TNextGrid& grid, const std::string& text)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return;
    const std::string direction = text.substr(colon + 1);
    TNxColumn* column = grid.Columns().FindColumn(text.substr(0, colon));
    if (column && (column->Options() & coCanSort) && (direction == Ascending || direction == Descending))
        grid.SortColumn(column->Index(), direction == Ascending);
}

} // namespace

void SaveColumnLayout(const TNextGrid& grid, TUserSettings& settings, const std::string& section)
{
    std::vector<std::string> widths, order;
    for (const TNxColumn* column : ScreenOrder(grid)) {
        widths.push_back(column->Name() + ":" + std::to_string(column->Width()));
        order.push_back(column->Name());
    }
    settings.Write(section, "Widths", JoinNames(widths));
    settings.Write(section, "Order", JoinNames(order));
    // A negative index means no sorted column. The key is then written empty rather than skipped,
    // so that a sort saved earlier does not come back.
    const int sorted = grid.SortedColumn();
    settings.Write(section, "Sort",
                   sorted < 0 ? std::string()
                              : grid.Columns()[sorted]->Name() + ":" + (grid.SortAscending() ? Ascending : Descending));
}

void RestoreColumnLayout(TNextGrid& grid, const TUserSettings& settings, const std::string& section)
{
    // The three steps run inside one update of the grid. A key that was never written leaves its
    // part of the layout as it is.
    grid.BeginUpdate();
    if (const auto widths = settings.Read(section, "Widths"))
        RestoreWidths(grid, *widths);
    if (const auto order = settings.Read(section, "Order"))
        RestoreOrder(grid, *order);
    if (const auto sort = settings.Read(section, "Sort"))
        RestoreSort(grid, *sort);
    grid.EndUpdate();
}
