#pragma once
// The file name an export or a printed PDF of the budget list is proposed under.

#include <string>

struct TBudgetSheetFacts;

// "预算指标确认_<unit code prefix, 全部 when empty>_<layout>_<yyyymmdd><extension>",
// e.g. "预算指标确认_320001_汇总_20261218.xlsx".
std::string ProposedFileName(const std::string& deptPrefix, const TBudgetSheetFacts& facts,
                             const std::string& extension);
