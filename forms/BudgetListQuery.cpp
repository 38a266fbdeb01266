/*
 * Writes the list's select statement from a layout's column table. Each column's source decides
 * its expression, and in a grouped layout also whether it joins the group by. The where part and
 * all parameters come from FilterCondition, so the list and the writes start from the same rows.
 */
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

// The summary's unit code: the prefix's length of eid, the length written as a
// number so that the result column and the grouping are the same expression.
std::string UnitPrefixExpression(const TSqlDialect& dialect, const TBudgetFilter& filter)
{
    // With the prefix "320" the length is 3, so units 320001 and 320002 both fall into group
    // "320". The length is counted in characters, not bytes.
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

// A grouped layout groups by its view columns and its unit prefix.
bool Grouping(const TBudgetColumn& column)
{
    // Sums must stay out of the grouping, and constants have no need of it.
    return column.Source == TColumnSource::View || column.Source == TColumnSource::UnitPrefix;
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

TBudgetSql TBudgetLayout::ListQuery(const TSqlDialect& dialect, const TBudgetFilter& filter) const
{
    std::string select, group;
    for (const TBudgetColumn& column : FColumns) {
        const std::string expression = SourceExpression(column, dialect, filter);
        // A view column already has its name; any other expression needs the alias so that the
        // result can be read by column name.
        Append(select, column.Source == TColumnSource::View ? expression : expression + " as " + column.Name);
        if (FGrouped && Grouping(column))
            Append(group, expression);
    }
    // A key that is not shown must still be in the result, or the listed row could not be found
    // again by its key values. Grouping by it keeps groups with different keys apart.
    for (const std::string& key : FKeys)
        if (!Column(key)) {
            Append(select, key);
            if (FGrouped)
                Append(group, key);
        }
    // Comes last and tells how many budget rows each group stands for.
    if (FGrouped)
        Append(select, std::string("count(*) as ") + RowCountName);
    // The condition's parameters stay in the query while its text is wrapped into the full
    // statement below. The status is included, so only rows in the chosen status are listed.
    TBudgetSql query = FilterCondition(dialect, filter, TFilterTarget::View, true);
    // A grouped layout reads "select ..., count(*) as budgrows from vwBudget where ... group by
    // ... order by ..."; an ungrouped one has neither the count nor the group by.
    query.Text = "select " + select + " from vwBudget where " + query.Text + (FGrouped ? " group by " + group : "") +
                 " order by " + FOrderBy;
    return query;
}
