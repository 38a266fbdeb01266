#pragma once
// Writing what a grid and a tree view hold to text files, as they read back.

#include <string>

class TNextGrid;
class TTreeView;

// A tab, line break or backslash inside a cell as \t, \n, \r or \\.
std::string TsvEscape(const std::string& text);

// The column names (hidden columns too, in grid order), then one line per row
// with each cell's text as the grid reads it back. False with a message in error.
bool WriteGridTsv(const TNextGrid& grid, const std::string& path, std::string& error);

// One line per node, depth first, indented two spaces per level.
bool WriteTreeText(const TTreeView& tree, const std::string& path, std::string& error);
