#pragma once
// Whether the current unit code is a unit of pubdept: the window's scope
// closes for any other code.

#include <string>

enum class TUnitFound { Yes, No, Unreadable };

struct TUnitLookup {
    TUnitFound Found = TUnitFound::No;
    std::string Error; // the database's error when Unreadable
};

// An empty code is no unit; any other is looked up as it stands, a bound value.
TUnitLookup FindUnit(const std::string& code);
