/*
 * Puts the grid's search text and column filters into one line. ListFilterText walks the filtered
 * columns and leaves the wording of a filter to ValuesText or RangeText, joining the parts with
 * "；".
 */
#include "forms/ListFilterText.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"

namespace {

// Values named in full before the rest is counted.
constexpr size_t NamedValues = 5;
const char* const AmountMask = "#,##0.00";

std::string ValuesText(const std::vector<std::string>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size() && i < NamedValues; ++i)
        text += (i ? "、" : "") + (values[i].empty() ? std::string("（空白）") : values[i]);
    if (values.empty())
        text = "（无）";
    // The number is that of all values, not of those left unnamed: 7 values give the first five,
    // then "等7项".
    if (values.size() > NamedValues)
        text += "等" + std::to_string(values.size()) + "项";
    return text;
}

std::string RangeText(const TColumnFilter& filter)
{
    if (filter.EmptyOnly)
        return "（空白）";
    const std::string from = filter.From ? FormatFloat(AmountMask, *filter.From) : std::string();
    const std::string to = filter.To ? FormatFloat(AmountMask, *filter.To) : std::string();
    if (filter.From && filter.To)
        return from + "至" + to;
    // One bound is set here, as the caller asks for a range only when From, To or EmptyOnly is
    // set, and EmptyOnly has returned above.
    return filter.From ? "不小于" + from : "不大于" + to;
}

} // namespace

std::string ListFilterText(const TNextGrid& grid)
{
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "；") + part; };
    if (!grid.SearchText().empty())
        add("查找“" + grid.SearchText() + "”");
    for (int col : grid.FilteredColumns()) {
        const TColumnFilter filter = grid.ColumnFilter(col);
        const TNxColumn* column = grid.Columns()[col];
        std::string caption = column->Header().Caption().empty() ? column->Name() : column->Header().Caption();
        // Not an either-or with the range below: a column that has both gets two parts under the
        // same caption.
        if (filter.Values)
            add(caption + "：" + ValuesText(*filter.Values));
        if (filter.From || filter.To || filter.EmptyOnly)
            add(caption + "：" + RangeText(filter));
    }
    return text;
}
