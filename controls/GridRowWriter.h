#pragma once
// Writes the rows of a fill's cursor into a grid, one row at a time, by the
// names of the column definitions; shared by the fill that runs to its end
// and the fill that runs in slices.

#include "controls/gunNextGridManager.h"

#include "platform/grid/NextGrid.h"

#include <functional>
#include <vector>

class TRowCursor;

class TGridRowWriter {
public:
    // definitions and onRowRead must outlive the writer.
    TGridRowWriter(TNextGrid* grid, const TDTFieldTypes& definitions, bool numberRows,
                   const std::function<void(TRowCursor&)>& onRowRead);
    // Drops the rows appended ahead and never written.
    ~TGridRowWriter();
    TGridRowWriter(const TGridRowWriter&) = delete;
    TGridRowWriter& operator=(const TGridRowWriter&) = delete;

    // Reads the cursor's rows into the grid until it has `rows` more, the
    // stop answers true (asked every few rows), the rows end or, with a stop,
    // the next row is not there yet; true when they ended. Empty rows are appended ahead in blocks of at most block rows.
    // EDatabaseError for a field no definition finds (the rows there then
    // stand empty) and for a read that fails.
    bool Read(TRowCursor& cursor, int rows, int block, const std::function<bool()>& stop);
    // The rows written so far.
    int Rows() const { return FRows; }
    // Drops the rows appended ahead of their values.
    void Trim();

private:
    void FindFields(TRowCursor& cursor);
    // The cursor's row into the grid's row stored at that place (no footer rows yet).
    void WriteRow(TRowCursor& cursor, int stored);

    TNextGrid* FGrid;
    const TDTFieldTypes& FDefinitions;
    bool FNumberRows;
    const std::function<void(TRowCursor&)>& FOnRowRead;
    // Per definition, its field and whether it reads numbers; found at the first row.
    struct TSource {
        int Field;
        bool Number;
    };
    std::vector<TSource> FSources;
    std::vector<TAddedCell> FCells; // the row being written, a cell per definition
    char FDigits[16];               // the row number's text
    int FRows = 0;
};
