/*
 * Turns the host values and the window's choices into one filter value, and that value into SQL
 * text with named parameters. Of takes the snapshot; FilterCondition then builds the condition for
 * either the view or the table, so a list and the writes that follow agree as long as both use the
 * same snapshot. Values from the user or host travel as parameters, and only the fixed status code
 * is written into the text.
 */
#include "forms/BudgetFilter.h"

#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"

TBudgetFilter TBudgetFilter::Of(const TBudgetContext& context, const std::string& deptPrefix, const std::string& bType,
                                TStatusFilter status)
{
    TBudgetFilter filter;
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

std::string TBudgetFilter::StatusCode() const
{
    switch (Status) {
    case TStatusFilter::Unconfirmed: return "0";
    case TStatusFilter::Confirmed: return "1";
    // No status gives an empty code, which StatusCondition turns into an empty text and
    // FilterCondition then leaves out.
    case TStatusFilter::Any: break;
    }
    return {};
}

std::string StatusCondition(const TBudgetFilter& filter)
{
    const std::string code = filter.StatusCode();
    return code.empty() ? std::string() : "status = '" + code + "'"; // a fixed code, never user data
}

TBudgetSql FilterCondition(const TSqlDialect& dialect, const TBudgetFilter& filter, TFilterTarget target,
                           bool withStatus)
{
    TBudgetSql condition;
    condition.Text = "datayear = :datayear and BType = :btype and deptclass = :deptclass";
    condition.Params = {{"datayear", filter.Year}, {"btype", filter.BType}, {"deptclass", filter.DeptClass}};
    if (filter.OfficeMode && filter.OwnOffice) {
        if (target == TFilterTarget::View) {
            condition.Text += " and burid = :office";
        } else {
            // The table is narrowed through the view's budget ids. The year is repeated inside the
            // subquery because an id is unique only within a year; without it, another year's row
            // with the same id could let a row through.
            condition.Text +=
                " and budgid in (select budgid from vwBudget where burid = :office and datayear = :officeyear)";
            condition.Params.push_back({"officeyear", filter.Year});
        }
        condition.Params.push_back({"office", filter.Office});
    }
    condition.Text += " and " + dialect.PrefixLikeCondition("eid", "eid");
    condition.Params.push_back({"eid", dialect.PrefixLikePattern(filter.DeptPrefix)});
    // The range only narrows what LIKE already demands. Without a range LIKE stands alone, and a
    // range without an upper end adds just the lower bound.
    if (const std::optional<TTextRange> range = dialect.PrefixRange(filter.DeptPrefix)) {
        condition.Text += " and eid >= :eidfrom";
        condition.Params.push_back({"eidfrom", range->From});
        if (range->Below) {
            condition.Text += " and eid < :eidbelow";
            condition.Params.push_back({"eidbelow", *range->Below});
        }
    }
    const std::string status = StatusCondition(filter);
    if (withStatus && !status.empty())
        condition.Text += " and " + status;
    return condition;
}
