#include "platform/grid/NextGrid.h"

#include "platform/core/Exception.h"
#include "platform/grid/GridView.h"
#include "platform/ui/QtConvert.h"

#include <QHeaderView>
#include <QString>

#include <algorithm>

T_CLASS_IMPL(TNextGrid)

namespace {
bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool SameName(const std::string& a, const std::string& b)
{
    if (IsAscii(a) && IsAscii(b))
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    return QString::fromStdString(a).toCaseFolded() == QString::fromStdString(b).toCaseFolded();
}

EListError OutOfRange(const char* what, int index)
{
    return EListError(std::string(what) + " index out of bounds (" + std::to_string(index) + ")");
}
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

void TNxColumns::Append(std::unique_ptr<TNxColumn, TFree> column)
{
    TNxColumn& added = *column;
    added.FGrid = &FGrid;
    added.FIndex = Count();
    added.ResizeCells(FGrid.RowCount());
    FItems.push_back(std::move(column));
    FGrid.ColumnAdded(added);
}

void TNxColumns::Clear()
{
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
    return FGrid.ValidCell(FCol, FRow) ? FGrid.ColumnAt(FCol)->CellFloat(FRow) : 0.0;
}

TColor TCell::Color() const
{
    return FGrid.ValidCell(FCol, FRow) ? FGrid.ColumnAt(FCol)->CellColor(FRow) : clWindow;
}

void TCell::SetColor(TColor color)
{
    FGrid.CheckCell(FCol, FRow);
    FGrid.ColumnAt(FCol)->SetCellColor(FRow, color);
    FGrid.CellChanged(FCol, FRow);
}

// ---- grid

struct TNextGrid::Impl {
    TGridView* View = nullptr; // owned by the control (its widget)
    QString GridLines;         // the colour the view's style sheet was given
};

TNextGrid::TNextGrid(TComponent* owner) : TWinControl(owner), FImpl(std::make_unique<Impl>())
{
    ClickOnMouseUp = false;
    FImpl->View = new TGridView(*this);
    SetWidget(FImpl->View);
    ApplyLook();
    ApplyGeometry();
}

TNextGrid::~TNextGrid()
{
    // The view reads the columns while it goes, so it goes first.
    DetachWidget();
    delete Widget();
}

TNxColumn* TNextGrid::ColumnAt(int col) const
{
    return col >= 0 && col < FColumns.Count() ? FColumns.Item(col) : nullptr;
}

bool TNextGrid::ValidCell(int col, int row) const
{
    return col >= 0 && col < FColumns.Count() && row >= 0 && row < FRowCount;
}

void TNextGrid::AddRow(int count)
{
    if (count <= 0)
        return;
    FRowCount += count;
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns.Item(i)->ResizeCells(FRowCount);
    MarkDirty(dStructure);
}

void TNextGrid::ReserveRows(int count)
{
    for (int i = 0; i < FColumns.Count(); ++i)
        FColumns.Item(i)->ReserveCells(std::max(count, FRowCount));
}

void TNextGrid::ClearRows()
{
    FRowCount = 0;
    FSelectedRow = -1;
    for (int i = 0; i < FColumns.Count(); ++i) {
        TNxColumn* column = FColumns.Item(i);
        column->ClearCells();
        column->FCellColors.clear();
    }
    MarkDirty(dStructure);
}

std::string TNextGrid::Cells(int col, int row) const
{
    return ValidCell(col, row) ? ColumnAt(col)->CellText(row) : std::string();
}

std::string TNextGrid::DisplayCells(int col, int row) const
{
    if (!ValidCell(col, row))
        return {};
    const TNxColumn* column = ColumnAt(col);
    return column->IsCheckBox() ? column->CellText(row) : column->DisplayText(row);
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

void TNextGrid::SetCells(int col, int row, std::string_view text)
{
    CheckCell(col, row);
    ColumnAt(col)->SetCellText(row, text);
    CellChanged(col, row);
}

void TNextGrid::SetCellNumber(int col, int row, double value)
{
    CheckCell(col, row);
    ColumnAt(col)->SetCellNumber(row, value);
    CellChanged(col, row);
}

void TNextGrid::SelectRow(int row)
{
    if (row < -1 || row >= FRowCount)
        throw OutOfRange("Row", row);
    int old = FSelectedRow;
    FSelectedRow = row;
    RowChanged(old);
    RowChanged(row);
    if (Updating())
        FDirty |= dGeometry;
    else
        ApplySelection();
}

bool TNextGrid::UserToggleCell(int col, int row)
{
    if (!ValidCell(col, row))
        return false;
    TNxColumn* column = ColumnAt(col);
    auto* box = dynamic_cast<TNxCheckBoxColumn*>(column);
    if (!box || !(column->Options() & coEditing))
        return false;
    bool accept = true;
    if (OnBeforeEdit)
        OnBeforeEdit(this, col, row, accept);
    // The handler may have changed the grid.
    if (!accept || !ValidCell(col, row) || ColumnAt(col) != column)
        return false;
    box->Toggle(row);
    CellChanged(col, row);
    return true;
}

void TNextGrid::ScrollToRow(int row)
{
    if (row < 0 || row >= FImpl->View->Model()->rowCount())
        return;
    int col = 0;
    while (col < FColumns.Count() && !FColumns.Item(col)->Visible())
        ++col;
    FImpl->View->scrollTo(FImpl->View->Model()->index(row, col < FColumns.Count() ? col : 0));
}

// ---- update bracket

void TNextGrid::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FImpl->View->setUpdatesEnabled(false);
}

void TNextGrid::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0) {
        Flush();
        FImpl->View->setUpdatesEnabled(true);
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
    unsigned dirty = FDirty;
    FDirty = dNone;
    TGridView& view = *FImpl->View;
    if (dirty & dLook)
        ApplyLook();
    if (dirty & dStructure) {
        view.Applying = true;
        view.Model()->Reset();
        view.Applying = false;
        ApplyGeometry();
        ApplySelection();
    } else {
        if (dirty & dGeometry) {
            ApplyGeometry();
            ApplySelection();
        }
        if (dirty & dData)
            view.Model()->AllChanged();
    }
}

void TNextGrid::CellChanged(int col, int row)
{
    if (Updating())
        FDirty |= dData;
    else
        FImpl->View->Model()->CellChanged(col, row);
}

void TNextGrid::RowChanged(int row)
{
    if (Updating())
        FDirty |= dData;
    else
        FImpl->View->Model()->RowChanged(row);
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
    MarkDirty(dStructure);
}

void TNextGrid::ColumnChanged(TNxColumn& column, bool geometry)
{
    if (Updating()) {
        FDirty |= geometry ? dGeometry : dData;
        return;
    }
    if (geometry)
        ApplyGeometry();
    else
        FImpl->View->Model()->AllChanged();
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
}

void TNextGrid::UserResizedColumn(int index, int width)
{
    if (TNxColumn* column = ColumnAt(index))
        column->FWidth = width;
}

void TNextGrid::UserSelectedRow(int row)
{
    if (row == FSelectedRow || row >= FRowCount)
        return;
    int old = FSelectedRow;
    FSelectedRow = row;
    RowChanged(old);
    RowChanged(row);
}

void TNextGrid::ApplyGeometry()
{
    TGridView& view = *FImpl->View;
    QHeaderView* header = view.horizontalHeader();
    int shown = std::min(view.Model()->columnCount(), FColumns.Count());
    view.Applying = true;
    for (int i = 0; i < shown; ++i) {
        TNxColumn* column = FColumns.Item(i);
        header->resizeSection(i, column->Width());
        view.setColumnHidden(i, !column->Visible());
    }
    for (int position = 0; position < static_cast<int>(FOrder.size()); ++position) {
        int index = FOrder[static_cast<size_t>(position)];
        if (index < shown && header->visualIndex(index) != position)
            header->moveSection(header->visualIndex(index), position);
    }
    view.Applying = false;
}

void TNextGrid::ApplySelection()
{
    TGridView& view = *FImpl->View;
    QItemSelectionModel* selection = view.selectionModel();
    view.Applying = true;
    if (FSelectedRow >= 0 && FSelectedRow < view.Model()->rowCount() && view.Model()->columnCount() > 0) {
        QModelIndex current = view.currentIndex();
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
    view.setSelectionBehavior((FOptions & goSelectFullRow) ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
    // Style sheets are costly to apply: only when the colour changes.
    QString lines = ToQColor(FGridLinesColor).name();
    if (lines != FImpl->GridLines) {
        FImpl->GridLines = lines;
        view.setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lines));
    }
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
    MarkDirty(dLook | dGeometry);
}

void TNextGrid::SetGridLinesColor(TColor color)
{
    FGridLinesColor = color;
    MarkDirty(dLook);
}

void TNextGrid::SetAppearanceOptions(TAppearanceOptions options)
{
    FAppearanceOptions = options;
    MarkDirty(dData);
}
