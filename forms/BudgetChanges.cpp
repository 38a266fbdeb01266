/*
 * Collects the rows a status write is about to change and turns them into a selection that can set
 * them back. ChangedRowsQuery fixes the field order, Read packs each row into flat arrays, Add
 * joins the parts of one write, and Selection unpacks everything again. The arrays stay in step:
 * each row adds two text ends, three amounts and one NULL mask, and the positions are computed
 * from that.
 */
#include "forms/BudgetChanges.h"

#include "platform/db/RowCursor.h"

namespace {

// The fields of ChangedRowsQuery and their bits in a row's NULL mask.
constexpr int IdField = 0, FirstAmountField = 1, ItemField = 4;
// The amounts take bits 4, 8 and 16, next to 1 for the id and 2 for the item.
constexpr uint8_t NullId = 1, NullItem = 2, NullAmount = 4; // NullAmount << 0..2

} // namespace

TBudgetSql ChangedRowsQuery(const std::string& table, const TBudgetSql& condition,
                            const std::vector<std::string>& also)
{
    // This order must match the field constants above: id 0, amounts 1 to 3, item 4. The extra
    // columns then start at ChangedRowFields, 5.
    std::string columns = "budgid, budgmoney, duemoney, balamoney, iid";
    for (const std::string& column : also)
        columns += ", " + column;
    return {"select " + columns + " from " + table + " where " + condition.Text, condition.Params};
}

TBudgetChanges::TBudgetChanges(int year, std::string written, std::string former)
    : FYear(year), FWritten(std::move(written)), FFormer(std::move(former))
{
}

void TBudgetChanges::Read(TRowCursor& row)
{
    Read(row, AmountsAt(row, FirstAmountField));
}

void TBudgetChanges::Read(TRowCursor& row, const TBudgetAmounts& amounts)
{
    uint8_t nulls = 0;
    for (const auto& [field, bit] : {std::pair{IdField, NullId}, std::pair{ItemField, NullItem}}) {
        if (row.IsNull(field))
            nulls |= bit;
        else
            FTexts += row.Text(field);
        // A NULL adds an end as well, equal to the one before it; without it TextAt would be out
        // of step for the rows that follow.
        FTextEnds.push_back(static_cast<uint32_t>(FTexts.size()));
    }
    int i = 0;
    for (const std::optional<double>& amount : {amounts.BudgMoney, amounts.DueMoney, amounts.BalaMoney}) {
        if (!amount)
            nulls |= static_cast<uint8_t>(NullAmount << i);
        // A NULL is stored as 0 to keep three amounts per row, and only its mask bit tells it from
        // a real zero.
        FAmounts.push_back(amount.value_or(0));
        ++i;
    }
    FNulls.push_back(nulls);
}

void TBudgetChanges::Add(TBudgetChanges&& part)
{
    // An empty object takes over the part's arrays without copying. Year and statuses are not
    // taken from the part, so this object must have been constructed with them.
    if (FNulls.empty()) {
        FTexts = std::move(part.FTexts);
        FTextEnds = std::move(part.FTextEnds);
        FAmounts = std::move(part.FAmounts);
        FNulls = std::move(part.FNulls);
        return;
    }
    // The part's ends count from its own start, so they are shifted by the text already held: an
    // end of 5 after 12 characters becomes 17. The offset has to be taken before the text is
    // appended.
    const auto offset = static_cast<uint32_t>(FTexts.size());
    FTexts += part.FTexts;
    for (uint32_t end : part.FTextEnds)
        FTextEnds.push_back(offset + end);
    FAmounts.insert(FAmounts.end(), part.FAmounts.begin(), part.FAmounts.end());
    FNulls.insert(FNulls.end(), part.FNulls.begin(), part.FNulls.end());
}

std::string_view TBudgetChanges::TextAt(size_t row, size_t which) const
{
    // With the texts "17A18B" the ends are 2, 3, 5, 6. Row 1's id is at 2 and runs from 3 to 5,
    // giving "18".
    const size_t at = 2 * row + which;
    const size_t begin = at == 0 ? 0 : FTextEnds[at - 1];
    return std::string_view(FTexts).substr(begin, FTextEnds[at] - begin);
}

TBudgetSelection TBudgetChanges::Selection() const
{
    TBudgetSelection selection;
    selection.Layout = &DetailLayout(false);
    selection.Filter.Year = FYear;
    // Any written status other than "1" is listed as unconfirmed.
    selection.Filter.Status = FWritten == "1" ? TStatusFilter::Confirmed : TStatusFilter::Unconfirmed;
    selection.Rows.reserve(FNulls.size());
    for (size_t row = 0; row < FNulls.size(); ++row) {
        const uint8_t nulls = FNulls[row];
        const auto amount = [&](int i) {
            return nulls & (NullAmount << i) ? std::nullopt : std::optional<double>(FAmounts[3 * row + static_cast<size_t>(i)]);
        };
        TListedRow changed{{nulls & NullId ? std::nullopt : TKeyValue(std::string(TextAt(row, 0)))},
                           {amount(0), amount(1), amount(2)},
                           1,
                           ""};
        const std::string item(TextAt(row, 1));
        // Only the id and item code are known here, so other columns the layout asks for come back
        // empty, as does a NULL id or item.
        changed.Name = selection.Layout->RowName([&](const std::string& column) {
            return column == "budgid" ? changed.Key[0].value_or("") : column == "iid" ? item : std::string();
        });
        selection.Rows.push_back(std::move(changed));
    }
    return selection;
}
