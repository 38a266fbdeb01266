#pragma once
// The budget type list: the item index is the budget type code BType.

class TComboBox;

// Lists "控制数" and "预算数" (after "<全部>" with addAll, then "临时指标" with
// addTemporary) and selects the host's default budget type defaultType
// (without the temporary item, 2 selects index 0).
void FillBudgetTypeCombo(TComboBox* combo, bool addAll, bool addTemporary, int defaultType);
