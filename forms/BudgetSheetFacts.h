#pragma once
// What an exported or printed budget list is: the filters it was read with, the
// time, the user's office and who printed it, as the lines a reader of the file
// or the sheet sees.

#include <string>
#include <vector>

class TBudgetLayout;
struct TBudgetFilter;

struct TBudgetSheetFacts {
    std::string Unit;   // the selected unit's node text, else the unit code prefix
    std::string Year;
    std::string Type;   // the budget type's item text
    std::string Layout; // "汇总" or "明细"
    std::string Status; // "未确认" or "已确认"
    std::string Office;     // the user's office code
    std::string OfficeName; // its name in vwBudget, filled by the window; empty when it has none
    std::string PrintedBy;  // the operating-system user
    std::string Time;       // now, yyyy-mm-dd hh:mm
    std::string Filters;    // the list's search text and column filters (ListFilterText.h); empty when none
};

// The facts of a list of that layout read with that filter; unit is the
// selected unit's node text (empty: the filter's unit prefix), type the budget
// type's item text.
TBudgetSheetFacts SheetFactsOf(const TBudgetLayout& layout, const TBudgetFilter& filter, const std::string& unit,
                               const std::string& type);

// "预算指标确认  单位：…  年度：…  指标类型：…  格式：…  状态：…", the workbook's title line.
std::string ExportTitle(const TBudgetSheetFacts& facts);
// The lines under the printed title: the filters, then the office (code and
// name), who printed it and when.
std::vector<std::string> PrintedFacts(const TBudgetSheetFacts& facts);
