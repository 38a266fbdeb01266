/*
 * Collects what describes a budget list and formats it for the workbook title and the printed
 * lines, which share FilterLine and so word the filters alike. SheetFactsOf leaves OfficeName and
 * Filters empty; they must be set before the lines are built, or the lines go without them.
 */
#include "forms/BudgetSheetFacts.h"

#include "forms/BudgetFilter.h"
#include "forms/BudgetLayout.h"

#include "platform/core/SystemInfo.h"

#include <ctime>

namespace {

std::string FilterLine(const TBudgetSheetFacts& facts)
{
    std::string line = "单位：" + facts.Unit + "    年度：" + facts.Year + "    指标类型：" + facts.Type + "    格式：" +
                       facts.Layout + "    状态：" + facts.Status;
    if (!facts.Filters.empty())
        line += "    筛选：" + facts.Filters;
    return line;
}

} // namespace

TBudgetSheetFacts SheetFactsOf(const TBudgetLayout& layout, const TBudgetFilter& filter, const std::string& unit,
                               const std::string& type)
{
    TBudgetSheetFacts facts;
    facts.Unit = unit.empty() ? filter.DeptPrefix : unit;
    facts.Year = std::to_string(filter.Year);
    facts.Type = type;
    facts.Layout = layout.Name();
    facts.Status = filter.Status == TStatusFilter::Confirmed ? "已确认" : "未确认";
    facts.Office = filter.Office;
    facts.PrintedBy = OsUserName();
    // Taken here in local time, so it tells when the facts were gathered, not when the lines are
    // built.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M", &local);
    facts.Time = time;
    return facts;
}

std::string ExportTitle(const TBudgetSheetFacts& facts)
{
    return "预算指标确认    " + FilterLine(facts);
}

std::vector<std::string> PrintedFacts(const TBudgetSheetFacts& facts)
{
    // Code "01" with name "A" gives "01 A"; without a name the code stands alone.
    const std::string office = facts.OfficeName.empty() ? facts.Office : facts.Office + " " + facts.OfficeName;
    return {FilterLine(facts), "处室：" + office + "    打印人：" + facts.PrintedBy + "    打印时间：" + facts.Time};
}
