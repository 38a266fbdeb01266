#include "forms/BudgetSheetFacts.h"

#include "forms/BudgetFilter.h"
#include "forms/BudgetLayout.h"

#include <ctime>

namespace {

std::string FilterLine(const TBudgetSheetFacts& facts)
{
    return "单位：" + facts.Unit + "    年度：" + facts.Year + "    指标类型：" + facts.Type + "    格式：" +
           facts.Layout + "    状态：" + facts.Status;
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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    facts.Date = date;
    return facts;
}

std::string ExportTitle(const TBudgetSheetFacts& facts)
{
    return "预算指标确认    " + FilterLine(facts);
}

std::vector<std::string> PrintedFacts(const TBudgetSheetFacts& facts)
{
    return {FilterLine(facts), "日期：" + facts.Date + "    处室：" + facts.Office};
}
