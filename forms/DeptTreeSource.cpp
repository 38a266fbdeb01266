#include "forms/DeptTreeSource.h"

#include "forms/PrefixLike.h"

#include "data/untSqlDialect.h"

namespace {

// eid, one space and ename joined in the dialect.
std::string NodeText(TAdoConn* connection)
{
    if (IsOracle(connection))
        return "eid || ' ' || ename";
    if (IsAccess(connection))
        return "eid & ' ' & ename";
    if (IsSqlServer(connection))
        return "eid + ' ' + ename";
    return "eid || ' ' || ename";
}

} // namespace

TBudgetSql DeptTreeSource(TAdoConn* connection, const std::string& prefix, bool delegatedOnly)
{
    TBudgetSql source;
    source.Text = "select eid, peid, leafflag, ename, " + NodeText(connection) +
                  " as tname from pubdept where useflag = '0' and " + PrefixLikeCondition(connection, "eid", "eid");
    if (delegatedOnly)
        source.Text += " and replaceflag = '0'";
    source.Params = {{"eid", PrefixLikePattern(connection, prefix)}};
    return source;
}
