#pragma once
// How the budget list's filters read in the message strip, the export title
// and the printed sheet.

#include <string>

class TNextGrid;

// "查找“…”；<caption>：a、b；<caption>：x至y" for the search text and the
// filtered columns in their order; empty when the list is not filtered.
std::string ListFilterText(const TNextGrid& grid);
