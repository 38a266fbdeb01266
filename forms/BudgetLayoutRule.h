#pragma once
// What a column layout file of the budget list must keep.

#include "controls/LayoutFileRule.h"

// "chk" first as the check box, "NumId" last, and the key columns the window reads back.
TLayoutFileRule BudgetLayoutFileRule(bool detail);
