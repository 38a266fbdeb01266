#pragma once
// The message strip's line about the ticked rows of the budget list.

#include <string>

class TNextGrid;

// "已选N行，预算金额X，财政金额Y" for the ticked rows among the first rows of
// the grid, the sums of "budgmoney" and "duemoney" in those columns' display
// format; empty when none of those rows is ticked.
std::string TickedSumText(TNextGrid& grid, int rows);
