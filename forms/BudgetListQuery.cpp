#include "forms/BudgetListQuery.h"

#include "forms/BudgetColumns.h"
#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"

namespace {

// The sub-type labels: btypechild's code, the further conditions, the label.
struct TSubType {
    const char* Code;
    const char* Further;
    const char* Label;
};
const TSubType SubTypes[] = {
    {"'0'", "", "'控制数'"},
    {"'1'", " and btype='1' and bkid='21'", "'年初预算'"},
    {"'1'", " and btype='1' and bkid='22'", "'结余预算'"},
    {"'2'", " and btype='1'", "'调整追加预算'"},
    {"'2'", " and btype='2'", "'临时数'"},
};

// The conditions every list shares, in the order office, unit prefix, status.
std::string SharedConditions(const TSqlDialect& dialect, const TBudgetListFilter& filter, TParamValues& params)
{
    std::string where;
    if (filter.OfficeMode && filter.OwnOffice) {
        where += " and burid = :office";
        params.push_back({"office", filter.Office});
    }
    where += " and " + dialect.PrefixLikeCondition("eid", "eid");
    params.push_back({"eid", dialect.PrefixLikePattern(filter.DeptPrefix)});
    if (filter.Status == TStatusFilter::Unconfirmed)
        where += " and status = '0'";
    else if (filter.Status == TStatusFilter::Confirmed)
        where += " and status = '1'";
    return where;
}

} // namespace

std::string SubTypeLabelExpression(const TSqlDialect& dialect)
{
    std::vector<TCaseBranch> branches;
    for (const TSubType& type : SubTypes)
        branches.push_back({std::string("btypechild=") + type.Code + type.Further, type.Label});
    return dialect.SearchedCase(branches);
}

TBudgetListFilter ListFilter(const TBudgetContext& context, const std::string& deptPrefix, const std::string& bType,
                             TStatusFilter status)
{
    TBudgetListFilter filter;
    filter.Year = context.Year;
    filter.DeptClass = context.DeptClass;
    filter.BType = bType;
    filter.DeptPrefix = deptPrefix;
    filter.Status = status;
    filter.OfficeMode = context.OfficeModeOn();
    filter.OwnOffice = context.OwnOfficeRuleApplies();
    filter.Office = context.Office;
    return filter;
}

namespace {

// The summary's unit code: the prefix's length of eid.
std::string SummaryUnit(const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    return dialect.Substring("eid", 1, Utf8Length(filter.DeptPrefix));
}

std::string SourceExpression(const TBudgetColumn& column, const TSqlDialect& dialect, const TBudgetListFilter& filter)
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
        return SummaryUnit(dialect, filter);
    case TColumnSource::Sum:
        return "sum(" + column.Name + ")";
    }
    return column.Name;
}

// Every column under its name, in the columns' order.
std::string SelectList(const TBudgetColumns& columns, const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    std::string list;
    for (const TBudgetColumn& column : columns) {
        list += list.empty() ? "" : ", ";
        list += SourceExpression(column, dialect, filter);
        if (column.Source != TColumnSource::View)
            list += " as " + column.Name;
    }
    return list;
}

// The columns a summary row is a group of, in the columns' order.
std::string GroupList(const TBudgetColumns& columns, const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    std::string list;
    for (const TBudgetColumn& column : columns)
        if (column.Source == TColumnSource::View || column.Source == TColumnSource::UnitPrefix)
            list += (list.empty() ? "" : ", ") + SourceExpression(column, dialect, filter);
    return list;
}

} // namespace

TBudgetSql DetailListQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"deptclass", filter.DeptClass}, {"btype", filter.BType}};
    query.Text = "select " + SelectList(DetailColumnList(filter.OfficeMode), dialect, filter) +
                 " from vwBudget where datayear = :datayear and deptclass = :deptclass and BType = :btype" +
                 SharedConditions(dialect, filter, query.Params) + " order by eid, bid, mid, ipid, pid";
    return query;
}

TBudgetSql SummaryRowCountQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"btype", filter.BType}, {"deptclass", filter.DeptClass}};
    const std::string unit = SummaryUnit(dialect, filter);
    query.Text = "select " + unit + " as eid, mid, bkid, ipid, bid, iid, count(*) as budgrows from vwBudget"
                 " where datayear = :datayear and BType = :btype and deptclass = :deptclass" +
                 SharedConditions(dialect, filter, query.Params) + " group by " + unit +
                 ", mid, bkid, ipid, bid, iid";
    return query;
}

TBudgetSql SummaryListQuery(const TSqlDialect& dialect, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"btype", filter.BType}, {"deptclass", filter.DeptClass}};
    const TBudgetColumns columns = SummaryColumnList();
    query.Text = "select " + SelectList(columns, dialect, filter) +
                 " from vwBudget where datayear = :datayear and BType = :btype and deptclass = :deptclass" +
                 SharedConditions(dialect, filter, query.Params) + " group by " + GroupList(columns, dialect, filter) +
                 " order by eid, bid, mid, ipid";
    return query;
}
