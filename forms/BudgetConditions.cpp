/*
 * Builds the condition text together with its named parameters, so values are bound and not
 * written into the SQL. GroupCondition extends what GroupScopeCondition returns.
 */
#include "forms/BudgetConditions.h"

#include "data/SqlDialect.h"

TBudgetSql GroupScopeCondition(const TSqlDialect& dialect, const std::string& prefix, const TBudgetGroupScope& scope)
{
    TBudgetSql condition;
    condition.Text = "BType = :btype and deptclass = :deptclass and " + dialect.PrefixLikeCondition("eid", "eid");
    condition.Params = {{"btype", scope.BType},
                        {"deptclass", scope.DeptClass},
                        {"eid", dialect.PrefixLikePattern(prefix)}};
    if (scope.OwnOffice) {
        // The subselect needs the year as well as the office, since the same budget id in another
        // year would otherwise let a foreign row through.
        condition.Text +=
            " and budgid in (select budgid from vwBudget where burid = :office and datayear = :officeyear)";
        condition.Params.push_back({"office", scope.Office});
        condition.Params.push_back({"officeyear", scope.DataYear});
    }
    return condition;
}

TBudgetSql GroupCondition(const TSqlDialect& dialect, const TBudgetGroupKey& key, const TBudgetGroupScope& scope)
{
    // The unit code is matched as a prefix, the five codes added below by equality.
    TBudgetSql condition = GroupScopeCondition(dialect, key.Eid, scope);
    condition.Text += " and mid = :mid and bkid = :bkid and ipid = :ipid and bid = :bid and iid = :iid";
    condition.Params.insert(condition.Params.end(),
                            {{"mid", key.Mid}, {"bkid", key.Bkid}, {"ipid", key.Ipid}, {"bid", key.Bid}, {"iid", key.Iid}});
    return condition;
}
