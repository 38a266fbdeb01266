#include "host/TsvWriter.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/TreeView.h"

#include <fstream>

namespace {

bool WriteFile(const std::string& path, const std::string& text, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file)
        return true;
    error = "cannot write " + path;
    return false;
}

void AppendNode(const TTreeNode& node, size_t level, std::string& text)
{
    text += std::string(2 * level, ' ') + node.Text() + '\n';
    for (int i = 0; i < node.Count(); ++i)
        AppendNode(*node.Item(i), level + 1, text);
}

} // namespace

std::string TsvEscape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\\': escaped += "\\\\"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool WriteGridTsv(const TNextGrid& grid, const std::string& path, std::string& error)
{
    const TNxColumns& columns = grid.Columns();
    std::string text;
    for (int col = 0; col < columns.Count(); ++col)
        text += (col ? "\t" : "") + TsvEscape(columns[col]->Name());
    text += '\n';
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < columns.Count(); ++col)
            text += (col ? "\t" : "") + TsvEscape(grid.Cells(col, row));
        text += '\n';
    }
    return WriteFile(path, text, error);
}

bool WriteTreeText(const TTreeView& tree, const std::string& path, std::string& error)
{
    std::string text;
    for (int i = 0; i < tree.TopCount(); ++i)
        AppendNode(*tree.TopItem(i), 0, text);
    return WriteFile(path, text, error);
}
