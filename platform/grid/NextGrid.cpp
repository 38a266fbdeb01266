/*
 * Keeps a grid's rows and columns and brings its Qt view and footer in line with them. Two row
 * numberings run through the code: a row as shown, which callers and the view use, and its store
 * row, which addresses the columns' cells; StoreRow leads from the first to the second. Public
 * methods change the stored state first, then record in FDirty what the view lacks. Flush works
 * that off at once, or when the outermost update bracket closes. Input from the view enters
 * through the User... methods, which obey the tick and sort rules and leave the view's own part of
 * the change alone.
 */
#include "platform/grid/NextGrid.h"

#include "platform/core/Exception.h"
#include "platform/grid/GridFilterPopup.h"
#include "platform/grid/GridFrame.h"
#include "platform/grid/GridShown.h"
#include "platform/grid/GridView.h"
#include "platform/ui/QtConvert.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QString>

#include <algorithm>

T_CLASS_IMPL(TNextGrid)

namespace {
bool IsAscii(const std::string& text)
{
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool SameName(const std::string& a, const std::string& b)
{
    // Plain ASCII pairs are compared in place, without building two QStrings. As soon as one name
    // holds another character, both go through Unicode case folding.
    if (IsAscii(a) && IsAscii(b))
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    return QString::fromStdString(a).toCaseFolded() == QString::fromStdString(b).toCaseFolded();
}

EListError OutOfRange(const char* what, int index)
{
    // For index 7 and "Column" the message reads "Column index out of bounds (7)".
    return EListError(std::string(what) + " index out of bounds (" + std::to_string(index) + ")");
}

// The texts measured to fit a column to a block of rows: the longest, and
// from the list's first row on the first few too; from a later row on only
// texts that weigh more than any measured before.
constexpr int SampleTexts = 32;
constexpr int LongestTexts = 8;
} // namespace

// ---- columns

TNxColumns::~TNxColumns() = default;

TNxColumn* TNxColumns::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw OutOfRange("Column", index);
    return FItems[static_cast<size_t>(index)].get();
}

TNxColumn* TNxColumns::FindColumn(const std::string& name) const
{
    for (const auto& column : FItems)
        if (SameName(column->Name(), name))
            return column.get();
    return nullptr;
}

// The order matters. The index is the count before the push, so it equals the column's place in
// FItems, and the cells are sized before the grid sees the column. ColumnAdded comes last because
// it may flush at once, which walks FItems.
void TNxColumns::Append(std::unique_ptr<TNxColumn, TFree> column)
{
    TNxColumn& added = *column;
    added.FGrid = &FGrid;
    added.FIndex = Count();
    added.ResizeCells(FGrid.FStoreRows);
    FItems.push_back(std::move(column));
    FGrid.ColumnAdded(added);
}

void TNxColumns::Clear()
{
    // The columns are moved to a local list, so the grid already counts none while ColumnsCleared
    // runs. They are freed on return; outside an update bracket the view has been reset by then.
    auto items = std::move(FItems);
    FItems.clear();
    FGrid.ColumnsCleared();
}

// ---- cells

std::string TCell::AsString() const
{
    return FGrid.Cells(FCol, FRow);
}

double TCell::AsFloat() const
{
    if (!FGrid.ValidCell(FCol, FRow))
        return 0.0;
    // Subtotal rows are dealt with before StoreRow is used, since their store number is negative
    // and addresses no cell.
    if (FGrid.IsSubtotalRow(FRow))
        return FGrid.SubtotalValue(FCol, FRow).value_or(0.0);
    return FGrid.ColumnAt(FCol)->CellFloat(FGrid.StoreRow(FRow));
}

TColor TCell::Color() const
{
    // Subtotal rows and places outside the grid have no colour of their own and read as clWindow.
    return FGrid.ValidCell(FCol, FRow) && !FGrid.IsSubtotalRow(FRow)
               ? FGrid.ColumnAt(FCol)->CellColor(FGrid.StoreRow(FRow))
               : clWindow;
}

void TCell::SetColor(TColor color)
{
    // Raises EListError before anything is written. The colour goes to the store row, while
    // CellChanged takes the row as shown.
    const int store = FGrid.WritableRow(FCol, FRow);
    FGrid.ColumnAt(FCol)->SetCellColor(store, color);
    FGrid.CellChanged(FCol, FRow);
}

// ---- grid

struct TNextGrid::Impl {
    TGridFrame* Frame = nullptr;   // owned by the grid; holds the view and the footer
    TGridView* View = nullptr;     // the control's widget, a child of the frame
    TGridFooter* Footer = nullptr; // a child of the frame
    QString GridLines;             // the colour the views' style sheets were given
    // The QPointer turns null by itself when the popup is destroyed, so SetRowsArriving can test
    // it without being told of the closing.
    QPointer<TGridFilterPopup> Popup; // the column filter open, if any
};

TNextGrid::TNextGrid(TComponent* owner)
    : TWinControl(owner), FShown(std::make_unique<TGridShown>()), FImpl(std::make_unique<Impl>())
{
    ClickOnMouseUp = false;
    FImpl->Frame = new TGridFrame(*this);
    FImpl->View = FImpl->Frame->View();
    FImpl->Footer = FImpl->Frame->Footer();
    SetWidget(FImpl->View);
    WatchWidget(FImpl->Frame);
    ApplyLook();
    ApplyGeometry();
}

TNextGrid::~TNextGrid()
{
    // The views read the columns while they go, so they go first.
    DetachWidget();
    delete FImpl->Frame;
}

QWidget* TNextGrid::OuterWidget() const
{
    return FImpl->Frame;
}

TNxColumn* TNextGrid::ColumnAt(int col) const
{
    // Unlike Item, gives nullptr outside the columns, which callers use as their range check.
    return col >= 0 && col < FColumns.Count() ? FColumns.Item(col) : nullptr;
}

bool TNextGrid::ValidCell(int col, int row) const
{
    return col >= 0 && col < FColumns.Count() && row >= 0 && row < FRowCount;
}

// An empty FRowOrder needs no entries, as it already stands for the stored order. Otherwise the
// new store rows are added at its end: with 5 rows stored, adding 2 appends 5 and 6. A count of 0
// or less does nothing.
void TNextGrid::AddRow(int count)
{
    if (count <= 0)
        return;
    // Until the order is applied again the new rows are shown last.
    if (!FRowOrder.empty())
        for (int row = FStoreRows; row < FStoreRows + count; ++row)
            FRowOrder.push_back(row);
    FRowCount += count;
    FStoreRows += count;
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns.Item(i)->ResizeCells(FStoreRows);
    // With footer rows, appending changes which rows are the last ones. With 10 rows and 2 in the
    // footer, adding 3 sends rows 8 and 9 back to the scrolling part and makes 11 and 12 the
    // footer, so the view needs a reset.
    MarkDirty(FooterRowCount() == 0 ? dAppend : dStructure);
}

void TNextGrid::ReserveRows(int count)
{
    // The lower bound is the rows stored, so a small count trims spare room but drops no row.
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns.Item(i)->ReserveCells(std::max(count, FStoreRows));
}

void TNextGrid::TruncateRows(int count)
{
    count = std::max(count, 0);
    if (count >= FStoreRows)
        return;
    // Works on store rows, wherever they show: cutting the order 3, 0, 2, 1 to 2 leaves 0, 1.
    // Negative entries, the subtotal rows, pass the test and stay.
    if (!FRowOrder.empty())
        FRowOrder.erase(std::remove_if(FRowOrder.begin(), FRowOrder.end(), [count](int row) { return row >= count; }),
                        FRowOrder.end());
    FStoreRows = count;
    // Rows added later under the same store numbers must be measured again, so the mark may not
    // stay above the new end.
    FMeasuredRows = std::min(FMeasuredRows, count);
    FRowCount = FRowOrder.empty() ? count : static_cast<int>(FRowOrder.size());
    if (FSelectedRow >= FRowCount)
        FSelectedRow = -1;
    for (int i = 0; i < FColumns.Count(); ++i) {
        TNxColumn* column = FColumns.Item(i);
        column->ResizeCells(count);
        // Colours are kept by store row apart from the cells, so resizing the cells does not drop
        // them. Left behind, they would colour rows added later at the same numbers.
        std::erase_if(column->FCellColors, [count](const auto& cell) { return cell.first >= count; });
    }
    // Rows the view has not been told of yet go without a reset.
    const bool unseen = FooterRowCount() == 0 && FRowCount >= FImpl->View->Model()->rowCount();
    // The model's row count is what the view was last told. If it knows 100 rows and 150 were cut
    // to 120, growing to 120 is enough; a cut to 80 takes away rows it shows and needs the reset.
    MarkDirty(unseen ? dAppend : dStructure);
}

void TNextGrid::SetRowsArriving(bool arriving)
{
    if (FRowsArriving == arriving)
        return;
    FRowsArriving = arriving;
    FImpl->View->horizontalHeader()->viewport()->update(); // the tick boxes show that they wait
    FImpl->View->viewport()->update();
    // Tested after the flag has changed, so the popup finds the grid in its final state when it is
    // told that the rows are complete.
    if (!arriving && FImpl->Popup)
        FImpl->Popup->RowsComplete();
}

void TNextGrid::ClearRows()
{
    FRowCount = FStoreRows = FMeasuredRows = 0;
    FSelectedRow = -1;
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<int>().swap(FRowOrder);
    FShown->Rows.clear();
    FShown->ShownData = 0;
    for (int i = 0; i < FColumns.Count(); ++i) {
        TNxColumn* column = FColumns.Item(i);
        column->ClearCells();
        column->FCellColors.clear();
        // Widths only grow while rows are added, so without this the next list would keep the
        // widths of the old one.
        column->FTextWidth = column->FTextWeight = 0;
    }
    MarkDirty(dStructure);
}

std::string TNextGrid::Cells(int col, int row) const
{
    if (!ValidCell(col, row))
        return {};
    // Must come before the column is read: a subtotal row's texts are worked out, not stored.
    if (IsSubtotalRow(row))
        return SubtotalText(col, row, false);
    return ColumnAt(col)->CellText(StoreRow(row));
}

std::string TNextGrid::DisplayCells(int col, int row) const
{
    if (!ValidCell(col, row))
        return {};
    if (IsSubtotalRow(row))
        return SubtotalText(col, row, true);
    const TNxColumn* column = ColumnAt(col);
    return column->IsCheckBox() ? column->CellText(StoreRow(row)) : column->DisplayText(StoreRow(row));
}

std::optional<double> TNextGrid::CellValue(int col, int row) const
{
    if (!ValidCell(col, row) || !As<TNxNumberColumn>(ColumnAt(col)))
        return std::nullopt;
    if (IsSubtotalRow(row))
        return SubtotalValue(col, row);
    // The text tells an empty cell from one that holds 0, which the plain double of CellFloat
    // cannot.
    if (ColumnAt(col)->CellText(StoreRow(row)).empty())
        return std::nullopt;
    return ColumnAt(col)->CellFloat(StoreRow(row));
}

std::vector<int> TNextGrid::ShownColumns() const
{
    std::vector<int> shown;
    for (int index : FOrder)
        if (FColumns.Item(index)->Visible())
            shown.push_back(index);
    return shown;
}

void TNextGrid::CheckCell(int col, int row) const
{
    if (col < 0 || col >= FColumns.Count())
        throw OutOfRange("Column", col);
    if (row < 0 || row >= FRowCount)
        throw OutOfRange("Row", row);
}

int TNextGrid::WritableRow(int col, int row) const
{
    // Has to run first, because StoreRow indexes FRowOrder without a range check.
    CheckCell(col, row);
    const int store = StoreRow(row);
    if (store < 0)
        throw EListError("Row " + std::to_string(row) + " is a subtotal row");
    return store;
}

void TNextGrid::SetCells(int col, int row, std::string_view text)
{
    const int store = WritableRow(col, row);
    TNxColumn& column = *ColumnAt(col);
    column.SetCellText(store, text);
    // Only rows already measured need this. A store row at or above FMeasuredRows is still to come
    // in MeasureNewRows, at the next flush.
    if (store < FMeasuredRows && column.FitToText())
        MeasureWritten(column, store);
    CellChanged(col, row);
}

void TNextGrid::SetCellNumber(int col, int row, double value)
{
    const int store = WritableRow(col, row);
    TNxColumn& column = *ColumnAt(col);
    column.SetCellNumber(store, value);
    if (store < FMeasuredRows && column.FitToText())
        MeasureWritten(column, store);
    CellChanged(col, row);
}

void TNextGrid::SetAddedRow(int added, std::span<const TAddedCell> cells)
{
    if (added < 0 || added >= DataRowCount())
        throw OutOfRange("Row", added);
    // The index reported is the last column asked for: 5 cells for 3 columns name column 4.
    // Checked before the first write, so a row that is too long changes nothing.
    if (cells.size() > static_cast<size_t>(FColumns.Count()))
        throw OutOfRange("Column", static_cast<int>(cells.size()) - 1);
    FDirty |= dData; // where the row shows is not looked up; kept should a cell refuse its text
    const bool measured = added < FMeasuredRows;
    for (size_t i = 0; i < cells.size(); ++i) {
        TNxColumn& column = *FColumns.FItems[i];
        const TAddedCell& cell = cells[i];
        if (cell.IsNumber)
            column.SetCellNumber(added, cell.Number);
        else
            column.SetCellText(added, cell.Text);
        if (measured && column.FitToText())
            MeasureWritten(column, added);
    }
    // The dirty bit was set above, before the cells were written, so what remains is to flush
    // unless a bracket is open.
    if (!Updating())
        Flush();
}

void TNextGrid::SelectRow(int row)
{
    if (row < -1 || row >= FRowCount)
        throw OutOfRange("Row", row);
    int old = FSelectedRow;
    FSelectedRow = row;
    RowChanged(old);
    RowChanged(row);
    // Inside a bracket the selection is put off. The geometry bit is used for it because Flush
    // applies the selection again on that path, which it does not do for dData alone.
    if (Updating())
        FDirty |= dGeometry;
    else
        ApplySelection();
    // Selecting the same row again refreshes the view but raises no event.
    if (old != row && OnSelectRow)
        OnSelectRow(this);
}

bool TNextGrid::UserToggleCell(int col, int row)
{
    if (!ValidCell(col, row))
        return false;
    TNxColumn* column = ColumnAt(col);
    auto* box = dynamic_cast<TNxCheckBoxColumn*>(column);
    // Refuses before OnBeforeEdit is asked, so the handler hears only of check boxes that the user
    // may tick in a row with cells of its own.
    if (!box || !(column->Options() & coEditing) || IsSubtotalRow(row) || FRowsArriving)
        return false;
    bool accept = true;
    if (OnBeforeEdit)
        OnBeforeEdit(this, col, row, accept);
    // The handler may have changed the grid.
    if (!accept || !ValidCell(col, row) || ColumnAt(col) != column)
        return false;
    box->Toggle(StoreRow(row));
    CellChanged(col, row);
    if (OnAfterEdit)
        OnAfterEdit(this, col, row);
    return true;
}

void TNextGrid::UserToggleSelectedRow()
{
    const int col = TickColumn();
    if (col >= 0 && FSelectedRow >= 0)
        UserToggleCell(col, FSelectedRow);
}

int TNextGrid::UserCheckColumn(int col, bool checked)
{
    if (!IsTickColumn(col) || FRowsArriving)
        return 0;
    auto* box = static_cast<TNxCheckBoxColumn*>(ColumnAt(col));
    const int rows = FRowCount - FooterRowCount();
    int changed = 0;
    {
        // The destructor closes the bracket even when a handler throws. The scope also ends before
        // OnAfterEdit, so unless an outer bracket is open, that handler finds the view up to date.
        struct TBracket {
            TNextGrid& Grid;
            explicit TBracket(TNextGrid& grid) : Grid(grid) { Grid.BeginUpdate(); }
            ~TBracket() { Grid.EndUpdate(); }
        } bracket(*this);
        for (int row = 0; row < rows; ++row) {
            // Rows already in the wanted state are passed over without asking. With 10 rows, 4 of
            // them ticked, ticking all asks about 6; if one is refused, the result is 5.
            if (IsSubtotalRow(row) || box->CellChecked(StoreRow(row)) == checked)
                continue;
            bool accept = true;
            if (OnBeforeEdit)
                OnBeforeEdit(this, col, row, accept);
            // The handler may have changed the grid.
            if (ColumnAt(col) != box || FRowCount - FooterRowCount() != rows)
                break;
            if (!accept)
                continue;
            box->Toggle(StoreRow(row));
            // Ticks made before a break stay and are counted, so OnAfterEdit is still raised for
            // them.
            ++changed;
        }
        if (changed)
            FDirty |= dData;
    }
    if (changed && OnAfterEdit)
        OnAfterEdit(this, col, -1);
    return changed;
}

TCheckBoxState TNextGrid::ColumnCheckState(int col) const
{
    auto* column = dynamic_cast<TNxCheckBoxColumn*>(ColumnAt(col));
    const int rows = FRowCount - FooterRowCount();
    if (!column || rows == 0)
        return cbUnchecked;
    int ticked = 0, boxes = 0;
    // Equal counts alone do not prove that every row is shown: with 10 data rows, 2 filtered out
    // and 2 subtotal rows added also make 10. Hence the test for filters. The short way avoids a
    // walk over all rows.
    if (rows == DataRowCount() && !Filtered()) {
        // Every data row is shown: the column's count, less the footer rows, which stay the last store rows.
        ticked = column->TickedCount();
        for (int row = rows; row < FStoreRows; ++row)
            ticked -= column->CellChecked(row) ? 1 : 0;
        boxes = rows;
    } else {
        for (int row = 0; row < rows; ++row) {
            const int store = StoreRow(row);
            // A subtotal row has no box and must not count as an unticked one, or a fully ticked
            // column would show as partly ticked.
            if (store < 0)
                continue;
            ++boxes;
            ticked += column->CellChecked(store) ? 1 : 0;
        }
    }
    // Testing for 0 ticks first makes a column without boxes read as unchecked, although 0 also
    // equals boxes. Of 5 boxes, 5 ticked give checked and 3 give grayed.
    return ticked == 0 ? cbUnchecked : ticked == boxes ? cbChecked : cbGrayed;
}

bool TNextGrid::IsTickColumn(int col) const
{
    TNxColumn* column = ColumnAt(col);
    return column && column->IsCheckBox() && column->Visible() && (column->Options() & coEditing);
}

int TNextGrid::TickColumn() const
{
    for (int index : FOrder)
        if (IsTickColumn(index))
            return index;
    return -1;
}

void TNextGrid::UserClickedHeader(int index)
{
    TNxColumn* column = ColumnAt(index);
    if (FRowsArriving)
        return; // neither ticks nor sorts a list still arriving
    // A partly ticked column gets ticked in full; only a fully ticked one is cleared. For sorting,
    // a new column starts ascending, and a click on the sorted one turns its direction.
    if (IsTickColumn(index))
        UserCheckColumn(index, ColumnCheckState(index) != cbChecked);
    else if (column && (column->Options() & coCanSort))
        SortColumn(index, index != FSortColumn || !FSortAscending);
    ApplySortIndicator(); // the header turns it on any click
}

void TNextGrid::UserPressedFilterButton(int col, int x, int y)
{
    if (!ColumnAt(col))
        return;
    auto* popup = new TGridFilterPopup(*this, col, FImpl->View);
    FImpl->Popup = popup;
    popup->move(x, y);
    popup->show();
}

void TNextGrid::ApplySortIndicator()
{
    QHeaderView* header = FImpl->View->horizontalHeader();
    header->setSortIndicatorShown(FSortColumn >= 0);
    header->setSortIndicator(FSortColumn, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TNextGrid::SetFooterRows(int count)
{
    // Kept as asked even when it exceeds the rows there are; FooterRowCount caps it on reading.
    // With 3 asked and 2 rows stored, both are footer rows, and the third counts once it is added.
    FFooterRows = std::max(0, count);
    MarkDirty(dStructure);
}

// Width 80 with texts that need 120 gives 120, and footer texts that need 140 raise it to 140. A
// width set by the user leaves out the 120, but not the 140.
int TNextGrid::ShownWidth(int index) const
{
    const TNxColumn& column = *FColumns.Item(index);
    int width = column.Width();
    if (column.FitToText() && !column.UserWidth())
        width = std::max(width, column.FTextWidth);
    return FooterRowCount() > 0 ? std::max(width, FImpl->Footer->TextWidth(index)) : width;
}

int TNextGrid::MeasureTexts(TNxColumn& column, int first, int last) const
{
    // Starting at row 0 the picking begins afresh, with samples and no weight to beat. From a
    // later row on, a text must outweigh the column's heaviest so far, which keeps the measuring
    // of appended rows cheap.
    TTextPicks picks(first == 0 ? SampleTexts : 0, LongestTexts, first == 0 ? 0 : column.FTextWeight);
    column.PickTexts(first, last, picks);
    column.FTextWeight = std::max(column.FTextWeight, picks.Heaviest());
    QFont font = FImpl->View->font();
    // Measured in bold when the selected row is shown bold, so that selecting a row does not make
    // its text too wide for the column.
    font.setBold(FAppearanceOptions & aoBoldTextSelection); // the selected row's texts
    const QFontMetricsF metrics(font);
    // Stays 0 when no text was picked, which leaves the callers' known width as it is.
    int widest = 0;
    for (const std::string& text : picks.Texts())
        widest = std::max(widest, CellTextWidth(*FImpl->View, metrics, ToQString(text)));
    return widest;
}

// Takes in store rows from FMeasuredRows up to the footer. With 100 measured and 150 data rows,
// only 100 to 149 are looked at. Footer texts count through ShownWidth instead.
bool TNextGrid::MeasureNewRows()
{
    const int rows = DataRowCount();
    bool widened = false;
    for (int i = 0; i < FColumns.Count() && rows > FMeasuredRows; ++i) {
        TNxColumn& column = *FColumns.Item(i);
        if (!column.FitToText())
            continue;
        const int width = MeasureTexts(column, FMeasuredRows, rows);
        if (width > column.FTextWidth) {
            column.FTextWidth = width;
            // The width is remembered for a column with a user's width too, but not reported,
            // since that column does not show it.
            widened = widened || !column.UserWidth();
        }
    }
    // Also lowers the mark when there are fewer data rows than before, for instance after footer
    // rows were set.
    FMeasuredRows = rows;
    return widened;
}

void TNextGrid::MeasureWritten(TNxColumn& column, int store)
{
    if (Updating()) {
        // Winding the mark back costs nothing per write. With 200 rows measured, a write to row 40
        // sets it to 40, and rows 40 on are measured together at the flush.
        FMeasuredRows = std::min(FMeasuredRows, store); // taken in again when the bracket closes
        return;
    }
    const int width = MeasureTexts(column, store, store + 1);
    // Widths are only raised here: replacing the widest text by a short one leaves the column as
    // wide as it was.
    if (width <= column.FTextWidth)
        return;
    column.FTextWidth = width;
    if (!column.UserWidth())
        MarkDirty(dGeometry);
}

void TNextGrid::MeasureAllRows()
{
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns.Item(i)->FTextWidth = FColumns.Item(i)->FTextWeight = 0;
    // With the mark at 0 and the weights cleared, every fitting column is measured as if its rows
    // were new. The result of MeasureNewRows is not needed, because columns may also have become
    // narrower and the geometry is applied in either case.
    FMeasuredRows = 0;
    MeasureNewRows();
    MarkDirty(dGeometry);
}

void TNextGrid::FitColumn(int col)
{
    TNxColumn* column = ColumnAt(col);
    if (!column)
        return;
    TGridView& view = *FImpl->View;
    int width = static_cast<const TGridHeader*>(view.horizontalHeader())->CaptionWidth(col);
    // Check boxes have no text to measure, so the view's size hint serves. The cast to the base
    // class is needed because QTableView declares sizeHintForColumn protected.
    if (column->IsCheckBox())
        width = std::max(width, static_cast<QAbstractItemView&>(view).sizeHintForColumn(col));
    else
        width = std::max(width, MeasureTexts(*column, 0, DataRowCount()));
    // Stored as the user's width, so texts added later no longer widen the column.
    column->SetUserWidth(width);
}

void TNextGrid::ScrollToRow(int row)
{
    if (row < 0 || row >= FImpl->View->Model()->rowCount())
        return; // the footer rows are always in sight
    // A table view does not scroll to an index in a hidden column, so the first visible one is
    // looked up.
    int col = 0;
    while (col < FColumns.Count() && !FColumns.Item(col)->Visible())
        ++col;
    FImpl->View->scrollTo(FImpl->View->Model()->index(row, col < FColumns.Count() ? col : 0));
}

// ---- update bracket

void TNextGrid::BeginUpdate()
{
    ++FUpdateCount;
}

void TNextGrid::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, so the count cannot drop below 0.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        Flush();
        FImpl->View->viewport()->update(); // it showed empty meanwhile
    }
}

void TNextGrid::MarkDirty(unsigned what)
{
    FDirty |= what;
    if (!Updating())
        Flush();
}

void TNextGrid::Flush()
{
    // Taken over and cleared before the work starts, so that a change made by an event handler
    // during the flush leaves its own marks.
    unsigned dirty = FDirty;
    FDirty = dNone;
    // Rows added, however they reach the view: the columns that fit their
    // texts take them in, which may widen them.
    if (MeasureNewRows())
        dirty |= dGeometry;
    TGridView& view = *FImpl->View;
    if (dirty & dLook)
        ApplyLook();
    if (dirty & (dStructure | dAppend)) {
        // A leftover FRowOrder counts as well: after sorting or filtering is turned off,
        // ApplyOrder must still run once to put the rows back.
        const bool ordered = FSortColumn >= 0 || !FRowOrder.empty() || Filtered() || !FShown->GroupName.empty();
        const bool appended = !(dirty & dStructure);
        // The cheap way for plain appending: the model grows and keeps its scrolling and
        // selection. If the rows are ordered, or Grow returns false, the full reset below follows.
        if (appended && !ordered && view.Model()->Grow()) {
            if (dirty & dGeometry)
                ApplyGeometry(); // the new rows' texts widened their columns
            FImpl->Frame->Place();
            if (OnShownRowsChange)
                OnShownRowsChange(this);
            return;
        }
        if (ordered)
            ApplyOrder();
        // Rows that only arrived leave the scrolling where the user took it.
        const int top = view.verticalScrollBar()->value(), left = view.horizontalScrollBar()->value();
        view.Applying = true;
        view.Model()->Reset();
        FImpl->Footer->Model()->Reset();
        view.Applying = false;
        // A model reset drops the view's selection, so it is applied again. The scroll position
        // comes last, when the columns have their widths and the frame its layout.
        ApplyGeometry();
        ApplySelection();
        FImpl->Frame->Place();
        if (appended)
            view.ScrollBack(top, left);
        if (OnShownRowsChange)
            OnShownRowsChange(this);
    } else {
        if (dirty & dGeometry) {
            ApplyGeometry();
            ApplySelection();
        } else if ((dirty & dData) && FooterRowCount() > 0) {
            ApplyGeometry(); // footer texts may widen their columns
        }
        if (dirty & dData) {
            view.Model()->AllChanged();
            FImpl->Footer->Model()->AllChanged();
        }
    }
}

void TNextGrid::CellChanged(int col, int row)
{
    if (Updating()) {
        FDirty |= dData;
        return;
    }
    FImpl->View->Model()->CellChanged(col, row);
    FImpl->Footer->Model()->CellChanged(col, row);
    // A footer cell's text may widen its column, so a change there needs the geometry and not just
    // a repaint.
    if (row >= FRowCount - FooterRowCount())
        ApplyGeometry();
    else if (IsTickColumn(col))
        FImpl->View->horizontalHeader()->viewport()->update(); // its check box; repaints once however many cells change
}

void TNextGrid::RowChanged(int row)
{
    if (Updating()) {
        FDirty |= dData;
        return;
    }
    FImpl->View->Model()->RowChanged(row);
    FImpl->Footer->Model()->RowChanged(row);
}

// ---- columns and the view

void TNextGrid::ColumnAdded(TNxColumn& column)
{
    FOrder.push_back(column.Index());
    MarkDirty(dStructure);
}

void TNextGrid::ColumnsCleared()
{
    FOrder.clear();
    std::vector<int>().swap(FRowOrder);
    // Rows outlive the columns. With the order gone every stored row is shown: with 100 stored and
    // 30 shown, the count goes back to 100. Sort and row-number columns are indices, which mean
    // nothing once the columns are gone.
    FRowCount = FStoreRows;
    FShown->Rows.clear();
    FSortColumn = FRowNumberColumn = -1;
    MarkDirty(dStructure);
}

void TNextGrid::ColumnChanged(TNxColumn& column, bool geometry)
{
    if (Updating()) {
        FDirty |= geometry ? dGeometry : dData;
        return;
    }
    if (geometry) {
        ApplyGeometry();
    } else {
        FImpl->View->Model()->AllChanged();
        FImpl->Footer->Model()->AllChanged();
    }
}

int TNextGrid::ColumnPosition(int index) const
{
    auto it = std::find(FOrder.begin(), FOrder.end(), index);
    return it == FOrder.end() ? -1 : static_cast<int>(it - FOrder.begin());
}

void TNextGrid::MoveColumn(int index, int position)
{
    if (position < 0 || position >= static_cast<int>(FOrder.size()))
        throw OutOfRange("Column position", position);
    // The position counts after the column was taken out: moving column 0 to position 2 in 0, 1,
    // 2, 3 gives 1, 2, 0, 3.
    FOrder.erase(FOrder.begin() + ColumnPosition(index));
    FOrder.insert(FOrder.begin() + position, index);
    MarkDirty(dGeometry);
}

void TNextGrid::UserMovedColumn(int fromPosition, int toPosition)
{
    int size = static_cast<int>(FOrder.size());
    if (fromPosition < 0 || fromPosition >= size || toPosition < 0 || toPosition >= size)
        return;
    int index = FOrder[static_cast<size_t>(fromPosition)];
    FOrder.erase(FOrder.begin() + fromPosition);
    FOrder.insert(FOrder.begin() + toPosition, index);
    // The header has already moved the section itself; only the footer has to follow.
    FImpl->Frame->SyncFooterColumns();
}

void TNextGrid::UserResizedColumn(int index, int width)
{
    TNxColumn* column = ColumnAt(index);
    if (!column)
        return;
    // Keeps the width the user dragged to, even if it cannot be shown. Dragged to 40 with footer
    // texts that need 65, the section goes back to 65, but the column returns to 40 once the
    // footer rows are gone.
    column->FWidth = width;
    column->FUserWidth = true;
    const int shown = ShownWidth(index);
    if (shown != width) { // never narrower than the footer's texts
        FImpl->View->Applying = true;
        FImpl->View->horizontalHeader()->resizeSection(index, shown);
        FImpl->View->Applying = false;
    }
    FImpl->Frame->SyncFooterColumns();
}

void TNextGrid::UserSelectedRow(int row)
{
    // Row -1 passes and clears the selection. The view made this selection itself, so unlike
    // SelectRow nothing is applied to it.
    if (row == FSelectedRow || row >= FRowCount)
        return;
    int old = FSelectedRow;
    FSelectedRow = row;
    RowChanged(old);
    RowChanged(row);
    if (OnSelectRow)
        OnSelectRow(this);
}

void TNextGrid::ApplyGeometry()
{
    TGridView& view = *FImpl->View;
    QHeaderView* header = view.horizontalHeader();
    // The model and the column list can differ in number until the next reset, so only columns
    // known to both are touched.
    int shown = std::min(view.Model()->columnCount(), FColumns.Count());
    view.Applying = true;
    for (int i = 0; i < shown; ++i) {
        header->resizeSection(i, ShownWidth(i));
        view.setColumnHidden(i, !FColumns.Item(i)->Visible());
    }
    // Sections are placed from left to right, so a later move cannot disturb the places already
    // filled. For the order 2, 0, 1 the first step brings column 2 to the front, and the other two
    // then stand right without a move.
    for (int position = 0; position < static_cast<int>(FOrder.size()); ++position) {
        int index = FOrder[static_cast<size_t>(position)];
        if (index < shown && header->visualIndex(index) != position)
            header->moveSection(header->visualIndex(index), position);
    }
    view.Applying = false;
    ApplySortIndicator();
    FImpl->Frame->SyncFooterColumns();
}

void TNextGrid::ApplySelection()
{
    TGridView& view = *FImpl->View;
    QItemSelectionModel* selection = view.selectionModel();
    view.Applying = true;
    // A selected footer row lies beyond the scrolling model's rows, so the view's own selection is
    // cleared for it while FSelectedRow stays.
    if (FSelectedRow >= 0 && FSelectedRow < view.Model()->rowCount() && view.Model()->columnCount() > 0) {
        QModelIndex current = view.currentIndex();
        // Keeps the column the user was in, so a change of row does not throw the current cell
        // back to the first column.
        int col = current.isValid() ? current.column() : 0;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (FOptions & goSelectFullRow)
            flags |= QItemSelectionModel::Rows;
        selection->setCurrentIndex(view.Model()->index(FSelectedRow, col), flags);
    } else {
        selection->clear();
    }
    view.Applying = false;
}

void TNextGrid::ApplyLook()
{
    TGridView& view = *FImpl->View;
    view.horizontalHeader()->setVisible(FOptions & goHeader);
    view.horizontalHeader()->setFixedHeight(FHeaderSize);
    view.verticalHeader()->setDefaultSectionSize(FRowSize);
    FImpl->Footer->verticalHeader()->setDefaultSectionSize(FRowSize);
    view.setSelectionBehavior((FOptions & goSelectFullRow) ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
    // Style sheets are costly to apply: only when the colour changes.
    QString lines = ToQColor(FGridLinesColor).name();
    if (lines != FImpl->GridLines) {
        FImpl->GridLines = lines;
        const QString sheet = QStringLiteral("QTableView { gridline-color: %1; }").arg(lines);
        view.setStyleSheet(sheet);
        FImpl->Footer->setStyleSheet(sheet);
    }
    FImpl->Frame->Place();
}

void TNextGrid::SetHeaderSize(int size)
{
    FHeaderSize = size;
    MarkDirty(dLook);
}

void TNextGrid::SetRowSize(int size)
{
    FRowSize = size;
    MarkDirty(dLook);
}

void TNextGrid::SetOptions(TGridOptions options)
{
    FOptions = options;
    // The geometry bit is there for the selection, which Flush applies again with it:
    // goSelectFullRow decides whether a row or a single cell is selected.
    MarkDirty(dLook | dGeometry);
}

void TNextGrid::SetGridLinesColor(TColor color)
{
    FGridLinesColor = color;
    MarkDirty(dLook);
}

void TNextGrid::SetAppearanceOptions(TAppearanceOptions options)
{
    // The exclusive or leaves the bit set only when bold selection is switched on or off. The new
    // options are stored before measuring, because MeasureTexts reads them for its font.
    const bool bolder = (options ^ FAppearanceOptions) & aoBoldTextSelection;
    FAppearanceOptions = options;
    if (bolder)
        MeasureAllRows(); // the texts are measured as the selected row shows them
    MarkDirty(dData);
}
