/*
 * Defines the summary and detail layouts and derives from each one's column table what the grid,
 * the layout file and the statements need. The constructor works out once which keys can be
 * compared in the table, and SharesStatement relies on that list. The layouts are static objects
 * built on first use and handed out by const reference, so callers may keep the reference.
 */
#include "forms/BudgetLayout.h"

#include "data/SqlDialect.h"

#include <algorithm>

const char* const TBudgetLayout::RowCountName = "budgrows";

TBudgetLayout::TBudgetLayout(std::string name, std::string settingsSection, TBudgetColumns columns,
                             std::vector<std::string> keys, bool grouped, std::string orderBy,
                             std::vector<TNameColumn> names)
    : FName(std::move(name)), FSettingsSection(std::move(settingsSection)), FColumns(std::move(columns)),
      FKeys(std::move(keys)), FGrouped(grouped), FOrderBy(std::move(orderBy)), FNames(std::move(names))
{
    // The loop reads the members, as the parameters have been moved from. A key that is no listed
    // column counts as a table key; only the unit prefix is left out. With eid as that prefix, the
    // summary's six keys leave positions 1 to 5.
    for (size_t i = 0; i < FKeys.size(); ++i) {
        const TBudgetColumn* column = Column(FKeys[i]);
        if (!column || column->Source != TColumnSource::UnitPrefix)
            FTableKeys.push_back(i);
    }
}

const TBudgetColumn* TBudgetLayout::Column(const std::string& name) const
{
    const auto found = std::find_if(FColumns.begin(), FColumns.end(), [&](const auto& c) { return c.Name == name; });
    return found == FColumns.end() ? nullptr : &*found;
}

TDTFieldTypes TBudgetLayout::Definitions() const
{
    TDTFieldTypes definitions;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TBudgetColumn& c = FColumns[i];
        definitions.push_back(NewFieldType(c.Caption, c.Name, c.FieldType, c.DataType, c.Width, static_cast<int32_t>(i), 1));
    }
    return definitions;
}

TLayoutFileRule TBudgetLayout::LayoutFileRule() const
{
    TLayoutFileRule rule{"chk", "NumId", {}};
    // A key that is not a grid column is skipped, since a layout file could not keep it.
    for (const std::string& key : FKeys)
        if (Column(key))
            rule.KeptColumns.push_back(key);
    return rule;
}

// The key must hold a value for each entry of Keys(), as it is indexed by those positions. A NULL
// in a table key forces a statement of its own; a NULL in the unit prefix does not matter.
bool TBudgetLayout::SharesStatement(const TSqlDialect& dialect, const TKeyValues& key) const
{
    for (size_t i : FTableKeys)
        if (!key[i])
            return false;
    return FTableKeys.size() == 1 || dialect.HasRowValues();
}

std::string TBudgetLayout::RowName(const std::function<std::string(const std::string& column)>& cell) const
{
    std::string text;
    for (size_t i = 0; i < FNames.size(); ++i) {
        std::string name = cell(FNames[i].Name);
        if (name.empty() && !FNames[i].Code.empty())
            name = cell(FNames[i].Code);
        // The slash is added even when name and code are both empty, so the parts keep their
        // places: "A", "" and "C" give "A//C".
        text += (i ? "/" : "") + name;
    }
    return text;
}

const TBudgetLayout& SummaryLayout()
{
    static const TBudgetLayout layout(
        "汇总", "ngdBudget.Summary", SummaryColumnList(), {"eid", "mid", "bkid", "ipid", "bid", "iid"}, true,
        "eid, bid, mid, ipid",
        {{"mname", "mid"}, {"bname", "bid"}, {"iname", "iid"}, {"bkname", "bkid"}, {"ipname", "ipid"}});
    return layout;
}

const TBudgetLayout& DetailLayout(bool officeMode)
{
    const std::vector<TNameColumn> names{{"budgid", ""}, {"iname", "iid"}};
    // Both variants are built on the first call, whichever is asked for. They share one settings
    // section, so the grid's saved settings serve both modes.
    static const TBudgetLayout office("明细", "ngdBudget.Detail", DetailColumnList(true), {"budgid"}, false,
                                      "eid, bid, mid, ipid, pid", names);
    static const TBudgetLayout plain("明细", "ngdBudget.Detail", DetailColumnList(false), {"budgid"}, false,
                                     "eid, bid, mid, ipid, pid", names);
    return officeMode ? office : plain;
}
