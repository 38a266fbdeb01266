#pragma once
// What copying rows of a grid puts on the clipboard.

#include <string>

class TNextGrid;

// The selected row's shown cells as the screen shows them, in screen order and
// tab-separated, ending in a line break (check boxes left out, a tab or line
// break inside a cell as a space); empty when no row is selected.
std::string SelectedRowsText(const TNextGrid& grid);
