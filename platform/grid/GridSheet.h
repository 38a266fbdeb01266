#pragma once
// A grid printed as a sheet to sign: the title and the lines of facts under it
// on the first page, then the visible columns (check boxes left out) under
// their captions, the header on every page, the footer rows in bold at the end
// of the last page, the signature lines below them, and "第 N 页 / 共 M 页" at
// the foot of every page.

#include "platform/core/Api.h"

#include <string>
#include <vector>

class TNextGrid;
class TPrintTarget;

struct TGridSheet {
    std::string Title;
    std::vector<std::string> Facts;      // one line each
    std::vector<std::string> Signatures; // the labels of the signature lines
};

// Paints every page on the target; false with a message in error when the target cannot be painted on.
PLATFORM_API bool PrintGridSheet(const TNextGrid& grid, const TGridSheet& sheet, TPrintTarget& target,
                                 std::string& error);
