#pragma once
// A grid of rows and typed columns, shown through a Qt model and table view.
// The cells live in the columns (no object per cell): repeated texts once per
// column with a small code per cell, numbers as doubles, check boxes as bits.
// Rows are numbered as they were appended; the view asks for what it paints. Changes inside a BeginUpdate/EndUpdate bracket reach the view once,
// at the outermost EndUpdate.

#include "platform/grid/GridFilter.h"
#include "platform/grid/GridTypes.h"
#include "platform/grid/NxColumn.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TNextGrid;
struct TGridShown;

// The columns of a grid, in the order they were appended; the grid owns them.
class PLATFORM_API TNxColumns {
public:
    explicit TNxColumns(TNextGrid& grid) : FGrid(grid) {}
    ~TNxColumns();

    int Count() const { return static_cast<int>(FItems.size()); }
    TNxColumn* Item(int index) const; // EListError when out of range
    TNxColumn* operator[](int index) const { return Item(index); }
    // The first column whose Name equals name without regard to letter case; nullptr when none.
    TNxColumn* FindColumn(const std::string& name) const;
    // Appends a new column of class T, sized to the grid's rows.
    template <class T>
    T* Add()
    {
        std::unique_ptr<TNxColumn, TFree> column(Create<T>(nullptr));
        T* added = static_cast<T*>(column.get());
        Append(std::move(column));
        return added;
    }
    // Removes and frees every column.
    void Clear();

private:
    friend class TNextGrid;
    void Append(std::unique_ptr<TNxColumn, TFree> column);
    TNextGrid& FGrid;
    std::vector<std::unique_ptr<TNxColumn, TFree>> FItems;
};

// One cell of a grid. Outside the grid's rows and columns it reads as empty
// text and 0, and setting its colour raises EListError.
class PLATFORM_API TCell {
public:
    TCell(TNextGrid& grid, int col, int row) : FGrid(grid), FCol(col), FRow(row) {}
    std::string AsString() const;
    double AsFloat() const;
    TColor Color() const;
    void SetColor(TColor color);

private:
    TNextGrid& FGrid;
    int FCol, FRow;
};

// A value of a row a fill writes (TNextGrid::SetAddedRow): the number, or
// else the text.
struct TAddedCell {
    std::string_view Text;
    double Number = 0;
    bool IsNumber = false;
};

class PLATFORM_API TNextGrid : public TWinControl {
    T_CLASS(TNextGrid, TWinControl)
public:
    explicit TNextGrid(TComponent* owner);
    ~TNextGrid() override;

    TNxColumns& Columns() { return FColumns; }
    const TNxColumns& Columns() const { return FColumns; }

    int RowCount() const { return FRowCount; }
    // Appends count empty rows in one step.
    void AddRow(int count = 1);
    // Room for count rows, for appending rows one at a time; at RowCount() or
    // below it gives back the room no row uses.
    void ReserveRows(int count);
    // Drops the rows stored from count on, in the order added (rows appended
    // ahead of their values and not needed); nothing when count is not below
    // the rows stored.
    void TruncateRows(int count);
    void ClearRows();
    // Rows are still arriving (a list read in slices): the user can scroll
    // what has arrived, but ticking, the header's tick box and sorting wait;
    // an open column filter says so and counts again when the rows are all
    // there. Rows appended meanwhile keep the view's scroll position.
    bool RowsArriving() const { return FRowsArriving; }
    void SetRowsArriving(bool arriving);

    TCell Cell(int col, int row) { return TCell(*this, col, row); }
    // Empty text outside the rows and columns.
    std::string Cells(int col, int row) const;
    // The text the cell shows on screen (numbers in their column's mask, check boxes
    // as "True"/"False"); empty outside the rows and columns.
    std::string DisplayCells(int col, int row) const;
    // The value of a number column's cell; nothing for an empty cell, other
    // columns and outside the rows and columns.
    std::optional<double> CellValue(int col, int row) const;
    // The indices of the visible columns, in their on-screen order.
    std::vector<int> ShownColumns() const;
    // Raises EListError outside the rows and columns, EConvertError when the column cannot take the text.
    void SetCells(int col, int row, std::string_view text);
    // A number column keeps the value as it is; other columns take its text
    // in general format. EListError outside the rows and columns.
    void SetCellNumber(int col, int row, double value);
    // Writes the row at that place among the rows as they were added
    // (AddedRow), wherever it shows, a cell a column from the first on: a fill
    // writes the rows it appended without looking up their place. Each cell
    // is written as SetCellNumber or SetCells writes it. EListError for more
    // cells than columns and outside the rows above the footer rows.
    void SetAddedRow(int added, std::span<const TAddedCell> cells);
    bool ValidCell(int col, int row) const;

    // -1 when no row is selected.
    int SelectedRow() const { return FSelectedRow; }
    // Selects a row (-1: none); EListError outside the rows.
    void SelectRow(int row);
    // The selected row changed, by the user or by SelectRow.
    TNotifyEvent OnSelectRow;

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    int HeaderSize() const { return FHeaderSize; }
    void SetHeaderSize(int size);
    int RowSize() const { return FRowSize; }
    void SetRowSize(int size);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions options);
    TColor GridLinesColor() const { return FGridLinesColor; }
    void SetGridLinesColor(TColor color);
    TAppearanceOptions AppearanceOptions() const { return FAppearanceOptions; }
    void SetAppearanceOptions(TAppearanceOptions options);

    // The last count rows stay in sight below the scrolling rows, in bold, and
    // their columns are never narrower on screen than those rows' texts. They
    // remain the grid's last rows for whoever reads the cells.
    int FooterRows() const { return FFooterRows; }
    void SetFooterRows(int count);

    TBeforeEditEvent OnBeforeEdit;
    TAfterEditEvent OnAfterEdit;

    // The one way a user ticks or unticks a check box: asks OnBeforeEdit first,
    // raises OnAfterEdit after. True when the cell changed.
    bool UserToggleCell(int col, int row);
    // A tick column's header box: ticks or clears every row above the footer
    // rows that OnBeforeEdit accepts; OnAfterEdit once (row -1). The number of
    // cells changed.
    int UserCheckColumn(int col, bool checked);
    // Whether the rows above the footer rows are all, some or none ticked.
    TCheckBoxState ColumnCheckState(int col) const;
    // A visible check-box column the user may tick.
    bool IsTickColumn(int col) const;
    // The leftmost tick column on screen; -1 when there is none.
    int TickColumn() const;
    // What a click on a column's header does: a tick column's box ticks or
    // clears the rows, another column with coCanSort sorts.
    void ClickHeader(int col) { UserClickedHeader(col); }
    // Scrolls the view so that the row is shown.
    void ScrollToRow(int row);
    // What a double click on the edge of a column's header does: the column
    // takes the width its caption and the texts of all its rows need, as the
    // user's width (TNxColumn::UserWidth). Nothing outside the columns.
    void FitColumn(int col);

    // Sorting puts the rows above the footer rows in the order of a column's
    // cells (see TNxColumn::SortKeys), equal cells in the order the rows were
    // added; col -1 restores that order. Only the order changes, no cell moves,
    // and Cells, SetCells and the other row numbers follow the order shown. A
    // sorted grid stays sorted: rows added are put in order when the update
    // bracket closes. A header click on a column with coCanSort sorts by it,
    // ascending, then descending at the next click.
    void SortColumn(int col, bool ascending);
    // The place among the rows as they were added of the row shown at row
    // (the same row unless sorted or filtered); negative for a subtotal row
    // and outside the rows.
    int AddedRow(int row) const { return row < 0 || row >= FRowCount ? -1 : StoreRow(row); }
    // -1 when the rows are in the order they were added.
    int SortedColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }
    // A text column that numbers the rows above the footer rows 1, 2, 3, ...
    // as shown: it sorts by those numbers, and each sort numbers the rows
    // again. -1: none; forgotten when the columns are cleared.
    int RowNumberColumn() const { return FRowNumberColumn; }
    void SetRowNumberColumn(int col);

    // What is shown (GridFilter.h). A row above the footer rows is shown when
    // it meets the search text and every column filter; the footer rows always
    // are. RowCount, Cells and all row numbers address the rows as shown; rows
    // left out keep their cells. Filters and subtotals name their columns, so
    // they outlive a rebuild of the columns; they apply when the update
    // bracket closes, also to rows added meanwhile.
    // The search keeps the rows where the cell of some visible text column
    // other than the row-number column, folded (TextFold.h), contains the text
    // folded; an empty text keeps every row.
    void SetSearchText(const std::string& text);
    const std::string& SearchText() const;
    // An inactive filter clears the column's. EListError outside the columns.
    void SetColumnFilter(int col, const TColumnFilter& filter);
    // The column's filter; inactive when it has none.
    TColumnFilter ColumnFilter(int col) const;
    // Clears the search text and every column filter.
    void ClearFilters();
    // The search text or some column filter is set.
    bool Filtered() const;
    // The columns that have an active filter, in the order of appending.
    std::vector<int> FilteredColumns() const;
    // All rows above the footer rows, shown or not.
    int DataRowCount() const { return FStoreRows - FooterRowCount(); }
    // The rows shown above the footer rows, subtotal rows not counted.
    int ShownDataRowCount() const;
    // The distinct texts of a column, in text order, with the number of rows
    // that hold them among the rows the search and the other columns' filters
    // keep; empty for a check-box column and outside the columns.
    std::vector<TColumnValue> ColumnValues(int col) const;
    // The rows above the footer rows ticked in a check-box column and not shown.
    int HiddenCheckedRows(int col) const;
    // Subtotal rows (GridFilter.h) read as their caption and their sums, are
    // never ticked and show in bold; writing a cell of one raises EListError.
    void SetSubtotals(const TSubtotals& subtotals);
    TSubtotals Subtotals() const;
    bool IsSubtotalRow(int row) const;
    // Raised when the rows shown were worked out again: after a filter, a
    // sort, subtotals or rows added took effect.
    TNotifyEvent OnShownRowsChange;
    // Columns other than check boxes show a filter button in their header;
    // pressing it opens the column's filter (its values with their counts,
    // for number columns a range).
    bool FilterButtons() const { return FFilterButtons; }
    void SetFilterButtons(bool shown);

protected:
    // The frame that holds the view and its footer.
    QWidget* OuterWidget() const override;

private:
    friend class TNxColumn;
    friend class TNxColumns;
    friend class TCell;
    friend class TGridModel;
    friend class TGridDelegate;
    friend class TGridView;
    friend class TGridFrame;
    friend class TGridHeader;
    friend class TGridFilterPopup;

    // From the columns.
    void ColumnAdded(TNxColumn& column);
    void ColumnsCleared();
    void ColumnChanged(TNxColumn& column, bool geometry);
    int ColumnPosition(int index) const;
    void MoveColumn(int index, int position);
    // From the view: the user moved or resized a column, or selected a row.
    void UserMovedColumn(int fromPosition, int toPosition);
    void UserResizedColumn(int index, int width);
    void UserSelectedRow(int row);
    void UserClickedHeader(int index);
    void UserToggleSelectedRow();
    // The footer rows there are, at most the row count.
    int FooterRowCount() const { return std::min(FFooterRows, FStoreRows); }
    // A column's width on screen: its Width, or what its footer texts need,
    // or for a column that fits its texts without a width of the user's, what they need.
    int ShownWidth(int index) const;
    // The columns that fit their texts take in the data rows added since the
    // last time (true when one is shown wider), each text written since into a
    // row taken in, or (again) every row.
    bool MeasureNewRows();
    void MeasureWritten(TNxColumn& column, int store);
    void MeasureAllRows();
    // What the texts of the rows first to last of the cell store need on
    // screen; the column keeps the weight of the heaviest (TTextPicks).
    int MeasureTexts(TNxColumn& column, int first, int last) const;
    // The place in the columns' cell stores of a row as shown; negative for a subtotal row.
    int StoreRow(int row) const { return FRowOrder.empty() ? row : FRowOrder[static_cast<size_t>(row)]; }
    // The cell store row of a row shown that is not a subtotal row; EListError otherwise.
    int WritableRow(int col, int row) const;
    // The store rows above the footer rows that the filters keep, in the order added.
    std::vector<int> KeptRows(int skipColumn) const;
    // Puts subtotal rows after each group of rows (negative entries).
    void GroupRows(std::vector<int>& rows);
    // Text and value of a subtotal row's cell.
    std::string SubtotalText(int col, int row, bool display) const;
    std::optional<double> SubtotalValue(int col, int row) const;
    void UserPressedFilterButton(int col, int x, int y);
    // Puts the rows in the order of the sort, numbers them, keeps the selected row selected.
    void ApplyOrder();
    void NumberRows();
    void ApplySortIndicator();

    TNxColumn* ColumnAt(int col) const;
    // EListError outside the rows and columns.
    void CheckCell(int col, int row) const;
    void CellChanged(int col, int row);
    void RowChanged(int row);
    // What the view must catch up with at the outermost EndUpdate.
    // dAppend: rows were only added after those the view shows.
    enum TDirty : unsigned { dNone = 0, dData = 1, dGeometry = 2, dStructure = 4, dLook = 8, dAppend = 16 };
    void MarkDirty(unsigned what);
    void Flush();
    void ApplyGeometry();
    void ApplyLook();
    void ApplySelection();

    TNxColumns FColumns{*this};
    std::vector<int> FOrder; // column indices in on-screen order
    int FRowCount = 0;
    int FSelectedRow = -1;
    int FFooterRows = 0;
    int FStoreRows = 0;         // rows in the columns' cell stores
    int FMeasuredRows = 0;      // the store rows the fitting columns took in
    std::vector<int> FRowOrder; // the store row of each row shown; empty: every row, in the order added
    int FSortColumn = -1;
    bool FSortAscending = true;
    int FRowNumberColumn = -1;
    int FUpdateCount = 0;
    unsigned FDirty = dNone;
    int FHeaderSize = 20;
    int FRowSize = 20;
    TGridOptions FOptions = goHeader;
    TColor FGridLinesColor = clBtnFace;
    TAppearanceOptions FAppearanceOptions = 0;
    bool FFilterButtons = false;
    bool FRowsArriving = false;
    std::unique_ptr<TGridShown> FShown;

    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// Holds a grid's update bracket for a scope: the view catches up once, at its end.
class TGridUpdate {
public:
    explicit TGridUpdate(TNextGrid& grid) : FGrid(grid) { FGrid.BeginUpdate(); }
    ~TGridUpdate() { FGrid.EndUpdate(); }
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    TNextGrid& FGrid;
};
