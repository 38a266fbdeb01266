#pragma once
// Writing what a grid, a tree view and the clipboard hold to text files, as they read back.

#include <string>

class TNextGrid;
class TTreeView;

// A tab, line break or backslash inside a cell as \t, \n, \r or \\.
std::string TsvEscape(const std::string& text);

// How a grid is written: every column in grid order with the texts read back,
// or the visible columns in screen order with the texts displayed.
enum class TGridTexts { ReadBack, Shown };

// The column names, then one line per row with each cell's text.
// False with a message in error.
bool WriteGridTsv(const TNextGrid& grid, TGridTexts texts, const std::string& path, std::string& error);

// One line per node, depth first, indented two spaces per level.
bool WriteTreeText(const TTreeView& tree, const std::string& path, std::string& error);

// The clipboard's text as it is.
bool WriteClipboardText(const std::string& path, std::string& error);
