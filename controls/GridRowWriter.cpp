/*
 * Moves a cursor's rows into a grid through one reusable row of cells. Read drives it: the first
 * row settles which field feeds each definition, later rows reuse that, and values go into empty
 * rows appended ahead. FRows counts the rows written, while the grid may already hold more, so
 * Trim or the destructor has to run before the grid's own row count can be relied on.
 */
#include "controls/GridRowWriter.h"

#include "platform/db/RowCursor.h"
#include "platform/grid/NextGrid.h"

#include <algorithm>
#include <charconv>

namespace {
// Rows between two questions whether a slice should stop.
constexpr int StopCheckRows = 64;
} // namespace

TGridRowWriter::TGridRowWriter(TNextGrid* grid, const TDTFieldTypes& definitions, bool numberRows,
                               const std::function<void(TRowCursor&)>& onRowRead)
    : FGrid(grid), FDefinitions(definitions), FNumberRows(numberRows), FOnRowRead(onRowRead)
{
}

TGridRowWriter::~TGridRowWriter()
{
    Trim();
}

void TGridRowWriter::Trim()
{
    FGrid->TruncateRows(FRows);
}

bool TGridRowWriter::Read(TRowCursor& cursor, int rows, int block, const std::function<bool()>& stop)
{
    for (int read = 0; read < rows; ++read) {
        // FRows runs on across calls, so stop is asked at 0, 64, 128 and so on. Both tests come
        // before Next, so the row they hold back is still there for the next call.
        if (stop && ((FRows % StopCheckRows == 0 && stop()) || !cursor.RowReady()))
            return false;
        if (!cursor.Next())
            return true;
        if (FSources.empty())
            FindFields(cursor);
        // With a block of 65536 the rows appended are 1024, 1024, 1024, 1536, 2304 and so on.
        if (FRows == FGrid->DataRowCount())
            // Rows come in blocks, growing by half; the unused ones go at Trim.
            FGrid->AddRow(std::min(std::max(FRows / 2, 1024), std::max(block, 1)));
        WriteRow(cursor, FRows);
        ++FRows;
    }
    return false;
}

void TGridRowWriter::FindFields(TRowCursor& cursor)
{
    std::vector<TSource> sources;
    for (const auto& definition : FDefinitions) {
        const int position = cursor.FindField(definition->Name);
        if (position < 0) {
            // The rows are there, empty, as with a result counted before its values are read.
            int rows = 1;
            // Read already stepped onto the first row, hence the count from 1. Adding the rows to
            // FRows keeps Trim from dropping them.
            while (cursor.Next())
                ++rows;
            FGrid->AddRow(rows - (FGrid->DataRowCount() - FRows));
            FRows += rows;
            throw EDatabaseError("Field '" + definition->Name + "' not found");
        }
        sources.push_back({position, definition->DataType == dtNumber});
    }
    FSources = std::move(sources);
    FCells.resize(FSources.size());
}

void TGridRowWriter::WriteRow(TRowCursor& cursor, int stored)
{
    // Fields beyond the definitions are not read.
    const size_t copied = FNumberRows && !FCells.empty() ? FCells.size() - 1 : FCells.size();
    // With row numbers on, the last definition's cell is filled below instead; its field must
    // still exist, because FindFields looks up every definition.
    for (size_t i = 0; i < copied; ++i) {
        TAddedCell& cell = FCells[i];
        const TSource& source = FSources[i];
        cell.IsNumber = source.Number && cursor.Number(source.Field, cell.Number);
        if (!cell.IsNumber)
            cell.Text = cursor.Text(source.Field);
    }
    if (copied < FCells.size()) {
        const char* end = std::to_chars(FDigits, FDigits + sizeof FDigits, stored + 1).ptr;
        FCells.back() = {std::string_view(FDigits, static_cast<size_t>(end - FDigits))};
    }
    FGrid->SetAddedRow(stored, FCells);
    if (FOnRowRead)
        FOnRowRead(cursor);
}
