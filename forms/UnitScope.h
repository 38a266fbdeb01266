#pragma once
// Which units a user of the budget window works on.

class TBudgetContext;

// A six-character unit code ending in "001" while the head unit switch is "1".
bool IsHeadUnitUser(const TBudgetContext& context);
// Not a head unit, and the parent prefix of the unit code covers at most two
// units of pubdept. A count that cannot be read counts as not single-unit.
bool IsSingleUnitScope(const TBudgetContext& context);
