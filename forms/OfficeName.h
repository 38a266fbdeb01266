#pragma once
// The name of the user's office, as the budget rows carry it.

#include <string>

class TBudgetContext;

// burname of a row of vwBudget whose burid is the context's office code; empty
// when no row names it, the code is empty or the view cannot be read (logged).
std::string OfficeName(const TBudgetContext& context);
