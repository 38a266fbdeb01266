/*
 * Builds the query for the unit tree; the prefix is bound as a LIKE pattern, never joined into the
 * text, and delegatedOnly adds one more condition.
 */
#include "forms/DeptTreeSource.h"

#include "data/SqlDialect.h"

TBudgetSql DeptTreeSource(const TSqlDialect& dialect, const std::string& prefix, bool delegatedOnly)
{
    TBudgetSql source;
    source.Text = "select eid, peid, leafflag, ename, " + dialect.Concat({"eid", "' '", "ename"}) +
                  " as tname from pubdept where useflag = '0' and " + dialect.PrefixLikeCondition("eid", "eid");
    if (delegatedOnly)
        source.Text += " and replaceflag = '0'";
    source.Params = {{"eid", dialect.PrefixLikePattern(prefix)}};
    return source;
}
