/*
 * Turns column definitions into grid columns and fills the grid from a query. FillGrid cancels a
 * started fill, prepares the grid, opens a cursor, streams its rows through a TGridRowWriter and
 * then adds the totals row. The position of a definition in FDefinitions doubles as its column
 * index in the writing, numbering and summing of cells, so definitions and columns must stay in
 * the same order. A layout file can replace the definitions, normally just before BuildColumns
 * recreates the columns from them.
 */
#include "controls/gunNextGridManager.h"

#include "controls/GridFillGuard.h"
#include "controls/GridRowWriter.h"

#include "data/untDataBase.h"
#include "platform/core/IniFile.h"
#include "platform/core/Log.h"
#include "platform/core/Variant.h"
#include "platform/db/StatementLog.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

T_CLASS_IMPL(TNextGridManager)

namespace {

constexpr int MaxLayoutHigh = 200;
constexpr TColor TotalsColor = RGB(200, 200, 255);
// A fill tells its progress after every so many rows.
constexpr int ProgressRows = 4096;
// A fill appends empty rows ahead of their values, at most this many at once.
constexpr int MaxBlockRows = 65536;
const char* const TotalsCaption = "合计";

// Tells the start of a fill and, however it ends, its end.
class TFillReport {
public:
    TFillReport(const std::function<void(int, bool)>& report, TNextGrid* grid) : FReport(report), FGrid(grid)
    {
        if (FReport)
            FReport(0, false);
    }
    // A destructor is noexcept by default, so an exception from the handler would end the program
    // if it got out of here. The count told includes the totals row when there is one.
    ~TFillReport()
    {
        try {
            if (FReport)
                FReport(FGrid->RowCount(), true);
        } catch (...) {
            // The end of a fill that failed already: its own error goes on.
        }
    }
    TFillReport(const TFillReport&) = delete;
    TFillReport& operator=(const TFillReport&) = delete;

private:
    const std::function<void(int, bool)>& FReport;
    TNextGrid* FGrid;
};

// Gives back the room a fill made ahead for its rows, however it ends.
class TRoomGuard {
public:
    explicit TRoomGuard(TNextGrid* grid) : FGrid(grid) {}
    ~TRoomGuard() { FGrid->ReserveRows(FGrid->RowCount()); }
    TRoomGuard(const TRoomGuard&) = delete;
    TRoomGuard& operator=(const TRoomGuard&) = delete;

private:
    TNextGrid* FGrid;
};

TNxColumn* AddColumn(TNextGrid* grid, const TDTFieldType& definition)
{
    TNxColumns& columns = grid->Columns();
    switch (definition.DataType) {
    case dtNumber: {
        auto* column = columns.Add<TNxNumberColumn>();
        column->SetFormatMask("#,##0.00");
        return column;
    }
    case dtCheckBox: {
        auto* column = columns.Add<TNxCheckBoxColumn>();
        column->SetAlignment(taCenter);
        column->SetOptions(coCanClick | coCanInput | coCanSort | coEditing | coPublicUsing);
        return column;
    }
    // Dates land here with the texts, as does any value without a case of its own.
    default:
        return columns.Add<TNxTextColumn>();
    }
}

std::string DirectoryOf(const std::string& path)
{
    // remove_filename keeps the trailing separator, so a file name can be appended directly. An
    // empty path stays empty, which makes the layout file name relative to the current directory.
    return std::filesystem::path(path).remove_filename().string();
}

} // namespace

std::unique_ptr<TDTFieldType> NewFieldType(const std::string& caption, const std::string& name, uint8_t fieldType,
                                           uint8_t dataType, int32_t width, int32_t order, int32_t outputFlag)
{
    return std::make_unique<TDTFieldType>(TDTFieldType{caption, name, fieldType, dataType, width, order, outputFlag});
}

TNextGridManager::TNextGridManager(TDTFieldTypes definitions, const std::string& name)
    : FDefinitions(std::move(definitions)),
      FLayoutFileName(DirectoryOf(Application ? Application->ExeName() : std::string()) + name + ".for")
{
}

TNextGridManager::~TNextGridManager()
{
    CancelFill();
}

void TNextGridManager::SetLayoutFileRule(TLayoutFileRule rule)
{
    // The names are copied now because a layout file accepted later replaces FDefinitions; later
    // files are still measured against the columns of this moment.
    FLayoutRule = std::move(rule);
    FLayoutColumns.clear();
    for (const auto& definition : FDefinitions)
        FLayoutColumns.push_back(definition->Name);
}

bool TNextGridManager::LoadColumnLayout()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(FLayoutFileName, error))
        return false;
    TIniFile ini(FLayoutFileName);
    // high is the last index, not the count: 4 means the five keys 0 to 4. A missing entry reads
    // as 0 and is refused, so a layout has at least two columns.
    int high = ini.ReadInteger("DTFormatInfo", "high", 0);
    if (high < 1 || high > MaxLayoutHigh)
        return false;
    // Every position 0..high must get exactly one entry; any other file is ignored as a whole.
    TDTFieldTypes layout(static_cast<size_t>(high) + 1);
    for (int i = 0; i <= high; ++i) {
        std::string key = std::to_string(i);
        int fieldType = ini.ReadInteger("xcFieldType", key, 0);
        int dataType = ini.ReadInteger("xcFieldDataType", key, 0);
        int order = ini.ReadInteger("intOrder", key, i);
        // With high 2, orders 2, 0, 1 fill all three places, while 0, 0 fails on the second entry.
        // As high + 1 entries go into high + 1 places without a clash, no null pointer is left for
        // the loops that dereference definitions unchecked.
        if (order < 0 || order > high || layout[static_cast<size_t>(order)])
            return false;
        // The ranges are tested on the int, before the cast: 257 would otherwise wrap to 1 and
        // show the column. A field type out of range becomes hidden, a data type out of range
        // becomes text.
        layout[static_cast<size_t>(order)] = NewFieldType(
            ini.ReadString("strFieldTital", key, ""), ini.ReadString("strFieldName", key, ""),
            static_cast<uint8_t>(fieldType >= 0 && fieldType <= 3 ? fieldType : 0),
            static_cast<uint8_t>(dataType >= 0 && dataType <= 3 ? dataType : 1), ini.ReadInteger("intFieldLen", key, 0),
            order, ini.ReadInteger("intOutputFlag", key, 1));
    }
    if (FLayoutRule) {
        const std::string fault = LayoutFileFault(FLayoutColumns, layout, *FLayoutRule);
        if (!fault.empty()) {
            Log(TLogLevel::Warning, "TNextGridManager: the column layout file " + FLayoutFileName +
                                        " is not used for this layout: " + fault);
            return false;
        }
    }
    FDefinitions = std::move(layout);
    return true;
}

void TNextGridManager::BuildColumns(TNextGrid* grid)
{
    // The result is not needed: when no file is accepted, the present definitions build the
    // columns.
    LoadColumnLayout();
    TGridUpdate update(*grid);
    grid->ClearRows();
    grid->Columns().Clear();
    grid->SetHeaderSize(20);
    grid->SetRowSize(20);
    grid->SetOptions(goHeader | goSelectFullRow);
    grid->SetGridLinesColor(clMenuBar);
    // Hidden definitions get a column too; leaving one out would shift the index of every column
    // after it.
    for (const auto& definition : FDefinitions) {
        TNxColumn* column = AddColumn(grid, *definition);
        column->SetName(definition->Name);
        column->Header().SetCaption(definition->Caption);
        column->Header().SetAlignment(taCenter);
        column->SetVisible(definition->FieldType == ftShown);
        column->SetWidth(definition->Width);
    }
}

void TNextGridManager::PrepareFill(TNextGrid* grid, bool showTotals, bool halveTotals, bool numberRows)
{
    FTotalsRequested = showTotals;
    FTotalsAppended = false;
    FHalveTotals = halveTotals;
    grid->SetAppearanceOptions(aoBoldTextSelection | aoHighlightSlideCells);
    // The handler captures this, so the manager must be alive whenever the grid calls it.
    grid->OnBeforeEdit = [this](TObject* sender, int col, int row, bool& accept) {
        GridBeforeEdit(sender, col, row, accept);
    };
    // A grid that has three or more columns keeps them, and its layout file is not read again.
    // This has to precede SetRowNumberColumn, since loading a layout can change the number of
    // definitions.
    if (grid->Columns().Count() < 3)
        BuildColumns(grid);
    grid->ClearRows();
    grid->SetFooterRows(0); // the totals row, when it comes, stays in sight
    // The last definition's column, the same one the writer numbers; without definitions this also
    // comes to -1.
    grid->SetRowNumberColumn(numberRows ? static_cast<int>(FDefinitions.size()) - 1 : -1); // sorts renumber it
    FOpenError.clear();
}

bool TNextGridManager::HasNumbers() const
{
    for (const auto& definition : FDefinitions)
        if (definition->DataType == dtNumber)
            return true;
    return false;
}

void TNextGridManager::FillGrid(TNextGrid* grid, const std::string& sql, const TParamValues& params,
                                bool showTotals, bool halveTotals, bool numberRows)
{
    CancelFill();
    std::unique_ptr<TRowCursor> cursor; // closed after the guard has closed the bracket
    {
        // Destruction runs in reverse: the spare room is given back, the end is reported, then the
        // guard closes. When the query does not open, the early return still reports the end, with
        // the rows already cleared.
        TFillGuard guard(grid);
        TFillReport report(OnFillProgress, grid);
        PrepareFill(grid, showTotals, halveTotals, numberRows);
        if (!OpenCursor(sql, params, cursor))
            return;
        TRoomGuard room(grid);
        StreamRows(grid, *cursor, numberRows);
        // StreamRows has destroyed its writer by now, so the rows appended ahead are gone and the
        // totals row lands directly below the data.
        if (showTotals && HasNumbers() && grid->RowCount() > 0)
            AppendTotals(grid);
    }
    cursor.reset();
    if (grid->RowCount() > 0)
        grid->SelectRow(0);
}

bool TNextGridManager::OpenCursor(const std::string& sql, const TParamValues& params,
                                  std::unique_ptr<TRowCursor>& cursor)
{
    if (!FConnection)
        return OpenDefSql(sql, params, cursor, FOpenError);
    // Only the opening is caught here; an error while rows are read leaves through StreamRows to
    // FillGrid's caller.
    try {
        cursor = std::make_unique<TRowCursor>(FConnection, sql, params, FFillRead);
        return true;
    } catch (const std::exception& error) {
        LogStatementError("TNextGridManager", sql, params, std::current_exception());
        FOpenError = error.what();
        return false;
    }
}

void TNextGridManager::StreamRows(TNextGrid* grid, TRowCursor& cursor, bool numberRows)
{
    TGridRowWriter writer(grid, FDefinitions, numberRows, OnRowRead);
    // The empty stop means Read gives false only after a full 4096 rows. A result of 10000 rows
    // reports 4096 and 8192 here, and TFillReport tells the end.
    while (!writer.Read(cursor, ProgressRows, MaxBlockRows, {}))
        if (OnFillProgress)
            OnFillProgress(writer.Rows(), false);
}

void TNextGridManager::AppendTotals(TNextGrid* grid)
{
    grid->SetFooterRows(1);
    grid->AddRow(1);
    const int totals = grid->RowCount() - 1;
    bool captionPlaced = false;
    for (int i = 0; i < static_cast<int>(FDefinitions.size()); ++i) {
        const TDTFieldType& definition = *FDefinitions[static_cast<size_t>(i)];
        // Only dtText counts, so a date column never takes the caption; with no visible text
        // column the row has none.
        if (!captionPlaced && definition.DataType == dtText && definition.FieldType == ftShown) {
            grid->SetCells(i, totals, TotalsCaption);
            captionPlaced = true;
        }
        grid->Cell(i, totals).SetColor(TotalsColor);
    }
    // Must be set before the call below, as UpdateTotals returns at once without it.
    FTotalsAppended = true;
    UpdateTotals(grid);
}

void TNextGridManager::UpdateTotals(TNextGrid* grid)
{
    if (!FTotalsAppended || grid->RowCount() == 0)
        return;
    const int totals = grid->RowCount() - 1;
    // The column count bounds the loop as well, because LoadColumnLayout can be called alone and
    // leave more definitions than the grid has columns.
    for (int i = 0; i < static_cast<int>(FDefinitions.size()) && i < grid->Columns().Count(); ++i) {
        if (FDefinitions[static_cast<size_t>(i)]->DataType != dtNumber)
            continue;
        double sum = 0;
        for (int row = 0; row < totals; ++row)
            if (!grid->IsSubtotalRow(row))
                sum += grid->Cell(i, row).AsFloat();
        // Halving fits rows that include their own sums: 10, 20 and a row of 30 add up to 60, and
        // 30 is written.
        if (FHalveTotals)
            sum /= 2;
        grid->SetCells(i, totals, FloatToStrG(sum, 15));
    }
}

std::string TNextGridManager::GetCellText(TNextGrid* grid, int row, const std::string& name) const
{
    TNxColumn* column = grid->Columns().FindColumn(name);
    return column ? grid->Cell(column->Index(), row).AsString() : std::string();
}

void TNextGridManager::GridBeforeEdit(TObject* sender, int ACol, int ARow, bool& Accept)
{
    auto* grid = As<TNextGrid>(sender);
    // The last row is where AppendTotals puts the totals. Accept is only ever lowered, so for
    // other rows the value passed in stands.
    if (FTotalsRequested && grid && ARow == grid->RowCount() - 1)
        Accept = false;
}
