#pragma once
// A layout of the budget list (汇总, 明细): the one place that knows, for its
// layout, the column table, the key columns, the SELECT, GROUP BY and ORDER BY
// of the list, the count of budget rows each listed row stands for, the
// condition on BusiBudget of a set of listed rows, the settings section and the
// rule a column layout file must keep.
//
// A key column is a column of vwBudget and BusiBudget, read from the list's
// result as a typed value (NULL kept apart from ''); a listed row is found again
// in BusiBudget by its key values, compared null-safely. The unit prefix column
// of a grouped layout may be a key too: every listed row shares the filter's
// prefix, so its condition is the filter's. A key that is not a column of the
// table is selected (and grouped) after the columns.
//
// A grouped layout lists one row per key; that row stands for every budget row
// of the filter with those key values, and its count of budget rows comes in
// the same query ("budgrows"). An ungrouped layout lists budget rows; its key
// is the row's id within the fiscal year.

#include "forms/BudgetColumns.h"
#include "forms/BudgetFilter.h"
#include "forms/BudgetSql.h"

#include "controls/LayoutFileRule.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSqlDialect;

// One key value as read; nullopt is NULL.
using TKeyValue = std::optional<std::string>;
// A listed row's key values, in the layout's key order.
using TKeyValues = std::vector<TKeyValue>;

// A column that names a listed row to the user, and the code column that
// stands in when it is empty ("" for none).
struct TNameColumn {
    std::string Name, Code;
};

class TBudgetLayout {
public:
    // keys: the key columns in the order they are told to the user; orderBy:
    // the list's ORDER BY, names of the result's columns; names: the columns
    // that name a row to the user, in the screen's order.
    TBudgetLayout(std::string name, std::string settingsSection, TBudgetColumns columns, std::vector<std::string> keys,
                  bool grouped, std::string orderBy, std::vector<TNameColumn> names);

    // "汇总" or "明细": what the export title and the printed sheet call it.
    const std::string& Name() const { return FName; }
    // The user's settings section of this layout's grid.
    const std::string& SettingsSection() const { return FSettingsSection; }
    bool Grouped() const { return FGrouped; }
    const TBudgetColumns& Columns() const { return FColumns; }
    const std::vector<std::string>& Keys() const { return FKeys; }
    const std::string& OrderBy() const { return FOrderBy; }
    // The name of the result column of a grouped layout's count of budget rows.
    static const char* const RowCountName;

    // The grid's column definitions, in the columns' order.
    TDTFieldTypes Definitions() const;
    // "chk" first as the check box, "NumId" last, and the key columns kept.
    TLayoutFileRule LayoutFileRule() const;

    // The list on vwBudget: the columns, then the keys that are no column,
    // then (grouped) the count of budget rows.
    TBudgetSql ListQuery(const TSqlDialect& dialect, const TBudgetFilter& filter) const;

    // The condition on BusiBudget of the listed rows with those keys, read
    // with the filter; withStatus: only the rows still in the filter's status.
    // Keys with a NULL value, or several keys where the dialect has no row
    // values, give one key per statement: see SharesStatement. No keys: every
    // row of the filter's node, the rows a whole list stands for.
    TBudgetSql RowsCondition(const TSqlDialect& dialect, const TBudgetFilter& filter,
                             const std::vector<TKeyValues>& keys, bool withStatus) const;
    // The rows of that condition (without status) as they are now: the table
    // keys, status, count of rows (budgrows) and the sums of budgmoney,
    // duemoney and balamoney, one row per key and status. table: as in
    // BudgetWriteSql.h.
    TBudgetSql RowsNow(const std::string& table, const TSqlDialect& dialect, const TBudgetFilter& filter,
                       const std::vector<TKeyValues>& keys) const;
    // The keys that RowsNow reads back, as positions in Keys(): the keys
    // that are table columns (not the unit prefix).
    const std::vector<size_t>& TableKeys() const { return FTableKeys; }
    // Whether a listed row with those keys may share a statement with others.
    bool SharesStatement(const TSqlDialect& dialect, const TKeyValues& key) const;
    // How a row is named to the user: its name cells (cell(column) gives one),
    // each empty one by its code, joined with "/".
    std::string RowName(const std::function<std::string(const std::string& column)>& cell) const;

private:
    const TBudgetColumn* Column(const std::string& name) const;

    std::string FName, FSettingsSection;
    TBudgetColumns FColumns;
    std::vector<std::string> FKeys;
    std::vector<size_t> FTableKeys;
    bool FGrouped;
    std::string FOrderBy;
    std::vector<TNameColumn> FNames;
};

// One row per group of the unit prefix, funding nature, budget source,
// expenditure type, subject and item.
const TBudgetLayout& SummaryLayout();
// One row per budget row; "burname" is shown in office mode only.
const TBudgetLayout& DetailLayout(bool officeMode);
