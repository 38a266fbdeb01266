#include "forms/BudgetSheetFacts.h"

#include "forms/bwnBudgetConfirm.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TreeView.h"

#include <ctime>

namespace {

std::string FilterLine(const TBudgetSheetFacts& facts)
{
    return "单位：" + facts.Unit + "    年度：" + facts.Year + "    指标类型：" + facts.Type + "    格式：" +
           facts.Layout + "    状态：" + facts.Status;
}

} // namespace

TBudgetSheetFacts SheetFactsOf(const TbfrmBudgetConfirm& window)
{
    TBudgetSheetFacts facts;
    const TTreeNode* node = window.trvList->Visible() ? window.trvList->Selected() : nullptr;
    facts.Unit = node && node->AbsoluteIndex() != 0 ? node->Text() : window.DeptPrefix();
    facts.Year = std::to_string(window.Context().Year);
    facts.Type = window.cobBType->Text();
    facts.Layout = window.rbtnDetail->Checked() ? "明细" : "汇总";
    facts.Status = window.rbtnOK->Checked() ? "已确认" : "未确认";
    facts.Office = window.Context().Office;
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
