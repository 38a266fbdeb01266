#pragma once
// The grid manager: builds the columns of a grid from column definitions (or
// from the grid's column layout file beside the host executable), fills the
// rows from a query (on the "Def" connection unless it is given another) with
// row numbers and a totals row, and reads cells back by column name.

#include "controls/LayoutFileRule.h"

#include "platform/core/Object.h"
#include "platform/db/DataSet.h"
#include "platform/db/RowCursor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TADOConnection;
class TGridRowWriter;
class TNextGrid;
class TTimer;

// FieldType values: ftShown shows the column, any other value hides it.
enum : uint8_t { ftHidden = 0, ftShown = 1, ftHiddenKey = 2 };
// DataType values; a date is shown as text.
enum : uint8_t { dtNumber = 0, dtText = 1, dtCheckBox = 2, dtDate = 3 };

// One column definition.
struct TDTFieldType {
    std::string Caption;    // header caption; may be empty
    std::string Name;       // record-set field and grid column name
    uint8_t FieldType = 0;  // ftShown, or hidden
    uint8_t DataType = 0;   // dtNumber, dtText, dtCheckBox or dtDate
    int32_t Width = 0;      // pixels
    int32_t Order = 0;      // list position, read from the layout file only
    int32_t OutputFlag = 1; // carried, never interpreted
};
using TDTFieldTypes = std::vector<std::unique_ptr<TDTFieldType>>;

// A definition filled from the arguments as given.
std::unique_ptr<TDTFieldType> NewFieldType(const std::string& caption, const std::string& name, uint8_t fieldType,
                                           uint8_t dataType, int32_t width, int32_t order, int32_t outputFlag);

class TNextGridManager : public TObject {
    T_CLASS(TNextGridManager, TObject)
public:
    // Takes the definitions over; name is the layout file's name without ".for".
    TNextGridManager(TDTFieldTypes definitions, const std::string& name);
    // Stops a fill still reading (CancelFill).
    ~TNextGridManager() override;

    const TDTFieldTypes& Definitions() const { return FDefinitions; }
    const std::string& LayoutFileName() const { return FLayoutFileName; }
    // The ShowTotals switch of the latest fill.
    bool TotalsRequested() const { return FTotalsRequested; }

    // From now on a layout file is used only when it keeps to the rule for the
    // columns defined now.
    void SetLayoutFileRule(TLayoutFileRule rule);
    // Replaces the definitions with those of the layout file when the file is
    // there and valid; false (definitions unchanged) otherwise.
    bool LoadColumnLayout();
    // Loads the layout file, then recreates every column of the grid.
    void BuildColumns(TNextGrid* grid);
    // The connection the fills read on; none (the default): "Def".
    void SetConnection(TADOConnection* connection) { FConnection = connection; }
    // How the fills on that connection read their rows from now on (see TRowRead); the default: Streamed.
    void SetFillRead(TRowRead read) { FFillRead = read; }
    // Fills the rows from the query, streaming them from the database into the
    // grid's cells; a query that does not open leaves no rows and sets
    // OpenError; other errors (also a query that fails half way) propagate
    // with the rows written so far.
    void FillGrid(TNextGrid* grid, const std::string& sql, const TParamValues& params, bool showTotals,
                  bool halveTotals, bool numberRows);
    // The same fill read in slices: the first screen of rows is in the grid
    // when it returns, the rest arrives in slices whenever the event loop is
    // idle, the grid's RowsArriving meanwhile. OnRowsAppended after the first
    // screen and after each slice; at the end the totals row, row 0 selected
    // and OnFillEnd, once, also when the query does not open (OpenError) or
    // a read fails half way (its error; the rows read stay, no totals row).
    // A fill still reading is cancelled first. The handlers must not free
    // the manager.
    void StartFill(TNextGrid* grid, const std::string& sql, const TParamValues& params, bool showTotals,
                   bool halveTotals, bool numberRows);
    // A fill started is still reading rows.
    bool Filling() const { return FFillGrid != nullptr; }
    // Stops the fill still reading: its cursor is closed (a server stops the
    // statement), the rows read stay without totals, OnFillEnd is not told.
    void CancelFill();
    // The latest started fill ended because another statement on its
    // connection stopped its rows (its error says so): they are fine, only
    // not all read.
    bool FillStopped() const { return FFillStopped; }
    // Told after each block of rows a started fill appended, with the rows read so far.
    std::function<void(int rows)> OnRowsAppended;
    // Told when a started fill has read its last row or failed: empty, or the error.
    std::function<void(const std::string& error)> OnFillEnd;
    // The database's error when the latest fill's query did not open; empty otherwise.
    const std::string& OpenError() const { return FOpenError; }
    // Told while a fill reads rows: (0, false) when it starts, the rows read
    // so far every few thousand rows, and (rows, true) when it ends, however
    // it ends. The rows appear in the grid at the end of the fill.
    std::function<void(int rows, bool done)> OnFillProgress;
    // Told every row a fill reads, on the cursor's row, once its cells are set.
    std::function<void(TRowCursor& row)> OnRowRead;
    // The text of the cell in the first column of that name (letter case
    // ignored); empty for a row outside the grid or a name of no column.
    std::string GetCellText(TNextGrid* grid, int row, const std::string& name) const;
    // Writes the sums of the rows shown above the totals row of the latest
    // fill into it, halved when the fill halved them; subtotal rows do not
    // count. Nothing when that fill appended no totals row.
    void UpdateTotals(TNextGrid* grid);
    // The grid's OnBeforeEdit while this manager's fill is shown: refuses the last row when totals were requested.
    void GridBeforeEdit(TObject* sender, int ACol, int ARow, bool& Accept);

private:
    // The fill's cursor on the connection; false with OpenError set when it does not open.
    bool OpenCursor(const std::string& sql, const TParamValues& params, std::unique_ptr<TRowCursor>& cursor);
    // What every fill sets before it reads: the switches, the grid's look, the rows gone.
    void PrepareFill(TNextGrid* grid, bool showTotals, bool halveTotals, bool numberRows);
    // Appends a row per cursor row; the definitions' fields are looked up at the first row.
    void StreamRows(TNextGrid* grid, TRowCursor& cursor, bool numberRows);
    void AppendTotals(TNextGrid* grid);
    bool HasNumbers() const;
    // A started fill: one slice of rows, and its end.
    void ReadSlice();
    void EndFill(const std::string& error);

    TADOConnection* FConnection = nullptr;
    TRowRead FFillRead = TRowRead::Streamed;
    TDTFieldTypes FDefinitions;
    std::string FLayoutFileName;
    std::optional<TLayoutFileRule> FLayoutRule;
    std::vector<std::string> FLayoutColumns; // the names the rule was given with
    bool FTotalsRequested = false;
    bool FTotalsAppended = false; // by the latest fill
    bool FHalveTotals = false;
    std::string FOpenError;
    // The started fill still reading: its grid, cursor and writer, the timer of its slices.
    TNextGrid* FFillGrid = nullptr;
    std::unique_ptr<TRowCursor> FFillCursor;
    std::unique_ptr<TGridRowWriter> FFillWriter;
    std::unique_ptr<TTimer, TFree> FSliceTimer;
    double FFlushMs = 0; // how long the latest slice's rows took to reach the view
    double FSliceMs = 0; // how long the latest slice read
    bool FFillStopped = false;
};
