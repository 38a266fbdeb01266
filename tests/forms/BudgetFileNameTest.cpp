/*
 * Checks proposed file names: the time shrinks to the digits of its day, and an empty unit prefix
 * is written as 全部.
 */
#include "forms/BudgetFileName.h"
#include "forms/BudgetSheetFacts.h"

#include <gtest/gtest.h>

TEST(BudgetFileNameTest, UnitLayoutAndDayWithAllForNoPrefix)
{
    TBudgetSheetFacts facts;
    facts.Layout = "汇总";
    facts.Time = "2026-12-18 09:30";
    EXPECT_EQ(ProposedFileName("320001", facts, ".xlsx"), "预算指标确认_320001_汇总_20261218.xlsx");
    facts.Layout = "明细";
    EXPECT_EQ(ProposedFileName("", facts, ".pdf"), "预算指标确认_全部_明细_20261218.pdf");
}
