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
        if (stop && ((FRows % StopCheckRows == 0 && stop()) || !cursor.RowReady()))
            return false;
        if (!cursor.Next())
            return true;
        if (FPositions.empty())
            FindFields(cursor);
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
    std::vector<int> positions;
    for (const auto& definition : FDefinitions) {
        const int position = cursor.FindField(definition->Name);
        if (position < 0) {
            // The rows are there, empty, as with a result counted before its values are read.
            int rows = 1;
            while (cursor.Next())
                ++rows;
            FGrid->AddRow(rows - (FGrid->DataRowCount() - FRows));
            FRows += rows;
            throw EDatabaseError("Field '" + definition->Name + "' not found");
        }
        positions.push_back(position);
    }
    FPositions = std::move(positions);
}

void TGridRowWriter::WriteRow(TRowCursor& cursor, int stored)
{
    // Fields beyond the definitions are not read.
    const int fields = static_cast<int>(FDefinitions.size());
    const int copied = FNumberRows ? fields - 1 : fields;
    for (int i = 0; i < copied; ++i) {
        const int field = FPositions[static_cast<size_t>(i)];
        double number;
        if (FDefinitions[static_cast<size_t>(i)]->DataType == dtNumber && cursor.Number(field, number))
            FGrid->SetAddedCellNumber(i, stored, number);
        else
            FGrid->SetAddedCells(i, stored, cursor.Text(field));
    }
    if (FNumberRows && fields > 0) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, stored + 1).ptr;
        FGrid->SetAddedCells(fields - 1, stored, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    if (FOnRowRead)
        FOnRowRead(cursor);
}
