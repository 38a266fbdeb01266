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
    return std::fabs(*a - *b) < 0.005; // amounts carry cents
}

std::optional<double> AmountAt(TRowCursor& row, int field)
{
    if (field < 0 || row.IsNull(field))
        return std::nullopt;
    double value = 0;
    if (row.Number(field, value))
        return value;
    const std::string text(row.Text(field));
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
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
    if (FRows.empty() && FKeyFields.empty()) {
        for (const std::string& key : FLayout->Keys())
            FKeyFields.push_back(row.FindField(key));
        const char* const amounts[] = {"budgmoney", "duemoney", "balamoney"};
        for (int i = 0; i < 3; ++i)
            FAmountFields[i] = row.FindField(amounts[i]);
        FRowsField = FLayout->Grouped() ? row.FindField(TBudgetLayout::RowCountName) : -1;
    }
    TListedRow listed;
    listed.Key.reserve(FKeyFields.size());
    for (int field : FKeyFields)
        listed.Key.push_back(KeyValueAt(row, field));
    listed.Amounts = {AmountAt(row, FAmountFields[0]), AmountAt(row, FAmountFields[1]), AmountAt(row, FAmountFields[2])};
    double rows = 1;
    if (FRowsField >= 0)
        row.Number(FRowsField, rows);
    listed.Rows = static_cast<int>(rows);
    FRows.push_back(std::move(listed));
}

TBudgetSelection TBudgetListedRows::Selection(const std::vector<int>& places) const
{
    TBudgetSelection selection{FLayout, FFilter, {}};
    for (int place : places)
        if (const TListedRow* row = At(place))
            selection.Rows.push_back(*row);
    return selection;
}

const TListedRow* TBudgetListedRows::At(int place) const
{
    return place >= 0 && place < Count() ? &FRows[static_cast<size_t>(place)] : nullptr;
}

std::set<int> TBudgetListedRows::PlacesOf(const std::vector<TKeyValues>& keys) const
{
    const std::set<TKeyValues> wanted(keys.begin(), keys.end());
    std::set<int> places;
    for (int place = 0; place < Count(); ++place)
        if (wanted.count(FRows[static_cast<size_t>(place)].Key))
            places.insert(place);
    return places;
}
