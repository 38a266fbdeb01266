// What a grid shows of its rows: the search, the column filters and the subtotal rows.
#include "platform/core/Exception.h"
#include "platform/grid/GridShown.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/TextFold.h"

#include <algorithm>
#include <cmath>

namespace {
// EmptyOnly is tested first and overrides both bounds. Otherwise an empty cell passes only when
// neither bound is set, and the bounds themselves count as inside: with From 10 and To 20, the
// values 10 and 20 pass and 20.5 does not.
bool InRange(const TColumnFilter& filter, bool empty, double value)
{
    if (filter.EmptyOnly)
        return empty;
    if (empty)
        return !filter.From && !filter.To;
    return (!filter.From || value >= *filter.From) && (!filter.To || value <= *filter.To);
}
} // namespace

// The folded copy is renewed together with the raw text, since KeptRows matches against the folded
// one only while SearchText hands back what was typed. Setting the same text again returns early,
// so the grid is not rebuilt for nothing.
void TNextGrid::SetSearchText(const std::string& text)
{
    if (text == FShown->Search)
        return;
    FShown->Search = text;
    FShown->SearchFolded = FoldedText(text);
    MarkDirty(dStructure);
}

const std::string& TNextGrid::SearchText() const
{
    return FShown->Search;
}

// Filters are stored under the column's name, not its index, so a condition stays with its column
// when the indexes shift. An index without a column throws here, whereas ColumnFilter answers it
// with an inactive filter.
void TNextGrid::SetColumnFilter(int col, const TColumnFilter& filter)
{
    TNxColumn* column = ColumnAt(col);
    if (!column)
        throw EListError("Column index out of bounds (" + std::to_string(col) + ")");
    TColumnFilter kept = filter;
    // Sorting makes the comparison with the stored filter independent of the order of ticking:
    // {"b", "a"} after {"a", "b"} counts as unchanged and marks nothing dirty.
    if (kept.Values)
        std::sort(kept.Values->begin(), kept.Values->end());
    auto it = FShown->Filters.find(column->Name());
    // An inactive filter erases the entry instead of being stored. A Values list that is present
    // but empty is still active: it keeps no row at all.
    if (!kept.Active()) {
        if (it == FShown->Filters.end())
            return;
        FShown->Filters.erase(it);
    } else if (it != FShown->Filters.end() && it->second == kept) {
        return;
    } else {
        FShown->Filters[column->Name()] = std::move(kept);
    }
    MarkDirty(dStructure | dGeometry);
}

TColumnFilter TNextGrid::ColumnFilter(int col) const
{
    const TNxColumn* column = ColumnAt(col);
    if (!column)
        return {};
    auto it = FShown->Filters.find(column->Name());
    return it == FShown->Filters.end() ? TColumnFilter{} : it->second;
}

void TNextGrid::ClearFilters()
{
    // Filtered() overlooks entries whose name no longer belongs to a column, so the map is checked
    // as well; otherwise such leftovers would survive the clearing.
    if (!Filtered() && FShown->Filters.empty())
        return;
    FShown->Search.clear();
    FShown->SearchFolded.clear();
    FShown->Filters.clear();
    MarkDirty(dStructure | dGeometry);
}

bool TNextGrid::Filtered() const
{
    return !FShown->Search.empty() || !FilteredColumns().empty();
}

// Walks the columns rather than the map, so the result is in ascending index order and an entry
// whose column is gone drops out.
std::vector<int> TNextGrid::FilteredColumns() const
{
    std::vector<int> columns;
    for (int col = 0; col < FColumns.Count(); ++col) {
        auto it = FShown->Filters.find(FColumns.Item(col)->Name());
        // When two columns share a name, the filter counts only for the one FindColumn returns,
        // not for both.
        if (it != FShown->Filters.end() && FColumns.FindColumn(it->first) == FColumns.Item(col))
            columns.push_back(col);
    }
    return columns;
}

int TNextGrid::ShownDataRowCount() const
{
    return FRowOrder.empty() ? FRowCount - FooterRowCount() : FShown->ShownData;
}

// Works on store rows without the footer rows and returns their numbers in ascending order. Each
// stage can only take rows away, so the search and all column filters must agree on a row.
// ColumnValues passes its own column as skipColumn to leave that column's filter out.
std::vector<int> TNextGrid::KeptRows(int skipColumn) const
{
    const int data = FStoreRows - FooterRowCount();
    std::vector<char> keep(static_cast<size_t>(data), 1);
    if (!FShown->SearchFolded.empty()) {
        // The search gathers its hits in an array of its own, starting from none, because a hit in
        // any one visible text column is enough. Marking keep directly could not work, as every
        // row is already set there.
        std::vector<char> found(static_cast<size_t>(data), 0);
        for (int col = 0; col < FColumns.Count(); ++col) {
            const TNxColumn* column = FColumns.Item(col);
            if (dynamic_cast<const TNxTextColumn*>(column) && column->Visible() && col != FRowNumberColumn)
                column->MarkContaining(FShown->SearchFolded, found);
        }
        keep.swap(found);
    }
    for (int col : FilteredColumns()) {
        if (col == skipColumn)
            continue;
        const TNxColumn* column = FColumns.Item(col);
        const TColumnFilter& filter = FShown->Filters.at(column->Name());
        if (filter.Values)
            column->KeepAmong(*filter.Values, keep);
        // Rows already dropped are skipped, so their cells are not read. The number of an empty
        // cell is not read either: 0 stands in for it, and InRange decides such a cell without
        // looking at the value.
        if (filter.From || filter.To || filter.EmptyOnly)
            for (int row = 0; row < data; ++row)
                if (keep[static_cast<size_t>(row)]) {
                    const bool empty = column->CellText(row).empty();
                    keep[static_cast<size_t>(row)] = InRange(filter, empty, empty ? 0 : column->CellFloat(row));
                }
    }
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(std::count(keep.begin(), keep.end(), 1)));
    for (int row = 0; row < data; ++row)
        if (keep[static_cast<size_t>(row)])
            rows.push_back(row);
    return rows;
}

// The column's own filter is left out so that the values it hides can still be offered for
// ticking; the search and the other filters do narrow the list. With the column filtered to "A",
// the value "B" is still returned with its count. The map yields the texts in ascending order.
std::vector<TColumnValue> TNextGrid::ColumnValues(int col) const
{
    const TNxColumn* column = ColumnAt(col);
    if (!column || column->IsCheckBox())
        return {};
    const int data = FStoreRows - FooterRowCount();
    std::vector<char> keep(static_cast<size_t>(data), 0);
    for (int row : KeptRows(col))
        keep[static_cast<size_t>(row)] = 1;
    std::map<std::string, int> counts;
    column->CountTexts(keep, counts);
    std::vector<TColumnValue> values;
    values.reserve(counts.size());
    for (auto& [text, rows] : counts)
        values.push_back({text, rows});
    return values;
}

// Counts the ticks in all stored data rows and subtracts those in the rows shown: with 5 ticked
// and 3 of them in sight the result is 2. A missing column or one without check boxes gives 0.
int TNextGrid::HiddenCheckedRows(int col) const
{
    const TNxColumn* column = ColumnAt(col);
    if (!column || !column->IsCheckBox())
        return 0;
    const int data = FStoreRows - FooterRowCount();
    int ticked = 0;
    for (int row = 0; row < data; ++row)
        ticked += column->CellChecked(row) ? 1 : 0;
    int shown = 0;
    for (int row = 0; row < FRowCount - FooterRowCount(); ++row) {
        const int store = StoreRow(row);
        // Subtotal rows have a negative store row and no cell to read, so they are passed over.
        shown += store >= 0 && column->CellChecked(store) ? 1 : 0;
    }
    return ticked - shown;
}

// The three columns are remembered by name and turned back into indexes by Subtotals(), so the
// setting follows its columns when they move. An index without a column becomes an empty name,
// which reads back as -1. Of FShown->Subtotals only the caption is kept up to date here.
void TNextGrid::SetSubtotals(const TSubtotals& subtotals)
{
    auto nameOf = [this](int col) { return ColumnAt(col) ? ColumnAt(col)->Name() : std::string(); };
    std::string group = nameOf(subtotals.GroupColumn), name = nameOf(subtotals.NameColumn),
                caption = nameOf(subtotals.CaptionColumn);
    if (group == FShown->GroupName && name == FShown->NameName && caption == FShown->CaptionName &&
        subtotals.Caption == FShown->Subtotals.Caption)
        return;
    FShown->GroupName = std::move(group);
    FShown->NameName = std::move(name);
    FShown->CaptionName = std::move(caption);
    FShown->Subtotals.Caption = subtotals.Caption;
    MarkDirty(dStructure);
}

TSubtotals TNextGrid::Subtotals() const
{
    auto indexOf = [this](const std::string& name) {
        const TNxColumn* column = name.empty() ? nullptr : FColumns.FindColumn(name);
        return column ? column->Index() : -1;
    };
    return {indexOf(FShown->GroupName), indexOf(FShown->NameName), indexOf(FShown->CaptionName),
            FShown->Subtotals.Caption};
}

bool TNextGrid::IsSubtotalRow(int row) const
{
    return row >= 0 && row < FRowCount && StoreRow(row) < 0;
}

// Takes the store rows to show, sorts them by group and puts a subtotal row after each group,
// coded as a negative number: -1 for FShown->Rows[0], -2 for Rows[1]. If rows 4 and 7 share a key
// above that of row 1, {4, 1, 7} becomes {1, -1, 4, 7, -2}. Without a group column rows stays as
// it is, and the old subtotals are gone.
void TNextGrid::GroupRows(std::vector<int>& rows)
{
    FShown->Rows.clear();
    const TSubtotals subtotals = Subtotals();
    const TNxColumn* group = ColumnAt(subtotals.GroupColumn);
    if (!group || rows.empty())
        return;
    std::vector<double> keys;
    group->SortKeys(keys);
    // The sort has to be stable: rows with equal keys keep the order they came in, so an earlier
    // sorting of the rows survives inside each group. The keys are indexed by store row, not by
    // position in rows.
    std::stable_sort(rows.begin(), rows.end(),
                     [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    const TNxColumn* name = ColumnAt(subtotals.NameColumn);
    std::vector<const TNxColumn*> numbers(static_cast<size_t>(FColumns.Count()), nullptr);
    for (int col = 0; col < FColumns.Count(); ++col)
        if (As<TNxNumberColumn>(FColumns.Item(col)))
            numbers[static_cast<size_t>(col)] = FColumns.Item(col);
    std::vector<int> grouped;
    grouped.reserve(rows.size() + rows.size() / 4 + 1);
    for (size_t first = 0; first < rows.size();) {
        const double key = keys[static_cast<size_t>(rows[first])];
        TSubtotalRow subtotal;
        // One sum for each grid column, so that SubtotalText and SubtotalValue can index by column
        // directly; the entries of other than number columns stay 0.
        subtotal.Sums.assign(numbers.size(), 0.0);
        size_t end = first;
        for (; end < rows.size() && keys[static_cast<size_t>(rows[end])] == key; ++end) {
            const int row = rows[end];
            grouped.push_back(row);
            for (size_t col = 0; col < numbers.size(); ++col)
                if (numbers[col])
                    subtotal.Sums[col] += numbers[col]->CellFloat(row);
        }
        // The label is taken from the group's first row. Nothing is put between caption and group
        // text, so "Sum " with group "A1" and name "Bolt" reads "Sum A1 Bolt". A name column equal
        // to the group column is not repeated.
        subtotal.Label = subtotals.Caption + group->CellText(rows[first]);
        if (name && name != group) {
            const std::string text = name->CellText(rows[first]);
            if (!text.empty())
                subtotal.Label += " " + text;
        }
        FShown->Rows.push_back(std::move(subtotal));
        // The code is taken after the push, so it starts at -1 and cannot be confused with store
        // row 0.
        grouped.push_back(-static_cast<int>(FShown->Rows.size()));
        first = end;
    }
    rows.swap(grouped);
}

// Valid only for a row IsSubtotalRow accepts and an existing column, as neither is checked here.
// The expression -1 - StoreRow undoes the coding of GroupRows: -2 leads to Rows[1].
std::string TNextGrid::SubtotalText(int col, int row, bool display) const
{
    const TSubtotalRow& subtotal = FShown->Rows[static_cast<size_t>(-1 - StoreRow(row))];
    const TNxColumn* column = ColumnAt(col);
    if (const auto* number = dynamic_cast<const TNxNumberColumn*>(column))
        return FormatFloat(display ? number->FormatMask() : std::string(), subtotal.Sums[static_cast<size_t>(col)]);
    // A subtotal row shows no check box, but its plain text reads as an unticked cell.
    if (column->IsCheckBox())
        return display ? std::string() : "False";
    return column->Name() == FShown->CaptionName ? subtotal.Label : std::string();
}

std::optional<double> TNextGrid::SubtotalValue(int col, int row) const
{
    // The column is tested before the row is looked up, so any other column gives no value instead
    // of the 0 that stands in its unused sum.
    if (!As<TNxNumberColumn>(ColumnAt(col)))
        return std::nullopt;
    return FShown->Rows[static_cast<size_t>(-1 - StoreRow(row))].Sums[static_cast<size_t>(col)];
}

// Only the geometry is marked: filters already set stay in force when the buttons are hidden.
void TNextGrid::SetFilterButtons(bool shown)
{
    FFilterButtons = shown;
    MarkDirty(dGeometry);
}
