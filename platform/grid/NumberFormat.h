#pragma once
// Number texts of the grid: display masks such as "#,##0.00" and the strict
// parsing of text written into a number cell.

#include "platform/core/Api.h"

#include <cstdint>
#include <string>
#include <string_view>

// Formats value after a mask of digit placeholders: '0' a digit always shown,
// '#' a digit shown when significant, ',' in the integer part turns on thousands
// separators, '.' starts the decimals (their count is the number of placeholders
// after it), the last shown rounded half away from zero (RoundHalfAway). An
// empty mask gives the general format with up to 15 significant digits.
PLATFORM_API std::string FormatFloat(const std::string& mask, double value);

// The decimals a mask shows at most (its placeholders after the '.'); -1 for the general format.
PLATFORM_API int MaskDecimals(const std::string& mask);

// value rounded to that many decimals, half away from zero, as written in
// decimal (so 1.005 gives 1.01, although its double lies just below).
PLATFORM_API double RoundHalfAway(double value, int decimals);

// A finite decimal number such as "-12", "3.5" or "1.5E+20"; false for anything else.
PLATFORM_API bool ParseNumber(std::string_view text, double& value);

// A sum of numbers each taken as shown with that many decimals (RoundHalfAway),
// added exactly in units of the last decimal; plain doubles for the general
// format (-1) and past 9 decimals.
class PLATFORM_API TShownSum {
public:
    explicit TShownSum(int decimals);
    void Add(double value);
    double Value() const;

private:
    bool Exact() const { return FDecimals >= 0 && FDecimals <= 9; }
    int FDecimals;
    double FScale;
    int64_t FUnits = 0;
    double FPlain = 0;
};
