#include "forms/BudgetListQuery.h"

#include "forms/BudgetContext.h"
#include "forms/PrefixLike.h"

#include "data/untSqlDialect.h"

#include <iterator>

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

std::string Condition(const TSubType& type)
{
    return std::string("btypechild=") + type.Code + type.Further;
}

// Nested IIF with the whole condition at each level; no label gives NULL.
std::string AccessLabel(size_t first)
{
    if (first == std::size(SubTypes))
        return "NULL";
    return "IIF(" + Condition(SubTypes[first]) + "," + SubTypes[first].Label + "," + AccessLabel(first + 1) + ")";
}

// The conditions every list shares, in the order office, unit prefix, status.
std::string SharedConditions(TAdoConn* connection, const TBudgetListFilter& filter, TParamValues& params)
{
    std::string where;
    if (filter.OfficeMode && filter.OwnOffice) {
        where += " and burid = :office";
        params.push_back({"office", filter.Office});
    }
    where += " and " + PrefixLikeCondition(connection, "eid", "eid");
    params.push_back({"eid", PrefixLikePattern(connection, filter.DeptPrefix)});
    if (filter.Status == TStatusFilter::Unconfirmed)
        where += " and status = '0'";
    else if (filter.Status == TStatusFilter::Confirmed)
        where += " and status = '1'";
    return where;
}

} // namespace

std::string SubTypeLabelExpression(TAdoConn* connection)
{
    // SQL Server reads the value-mapping expression as a searched CASE; the
    // Oracle and Access forms cannot carry the further conditions.
    if (!IsOracle(connection) && !IsAccess(connection) && IsSqlServer(connection)) {
        std::vector<std::string> values;
        for (const TSubType& type : SubTypes) {
            values.push_back(std::string(type.Code) + type.Further);
            values.push_back(type.Label);
        }
        std::string result;
        SqlDecode(connection, "btypechild", values, result);
        return result;
    }
    if (!IsOracle(connection) && IsAccess(connection))
        return AccessLabel(0);
    std::string result = "CASE";
    for (const TSubType& type : SubTypes)
        result += " WHEN " + Condition(type) + " THEN " + type.Label;
    return result + " END";
}

TBudgetSql DetailListQuery(TAdoConn* connection, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"deptclass", filter.DeptClass}, {"btype", filter.BType}};
    const std::string office = filter.OfficeMode ? "burid, burname" : "'' as burid, '' as burname";
    query.Text = "select 0 as chk, '' as NumId, budgid, eid, ecode, ename, mid, mname, bid, bname, iid, iname, "
                 "ipid, ipname, pid, pname, bkid, bkname, ekid, ekname, inputdate, btype, filename, vid, "
                 "duemoney, budgmoney, balamoney, " +
                 office + ", secret, issecret, " + SubTypeLabelExpression(connection) +
                 " as child, btypechild from vwBudget where datayear = :datayear and deptclass = :deptclass"
                 " and BType = :btype" +
                 SharedConditions(connection, filter, query.Params) + " order by eid, bid, mid, ipid, pid";
    return query;
}

namespace {

// The summary's unit code: the prefix's length of eid.
std::string SummaryUnit(TAdoConn* connection, const TBudgetListFilter& filter)
{
    std::string substr;
    SubstrFunctionName(connection, substr);
    return substr + "(eid,1," + std::to_string(Utf8Length(filter.DeptPrefix)) + ")";
}

} // namespace

TBudgetSql SummaryRowCountQuery(TAdoConn* connection, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"btype", filter.BType}, {"deptclass", filter.DeptClass}};
    const std::string unit = SummaryUnit(connection, filter);
    query.Text = "select " + unit + " as eid, mid, bkid, ipid, bid, iid, count(*) as budgrows from vwBudget"
                 " where datayear = :datayear and BType = :btype and deptclass = :deptclass" +
                 SharedConditions(connection, filter, query.Params) + " group by " + unit +
                 ", mid, bkid, ipid, bid, iid";
    return query;
}

TBudgetSql SummaryListQuery(TAdoConn* connection, const TBudgetListFilter& filter)
{
    TBudgetSql query;
    query.Params = {{"datayear", filter.Year}, {"btype", filter.BType}, {"deptclass", filter.DeptClass}};
    const std::string unit = SummaryUnit(connection, filter);
    query.Text = "select 0 as chk, '' as NumId, " + unit +
                 " as eid, '' as ename, mid, mname, bid, bname, iid, iname, ipid, ipname, bkid, bkname, "
                 "sum(duemoney) as duemoney, sum(budgmoney) as budgmoney, sum(balamoney) as balamoney "
                 "from vwBudget where datayear = :datayear and BType = :btype and deptclass = :deptclass" +
                 SharedConditions(connection, filter, query.Params) + " group by " + unit +
                 ", mid, mname, bid, bname, iid, iname, bkid, bkname, ipid, ipname order by eid, bid, mid, ipid";
    return query;
}
