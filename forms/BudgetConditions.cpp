#include "forms/BudgetConditions.h"

#include "forms/PrefixLike.h"

TBudgetSql GroupScopeCondition(TAdoConn* connection, const std::string& prefix, const TBudgetGroupScope& scope)
{
    TBudgetSql condition;
    condition.Text = "BType = :btype and deptclass = :deptclass and " + PrefixLikeCondition(connection, "eid", "eid");
    condition.Params = {{"btype", scope.BType},
                        {"deptclass", scope.DeptClass},
                        {"eid", PrefixLikePattern(connection, prefix)}};
    if (scope.OwnOffice) {
        condition.Text +=
            " and budgid in (select budgid from vwBudget where burid = :office and datayear = :officeyear)";
        condition.Params.push_back({"office", scope.Office});
        condition.Params.push_back({"officeyear", scope.DataYear});
    }
    return condition;
}

TBudgetSql GroupCondition(TAdoConn* connection, const TBudgetGroupKey& key, const TBudgetGroupScope& scope)
{
    TBudgetSql condition = GroupScopeCondition(connection, key.Eid, scope);
    condition.Text += " and mid = :mid and bkid = :bkid and ipid = :ipid and bid = :bid and iid = :iid";
    condition.Params.insert(condition.Params.end(),
                            {{"mid", key.Mid}, {"bkid", key.Bkid}, {"ipid", key.Ipid}, {"bid", key.Bid}, {"iid", key.Iid}});
    return condition;
}
