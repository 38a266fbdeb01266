/*
 * Builds the text of a grid, a tree or the clipboard in memory and writes it to a file in one go,
 * replacing what was there. error is set when writing fails and is otherwise left as the caller
 * passed it.
 */
#include "host/TsvWriter.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/TreeView.h"

#include <fstream>
#include <numeric>
#include <vector>

namespace {

bool WriteFile(const std::string& path, const std::string& text, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // Closing flushes the buffer, so a full disk shows up in this test as well as a failed
    // opening.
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
        // The backslash is escaped as well, so a tab becomes \t while a backslash followed by t
        // becomes \\t, and the two stay distinct.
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

bool WriteGridTsv(const TNextGrid& grid, TGridTexts texts, const std::string& path, std::string& error)
{
    const bool shown = texts == TGridTexts::Shown;
    std::vector<int> columns = grid.ShownColumns();
    // Read-back output covers all columns, hidden ones too, as indexes 0 to count - 1, and takes
    // Cells instead of the displayed texts.
    if (!shown) {
        columns.resize(static_cast<size_t>(grid.Columns().Count()));
        std::iota(columns.begin(), columns.end(), 0);
    }
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? "\t" : "") + TsvEscape(grid.Columns()[columns[i]]->Name());
    text += '\n';
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (size_t i = 0; i < columns.size(); ++i)
            text += (i ? "\t" : "") + TsvEscape(shown ? grid.DisplayCells(columns[i], row) : grid.Cells(columns[i], row));
        text += '\n';
    }
    return WriteFile(path, text, error);
}

bool WriteClipboardText(const std::string& path, std::string& error)
{
    return WriteFile(path, ClipboardText(), error);
}

bool WriteTreeText(const TTreeView& tree, const std::string& path, std::string& error)
{
    std::string text;
    for (int i = 0; i < tree.TopCount(); ++i)
        AppendNode(*tree.TopItem(i), 0, text);
    return WriteFile(path, text, error);
}
