#pragma once
// What an exported or printed budget list is: the filters it was read with, the
// day and the user's office, as the lines a reader of the file or the sheet sees.

#include <string>
#include <vector>

class TbfrmBudgetConfirm;

struct TBudgetSheetFacts {
    std::string Unit;   // the selected unit's node text, else the unit code prefix
    std::string Year;
    std::string Type;   // the budget type's item text
    std::string Layout; // "汇总" or "明细"
    std::string Status; // "未确认" or "已确认"
    std::string Office; // the user's office code
    std::string Date;   // today, yyyy-mm-dd
};

TBudgetSheetFacts SheetFactsOf(const TbfrmBudgetConfirm& window);

// "预算指标确认  单位：…  年度：…  指标类型：…  格式：…  状态：…", the workbook's title line.
std::string ExportTitle(const TBudgetSheetFacts& facts);
// The lines under the printed title: the filters, then the date and the office.
std::vector<std::string> PrintedFacts(const TBudgetSheetFacts& facts);
