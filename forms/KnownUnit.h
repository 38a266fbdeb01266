#pragma once
// Whether the current unit code is a unit of pubdept: the window's scope
// closes for any other code.

#include <string>

class TBudgetContext;

enum class TUnitFound { Yes, No, Unreadable };

struct TUnitLookup {
    TUnitFound Found = TUnitFound::No;
    std::string Error; // the database's error when Unreadable
};

// The context's unit code: an empty code is no unit; any other is looked up
// as it stands, a bound value.
TUnitLookup FindUnit(const TBudgetContext& context);
