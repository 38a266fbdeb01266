/*
 * Joins the unit prefix, the layout and the sheet's day into the file name proposed for an export
 * or print.
 */
#include "forms/BudgetFileName.h"

#include "forms/BudgetSheetFacts.h"

#include <algorithm>

std::string ProposedFileName(const std::string& deptPrefix, const TBudgetSheetFacts& facts,
                             const std::string& extension)
{
    // "2026-12-18 09:30" gives "2026-12-18", then "20261218"; a time without a space is taken
    // whole, as find then returns npos.
    std::string day = facts.Time.substr(0, facts.Time.find(' '));
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    return "预算指标确认_" + (deptPrefix.empty() ? std::string("全部") : deptPrefix) + "_" + facts.Layout + "_" + day +
           extension;
}
