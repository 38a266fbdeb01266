#pragma once
// What a column layout file must keep of a grid's built-in column definitions
// to be used in their place.

#include <memory>
#include <string>
#include <vector>

struct TDTFieldType;
using TDTFieldTypes = std::vector<std::unique_ptr<TDTFieldType>>;

struct TLayoutFileRule {
    std::string TickColumn;               // stays the first column and the one check box
    std::string LastColumn;               // stays the last column (the row numbers go there)
    std::vector<std::string> KeptColumns; // read back by the window: none may be left out
};

// Why the file's definitions break the rule for a layout of those columns;
// empty when they keep it. Every column the file names must be one of the
// layout's. Column names compare without regard to letter case.
std::string LayoutFileFault(const std::vector<std::string>& layoutColumns, const TDTFieldTypes& file,
                            const TLayoutFileRule& rule);
