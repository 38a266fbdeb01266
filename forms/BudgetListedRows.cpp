/*
 * Packs each row the fill reads into flat parallel arrays and rebuilds single rows from them on
 * demand. Read appends one entry per key and one amount set and row count per row, so a row's
 * place is its index in the order read. KeyAt cuts a key back out of the shared text, and At,
 * Selection and PlacesOf build on it. The layout is held by pointer and has to outlive this
 * object.
 */
#include "forms/BudgetListedRows.h"

#include "platform/db/RowCursor.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool SameAmount(const std::optional<double>& a, const std::optional<double>& b)
{
    if (!a || !b)
        return !a && !b;
    // With 10.00, 10.004 is equal and 10.01 is not; a NaN fails the comparison even against
    // another NaN.
    return std::fabs(*a - *b) < 0.005; // amounts carry cents
}

std::optional<double> AmountAt(TRowCursor& row, int field)
{
    if (field < 0)
        return std::nullopt;
    double value = 0;
    if (row.Number(field, value))
        return value;
    if (row.IsNull(field))
        return std::nullopt;
    const std::string text(row.Text(field));
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text has to parse: "12.5" gives 12.5, while "12x" or an empty text that is not
    // NULL gives NaN.
    return !text.empty() && *end == '\0' ? value : std::nan("");
}

} // namespace

bool SameAmounts(const TBudgetAmounts& a, const TBudgetAmounts& b)
{
    return SameAmount(a.BudgMoney, b.BudgMoney) && SameAmount(a.DueMoney, b.DueMoney) &&
           SameAmount(a.BalaMoney, b.BalaMoney);
}

TBudgetAmounts AmountsAt(TRowCursor& row, int first)
{
    return {AmountAt(row, first), AmountAt(row, first + 1), AmountAt(row, first + 2)};
}

TKeyValue KeyValueAt(TRowCursor& row, int field)
{
    if (field < 0 || row.IsNull(field))
        return std::nullopt;
    return std::string(row.Text(field));
}

TBudgetListedRows::TBudgetListedRows(const TBudgetLayout& layout, TBudgetFilter filter)
    : FLayout(&layout), FFilter(std::move(filter))
{
}

void TBudgetListedRows::Read(TRowCursor& row)
{
    // Field positions are looked up once; FAmounts is tested too, so a layout without keys does
    // not repeat the lookup.
    if (FAmounts.empty() && FKeyFields.empty()) {
        for (const std::string& key : FLayout->Keys())
            FKeyFields.push_back(row.FindField(key));
        const char* const amounts[] = {"budgmoney", "duemoney", "balamoney"};
        for (int i = 0; i < 3; ++i)
            FAmountFields[i] = row.FindField(amounts[i]);
        FRowsField = FLayout->Grouped() ? row.FindField(TBudgetLayout::RowCountName) : -1;
    }
    for (int field : FKeyFields) {
        const std::string_view text = field < 0 ? std::string_view() : row.Text(field);
        FKeyChars.append(text);
        FKeyEnds.push_back(FKeyChars.size());
        // A key the cursor lacks counts as NULL. It still gets an end, which keeps the entries at
        // a fixed number per row.
        FKeyNulls.push_back(text.empty() && (field < 0 || row.IsNull(field)));
    }
    FAmounts.push_back({AmountAt(row, FAmountFields[0]), AmountAt(row, FAmountFields[1]), AmountAt(row, FAmountFields[2])});
    double rows = 1;
    if (FRowsField >= 0)
        row.Number(FRowsField, rows);
    FRowCounts.push_back(static_cast<int>(rows));
}

void TBudgetListedRows::KeyAt(size_t place, TKeyValues& key) const
{
    const size_t keys = FKeyFields.size();
    key.resize(keys);
    // With two keys, place 3 starts at entry 6, whose text begins where entry 5 ends.
    for (size_t k = 0, at = place * keys; k < keys; ++k, ++at) {
        if (FKeyNulls[at]) {
            key[k].reset();
            continue;
        }
        const size_t start = at == 0 ? 0 : FKeyEnds[at - 1];
        if (!key[k])
            key[k].emplace();
        key[k]->assign(FKeyChars, start, FKeyEnds[at] - start);
    }
}

TBudgetSelection TBudgetListedRows::Selection(const std::vector<int>& places) const
{
    TBudgetSelection selection{FLayout, FFilter, {}};
    for (int place : places)
        if (std::optional<TListedRow> row = At(place))
            selection.Rows.push_back(std::move(*row));
    return selection;
}

std::optional<TListedRow> TBudgetListedRows::At(int place) const
{
    if (place < 0 || place >= Count())
        return std::nullopt;
    const auto at = static_cast<size_t>(place);
    TListedRow row;
    KeyAt(at, row.Key);
    row.Amounts = FAmounts[at];
    row.Rows = FRowCounts[at];
    return row;
}

std::set<int> TBudgetListedRows::PlacesOf(const std::vector<TKeyValues>& keys) const
{
    // Duplicate keys collapse here, but each listed row carrying a wanted key adds its place.
    const std::set<TKeyValues> wanted(keys.begin(), keys.end());
    std::set<int> places;
    TKeyValues key;
    for (int place = 0; place < Count(); ++place) {
        KeyAt(static_cast<size_t>(place), key);
        if (wanted.count(key))
            places.insert(place);
    }
    return places;
}
