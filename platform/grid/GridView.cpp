/*
 * Draws a TNextGrid through Qt and hands the user's actions back to it. TGridModel answers the
 * views' questions by reading the grid at that moment; its own state is the row and column counts
 * last announced to Qt, so the grid's changes reach the screen through Reset, Grow and the Changed
 * methods. One model serves the scrolling body and another the footer, each turning its own row
 * numbers into grid rows with GridRow. The delegate paints cells and turns clicks on check boxes
 * into setData, and the header paints tick boxes and filter buttons. User actions are passed to
 * the grid inside RunGuarded, and the body's move, resize and selection signals are dropped while
 * Applying is set.
 */
#include "platform/grid/GridView.h"
#include "platform/ui/EventGuard.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

// Used both for the model's cells and for the caption painted over them, so that the two join
// without a visible edge.
QColor SubtotalBackground()
{
    return QColor(236, 240, 248);
}

// With a focus margin of 2, the margins come to 2 * (2 + 1) + 1 = 7; a text advancing 40.2 pixels
// then needs 41 + 1 + 7 = 49.
int CellTextWidth(const QWidget& view, const QFontMetricsF& metrics, const QString& text)
{
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1;
    // Rounded up from the exact advance: a text one pixel short of its width is elided.
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1 + margins;
}

namespace {
Qt::Alignment ToQt(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The counts start at 0, so a view on this model stays empty until the first Reset, whatever the
// grid holds.
TGridModel::TGridModel(TNextGrid& grid, TGridPart part, QObject* parent)
    : QAbstractTableModel(parent), FGrid(grid), FPart(part)
{
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children. The count is the one last
    // announced, not the grid's present one: Qt must hear of new rows before rowCount reports
    // them.
    return parent.isValid() ? 0 : FRows;
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

TNxColumn* TGridModel::Column(int col) const
{
    return FGrid.ColumnAt(col);
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    TNxColumn* column = Column(index.column());
    const int row = GridRow(index.row());
    // The model row is tested before its translation counts: row -1 of a footer starting at grid
    // row 8 would become grid row 7, a row of the body. The upper test covers a grid that has
    // become shorter than the counts the view still holds.
    if (!column || index.row() < 0 || row >= FGrid.RowCount())
        return {};
    // A negative store row marks a subtotal row, which has no record in the column store and so
    // must not reach the column's cell methods below.
    const int store = FGrid.StoreRow(row);
    if (store < 0)
        return SubtotalData(index.column(), row, role);
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(column->DisplayText(store));
    case Qt::ToolTipRole: // the whole text of a cut cell
        return column->IsCheckBox() ? QVariant() : QVariant(ToQString(column->DisplayText(store)));
    case Qt::CheckStateRole:
        if (column->IsCheckBox())
            return column->CellChecked(store) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return static_cast<int>(ToQt(column->Alignment()));
    case Qt::BackgroundRole: {
        TColor color = column->CellColor(store);
        // The plain window colour is reported as no background at all, which leaves the cell to
        // the view's own colours.
        if (color == clWindow)
            return {};
        return QBrush(ToQColor(color));
    }
    case Qt::FontRole:
        // Footer cells are bold at all times, body cells only in the selected row and with the
        // option on. The comparison is between grid rows, so it must use the translated row.
        if (FPart == TGridPart::Footer ||
            (row == FGrid.SelectedRow() && (FGrid.AppearanceOptions() & aoBoldTextSelection))) {
            QFont font = FGrid.Widget() ? FGrid.Widget()->font() : QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

// Called from data once the column is known to exist, which is why Column(col) is used here
// without a test for null.
QVariant TGridModel::SubtotalData(int col, int row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(FGrid.SubtotalText(col, row, true));
    case Qt::TextAlignmentRole:
        return static_cast<int>(ToQt(Column(col)->Alignment()));
    case Qt::BackgroundRole:
        return QBrush(SubtotalBackground());
    case Qt::FontRole: {
        QFont font = FGrid.Widget() ? FGrid.Widget()->font() : QApplication::font();
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers count from 1 within this part, not within the whole grid.
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    TNxColumn* column = Column(section);
    if (!column)
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(column->Header().Caption());
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(ToQt(column->Header().Alignment()));
    return {};
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    // A subtotal row is enabled but can be neither selected nor ticked.
    if (FGrid.IsSubtotalRow(GridRow(index.row())))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    TNxColumn* column = Column(index.column());
    // The delegate's editorEvent asks for this flag before it toggles, so a column without
    // coEditing, or a list still arriving, does not react to clicks on its boxes.
    if (column && column->IsCheckBox() && (column->Options() & coEditing) && !FGrid.RowsArriving())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TNxColumn* column = Column(index.column());
    const int row = GridRow(index.row());
    if (role != Qt::CheckStateRole || !column || !column->IsCheckBox() || !FGrid.ValidCell(index.column(), row) ||
        FGrid.IsSubtotalRow(row))
        return false;
    bool wanted = value.toInt() == Qt::Checked;
    // The grid offers only a toggle, so a request for the state the cell already has must stop
    // here; asking for Checked on a ticked cell would otherwise untick it.
    if (column->CellChecked(FGrid.StoreRow(row)) == wanted)
        return false;
    // Stays false unless UserToggleCell reports a change, so a refused toggle is passed on to the
    // caller as false.
    bool toggled = false;
    RunGuarded(&FGrid, [&] { toggled = FGrid.UserToggleCell(index.column(), row); });
    return toggled;
}

// Of 10 grid rows with 2 footer rows, the body takes FFirst 0 and FRows 8, the footer FFirst 8 and
// FRows 2. The counts change between the begin and end calls, as Qt requires. A reset also drops
// the view's current cell and selection.
void TGridModel::Reset()
{
    beginResetModel();
    const int footer = FGrid.FooterRowCount();
    FFirst = FPart == TGridPart::Footer ? FGrid.RowCount() - footer : 0;
    FRows = FPart == TGridPart::Footer ? footer : FGrid.RowCount() - footer;
    FColumns = FGrid.Columns().Count();
    endResetModel();
}

void TGridView::ScrollBack(int top, int left)
{
    // After a reset the scroll bars may still have their old ranges, and setValue clamps to the
    // range; the geometry is therefore brought up to date before the old positions are set.
    updateGeometries();
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
}

// Compares counts only, so the caller must know that the rows already shown have not changed or
// moved. With 100 rows known and 150 now in the grid, rows 100 to 149 are announced; with equal
// counts nothing is sent and the answer is still true. On false the view has been told nothing and
// the counts are as before.
bool TGridModel::Grow()
{
    const int rows = FGrid.RowCount() - FGrid.FooterRowCount();
    if (FPart == TGridPart::Footer || FFirst != 0 || FColumns != FGrid.Columns().Count() || rows < FRows)
        return false;
    if (rows > FRows) {
        beginInsertRows({}, FRows, rows - 1);
        FRows = rows;
        endInsertRows();
    }
    return true;
}

void TGridModel::CellChanged(int col, int row)
{
    // Grid row to model row: in a footer starting at grid row 8, row 9 becomes 1, while row 3
    // becomes -5 and is dropped by the test below.
    row -= FFirst;
    if (col < FColumns && row >= 0 && row < FRows) {
        QModelIndex at = index(row, col);
        emit dataChanged(at, at);
    }
}

void TGridModel::RowChanged(int row)
{
    row -= FFirst;
    if (row >= 0 && row < FRows && FColumns > 0)
        emit dataChanged(index(row, 0), index(row, FColumns - 1));
}

// Repaints the contents under unchanged counts, which keeps the selection and scroll position that
// Reset would lose. The header is told even when there are no rows, as captions and tick boxes
// show without them.
void TGridModel::AllChanged()
{
    if (FRows > 0 && FColumns > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
    if (FColumns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, FColumns - 1);
}

TGridDelegate::TGridDelegate(TNextGrid& grid, QObject* parent) : QStyledItemDelegate(parent), FGrid(grid) {}

bool TGridDelegate::IsCheckCell(const QModelIndex& index) const
{
    TNxColumn* column = FGrid.ColumnAt(index.column());
    // Holds because both views use a TGridModel directly; a proxy model placed between them would
    // make this cast invalid.
    const auto* model = static_cast<const TGridModel*>(index.model());
    return column && column->IsCheckBox() && !FGrid.IsSubtotalRow(model->GridRow(index.row()));
}

// The frame comes second because the cell's background would cover it.
void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    PaintCell(painter, option, index);
    PaintFocus(painter, option, index);
}

void TGridDelegate::PaintFocus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    // Each cell of the current row draws its own stretch of the top and bottom lines, which
    // together make one frame across the row.
    if (!current.isValid() || current.row() != index.row())
        return;
    const bool focused = view->hasFocus();
    const QColor color = option.palette.color(focused ? QPalette::Highlight : QPalette::Mid);
    const QRect r = option.rect;
    painter->save();
    painter->setPen(QPen(color, 1));
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    if (focused && current.column() == index.column()) {
        painter->setPen(QPen(option.palette.color(QPalette::Text), 2)); // seen on the row's highlight too
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide covers one pixel on either side of its path; moving the path in by 1 keeps
        // the frame inside the cell, where the painting of neighbouring cells does not cut it.
        painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

void TGridDelegate::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Without the highlight option the selected row is painted like the others, and PaintFocus
    // alone marks the current one.
    if (!(FGrid.AppearanceOptions() & aoHighlightSlideCells))
        opt.state &= ~QStyle::State_Selected;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!IsCheckCell(index)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // A check box in the middle of the cell.
    bool checked = opt.checkState == Qt::Checked;
    // The style would put the box at the cell's side, so the cell is drawn without it and the box
    // is drawn separately below.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem box = opt;
    // The style gives a rectangle for the indicator only when the item has this feature, so it is
    // put back on the copy used for measuring.
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    indicator.moveCenter(opt.rect.center());
    box.rect = indicator;
    // Exactly one of On and Off is set, whatever the item's state held before.
    box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off)) | (checked ? QStyle::State_On : QStyle::State_Off);
    if (FGrid.RowsArriving())
        box.state &= ~QStyle::State_Enabled; // ticks wait for the whole list
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool TGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    // Cells without a usable check box go to the base class, which toggles nothing that lacks the
    // user-checkable flag.
    if (!IsCheckCell(index) || !(model->flags(index) & Qt::ItemIsUserCheckable))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The whole cell counts as the box, not just the indicator in its middle; a button
        // released outside the cell changes nothing.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        // Key events end here too, so the base class does not toggle on Space;
        // TGridView::keyPressEvent handles that key for the whole row.
        return false;
    }
    if (!toggle)
        return false;
    bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The answer is not looked at: the click counts as handled even when the grid refuses the
    // change.
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

TGridHeader::TGridHeader(TNextGrid& grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), FGrid(grid) {}

// In a header 24 high the button is 14 wide and takes 14 + 4 = 18, so the section needs its hint
// plus 36. Only the height of the rectangle matters for the button's size, hence the zero width.
int TGridHeader::CaptionWidth(int logicalIndex) const
{
    const int button = HasFilterButton(logicalIndex) ? FilterButtonRect(QRect(0, 0, 0, height())).width() + 4 : 0;
    return sectionSizeHint(logicalIndex) + 2 * button; // the caption stays centred clear of the button
}

bool TGridHeader::HasFilterButton(int logicalIndex) const
{
    const TNxColumn* column = FGrid.ColumnAt(logicalIndex);
    return FGrid.FilterButtons() && column && !column->IsCheckBox();
}

// Painting and mouse presses both take the button's place from here, so they agree. A section from
// x 100 to 199 and 24 high gives size 14, left 199 - 14 - 2 = 183 and top 11 - 7 = 4. Below a
// height of 18 the button shrinks: at 16 it is 12.
QRect TGridHeader::FilterButtonRect(const QRect& section) const
{
    const int size = std::min(14, section.height() - 4);
    return QRect(section.right() - size - 2, section.center().y() - size / 2, size, size);
}

void TGridHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int index = logicalIndexAt(at);
    if (event->button() == Qt::LeftButton && index >= 0 && HasFilterButton(index)) {
        // The section as it lies in the viewport now, scrolling included, to match the rectangle
        // paintSection is given.
        const QRect section(sectionViewportPosition(index), 0, sectionSize(index), height());
        if (FilterButtonRect(section).contains(at)) {
            // Screen coordinates of the point just under the section's left corner.
            const QPoint below = mapToGlobal(QPoint(section.left(), section.bottom() + 1));
            RunGuarded(&FGrid, [&] { FGrid.UserPressedFilterButton(index, below.x(), below.y()); });
            // The press is kept from the base class, so it starts no click, move or resize of the
            // section, and UserClickedHeader is not called for it.
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TGridHeader::PaintFilterButton(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QRect button = FilterButtonRect(rect);
    const bool active = FGrid.ColumnFilter(logicalIndex).Active();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor mark = active ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (active) {
        // A filtered column: a funnel on a tinted button.
        painter->setPen(mark);
        painter->setBrush(mark.lighter(185));
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // In a button of 14 the funnel gets a field of 8 by 8, with a neck 2 wide around its
        // centre.
        const QRectF f = QRectF(button).adjusted(3, 3, -3, -3);
        QPolygonF funnel;
        funnel << f.topLeft() << f.topRight() << QPointF(f.center().x() + 1, f.center().y())
               << QPointF(f.center().x() + 1, f.bottom()) << QPointF(f.center().x() - 1, f.bottom() - 1)
               << QPointF(f.center().x() - 1, f.center().y());
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        painter->drawPolygon(funnel);
    } else {
        // In a button of 14 the arrow is 8 wide and 14 - 9 = 5 high.
        const QRectF f = QRectF(button).adjusted(3, 4.5, -3, -4.5);
        QPolygonF arrow;
        arrow << f.topLeft() << f.topRight() << QPointF(f.center().x(), f.bottom());
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save(); // the section painting leaves the painter clipped away
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (HasFilterButton(logicalIndex))
        PaintFilterButton(painter, rect, logicalIndex);
    if (!FGrid.IsTickColumn(logicalIndex))
        return;
    QStyleOptionButton box;
    box.initFrom(this);
    const TCheckBoxState state = FGrid.ColumnCheckState(logicalIndex);
    // Replaces the state initFrom took from the header, so the box shows only the column's state:
    // a tick, the partial mark for cbGrayed, or empty. It looks disabled while rows arrive.
    box.state = (FGrid.RowsArriving() ? QStyle::State_None : QStyle::State_Enabled) |
                (state == cbChecked   ? QStyle::State_On
                                         : state == cbGrayed ? QStyle::State_NoChange
                                                             : QStyle::State_Off);
    // Only the indicator's size is wanted from the style; its place is then set to the middle of
    // the section.
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    box.rect.moveCenter(rect.center());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

TGridView::TGridView(TNextGrid& grid, QWidget* parent)
    : QTableView(parent), FGrid(grid), FModel(new TGridModel(grid, TGridPart::Body, this)),
      FDelegate(new TGridDelegate(grid, this))
{
    // The header is replaced first because the settings and connections below apply to whichever
    // header the view has at that moment.
    setHorizontalHeader(new TGridHeader(grid, this));
    // Setting the model also creates the selection model, so this must come before the connection
    // to currentRowChanged.
    setModel(FModel);
    setItemDelegate(FDelegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid; the arrow keys move inside it
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);

    // The two positions are visual ones, unlike the logical column numbers of the signals
    // connected below.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (!Applying)
            RunGuarded(&FGrid, [&] { FGrid.UserMovedColumn(from, to); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        // A size reported for a hidden section is not taken for a width the user chose.
        if (!Applying && !horizontalHeader()->isSectionHidden(index))
            RunGuarded(&FGrid, [&] { FGrid.UserResizedColumn(index, size); });
    });
    // A double click on a section's edge fits the column through the grid, not by the rows in sight.
    disconnect(horizontalHeader(), SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int)));
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int index) { RunGuarded(&FGrid, [&] { FGrid.FitColumn(index); }); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int index) { RunGuarded(&FGrid, [&] { FGrid.UserClickedHeader(index); }); });
    // Moving sideways within a row raises nothing. The model row is passed on as a grid row, which
    // holds because the body starts at grid row 0; -1 means there is no current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!Applying)
                    RunGuarded(&FGrid, [&] { FGrid.UserSelectedRow(current.isValid() ? current.row() : -1); });
            });
}

void TGridView::paintEvent(QPaintEvent* event)
{
    if (!FGrid.Updating()) {
        QTableView::paintEvent(event);
        // Painted after the table, since the captions lie over cells the delegate has already
        // drawn.
        PaintSubtotalCaptions(event->rect());
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
}

void TGridView::PaintSubtotalCaptions(const QRect& area)
{
    const int caption = FGrid.Subtotals().CaptionColumn;
    if (caption < 0 || caption >= FModel->columnCount() || isColumnHidden(caption))
        return;
    // rowAt answers -1 where there is no row. For the top that becomes row 0; for the bottom it
    // means the area reaches past the last row, and the loop runs to the end.
    const int first = std::max(0, rowAt(area.top())), last = rowAt(area.bottom());
    QPainter painter(viewport());
    QHeaderView* header = horizontalHeader();
    for (int row = first; row <= (last < 0 ? FModel->rowCount() - 1 : last); ++row) {
        const int gridRow = FModel->GridRow(row);
        if (!FGrid.IsSubtotalRow(gridRow))
            continue;
        // The caption runs on over the empty cells to its right.
        int right = columnViewportPosition(caption) + columnWidth(caption);
        // Goes by visual order, as the user can move columns, and stops at the first visible
        // column with a text of its own. With a caption column 120 wide at x 0, an empty one of 80
        // and then a sum, the caption gets 200 pixels.
        for (int visual = header->visualIndex(caption) + 1; visual < header->count(); ++visual) {
            const int col = header->logicalIndex(visual);
            if (isColumnHidden(col))
                continue;
            if (!FGrid.SubtotalText(col, gridRow, true).empty())
                break;
            right = columnViewportPosition(col) + columnWidth(col);
        }
        const int left = columnViewportPosition(caption);
        const QRect cell(left, rowViewportPosition(row), right - left - 1, rowHeight(row) - 1);
        // Covers the caption the delegate drew cut to its own column, along with the grid lines
        // between the joined cells; the pixel left off at the right and bottom keeps the outer
        // lines.
        painter.fillRect(cell, SubtotalBackground());
        painter.setFont(FModel->data(FModel->index(row, caption), Qt::FontRole).value<QFont>());
        painter.setPen(palette().color(QPalette::Text));
        const QRect text = cell.adjusted(4, 0, -4, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(ToQString(FGrid.SubtotalText(caption, gridRow, true)),
                                                          Qt::ElideRight, text.width()));
    }
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, so its own handling of the click is complete before the grid's
    // DblClick runs.
    QTableView::mouseDoubleClickEvent(event);
    RunGuarded(&FGrid, [this] { FGrid.DblClick(); });
}

void TGridView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // With a modifier held, Space keeps its usual meaning in the table.
    if ((key == Qt::Key_Space || key == Qt::Key_Select) && event->modifiers() == Qt::NoModifier) {
        RunGuarded(&FGrid, [this] { FGrid.UserToggleSelectedRow(); });
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveHome && action != MoveEnd)
        return QTableView::moveCursor(action, modifiers);
    // Plain Home and End would move along the row, so Ctrl is always passed to reach the first or
    // last row; that also changes the column, which is put back below. From row 40, column 3 of
    // 100 rows, End leads to row 99, column 3. With no current cell the target is used as it is.
    const QModelIndex target = QTableView::moveCursor(action, Qt::ControlModifier); // the first or last row
    const QModelIndex current = currentIndex();
    return target.isValid() && current.isValid() ? FModel->index(target.row(), current.column()) : target;
}

TGridFooter::TGridFooter(TNextGrid& grid, QWidget* parent)
    : QTableView(parent), FModel(new TGridModel(grid, TGridPart::Footer, this)),
      FDelegate(new TGridDelegate(grid, this))
{
    setModel(FModel);
    setItemDelegate(FDelegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The footer takes neither focus nor selection, so the keyboard stays with the body.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    // The same smallest width as in the body's header, so that a very narrow column can have equal
    // width in both views. The hidden header still governs the column widths.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
}

// Measures with the font the model gives for painting, and covers the footer rows known since the
// model's last Reset. Texts needing 49 and 63 give 63; empty ones are skipped, as their margins
// alone would otherwise ask for room.
int TGridFooter::TextWidth(int col) const
{
    int widest = 0;
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const QModelIndex cell = FModel->index(row, col);
        const QString text = cell.data(Qt::DisplayRole).toString();
        if (!text.isEmpty())
            widest = std::max(widest,
                              CellTextWidth(*this, QFontMetricsF(cell.data(Qt::FontRole).value<QFont>()), text));
    }
    return widest;
}
