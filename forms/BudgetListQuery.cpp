#include "forms/BudgetListQuery.h"

#include "forms/BudgetContext.h"
#include "forms/BudgetLayout.h"

#include "data/SqlDialect.h"

#include <algorithm>

namespace {

// The sub-type labels: btypechild's code, the further conditions, the label.
struct TSubType {
    const char* Code;
    // Appended directly to the code, so it is either empty or starts with " and ".
    const char* Further;
    const char* Label;
};
// Codes and labels carry their own SQL quotes because they go into the statement as they stand.
// The conditions exclude one another, so their order does not change a label.
const TSubType SubTypes[] = {
    {"'0'", "", "'控制数'"},
    {"'1'", " and btype='1' and bkid='21'", "'年初预算'"},
    {"'1'", " and btype='1' and bkid='22'", "'结余预算'"},
    {"'2'", " and btype='1'", "'调整追加预算'"},
    {"'2'", " and btype='2'", "'临时数'"},
};

// The summary's unit code: where every listed row begins with the prefix as
// written, the bound prefix; else the prefix's length of eid, the length
// written as a number so that the result column and the grouping are the same
// expression.
std::string UnitPrefixExpression(const TSqlDialect& dialect, const TBudgetFilter& filter)
{
    if (dialect.PrefixMatchesItself(filter.DeptPrefix))
        return dialect.TextValue(":unitprefix");
    return dialect.Substring("eid", 1, Utf8Length(filter.DeptPrefix));
}

std::string SourceExpression(const TBudgetColumn& column, const TSqlDialect& dialect, const TBudgetFilter& filter)
{
    switch (column.Source) {
    case TColumnSource::View:
        break;
    case TColumnSource::Zero:
        return "0";
    case TColumnSource::Empty:
        return "''";
    case TColumnSource::SubTypeLabel:
        return SubTypeLabelExpression(dialect);
    case TColumnSource::UnitPrefix:
        return UnitPrefixExpression(dialect, filter);
    case TColumnSource::Sum:
        return "sum(" + column.Name + ")";
    }
    return column.Name;
}

void Append(std::string& list, const std::string& item)
{
    list += (list.empty() ? "" : ", ") + item;
}

} // namespace

std::string SubTypeLabelExpression(const TSqlDialect& dialect)
{
    std::vector<TCaseBranch> branches;
    for (const TSubType& type : SubTypes)
        branches.push_back({std::string("btypechild=") + type.Code + type.Further, type.Label});
    return dialect.SearchedCase(branches);
}

// A grouped layout groups by its key columns of the view (and the unit
// prefix where it is a column of the rows); its other view columns, the
// names of those codes, are the same in every row of a group: MIN() reads one.
TBudgetSql TBudgetLayout::ListQuery(const TSqlDialect& dialect, const TBudgetFilter& filter) const
{
    std::string select, group;
    // Every listed row has the prefix as written: the unit column is a value.
    const bool unitIsValue = dialect.PrefixMatchesItself(filter.DeptPrefix);
    const auto isKey = [this](const std::string& name) {
        return std::find(FKeys.begin(), FKeys.end(), name) != FKeys.end();
    };
    for (const TBudgetColumn& column : FColumns) {
        std::string expression = SourceExpression(column, dialect, filter);
        const bool grouping = FGrouped && ((column.Source == TColumnSource::View && isKey(column.Name)) ||
                                           (column.Source == TColumnSource::UnitPrefix && !unitIsValue));
        if (FGrouped && column.Source == TColumnSource::View && !grouping)
            expression = "min(" + expression + ")";
        Append(select, expression == column.Name ? expression : expression + " as " + column.Name);
        if (grouping)
            Append(group, expression);
    }
    for (const std::string& key : FKeys)
        if (!Column(key)) {
            Append(select, key);
            if (FGrouped)
                Append(group, key);
        }
    if (FGrouped)
        Append(select, std::string("count(*) as ") + RowCountName);
    TBudgetSql query = FilterCondition(dialect, filter, TFilterTarget::View, true);
    query.Text = "select " + select + " from vwBudget where " + query.Text + (FGrouped ? " group by " + group : "") +
                 " order by " + FOrderBy;
    const bool unitColumn = std::any_of(FColumns.begin(), FColumns.end(),
                                        [](const auto& c) { return c.Source == TColumnSource::UnitPrefix; });
    if (unitColumn && unitIsValue)
        query.Params.push_back({"unitprefix", filter.DeptPrefix});
    return query;
}
