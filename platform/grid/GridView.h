#pragma once
// The Qt side of TNextGrid: a table model that reads the grid's column store,
// a delegate that paints and toggles check boxes, the header with the check
// box of a tick column, and the table view. Internal to the grid.

#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class TNextGrid;
class TNxColumn;

// The background of subtotal rows.
QColor SubtotalBackground();

// The width a cell of the view needs to show the text uncut in the font of the
// metrics: the text rounded up, the margins the item style leaves on either
// side and the grid line.
int CellTextWidth(const QWidget& view, const QFontMetricsF& metrics, const QString& text);

// One part of the grid's rows: the scrolling rows above the footer, or the footer rows.
enum class TGridPart { Body, Footer };

class TGridModel : public QAbstractTableModel {
public:
    TGridModel(TNextGrid& grid, TGridPart part, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Takes the grid's current row and column counts; one model reset.
    void Reset();
    // Rows only added after those the view knows, in a part starting at the
    // first row: tells the view of the new ones; false when that is not the case.
    bool Grow();
    // Grid rows; rows outside this part are ignored.
    void CellChanged(int col, int row);
    void RowChanged(int row);
    void AllChanged();
    // The grid row of a model row.
    int GridRow(int row) const { return FFirst + row; }

private:
    TNxColumn* Column(int col) const;
    QVariant SubtotalData(int col, int row, int role) const;
    TNextGrid& FGrid;
    TGridPart FPart;
    int FFirst = 0;              // the grid row of model row 0
    int FRows = 0, FColumns = 0; // the counts the view knows
};

class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(TNextGrid& grid, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool IsCheckCell(const QModelIndex& index) const;
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The current row's frame, and the current cell's while the view has the focus.
    void PaintFocus(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    TNextGrid& FGrid;
};

// The column header: a tick column's section carries a check box that shows
// whether every row is ticked; with the grid's filter buttons on, the other
// sections carry a button at their right, marked while the column is filtered.
class TGridHeader : public QHeaderView {
public:
    TGridHeader(TNextGrid& grid, QWidget* parent);
    // What a section needs to show its caption beside its filter button.
    int CaptionWidth(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool HasFilterButton(int logicalIndex) const;
    QRect FilterButtonRect(const QRect& section) const;
    void PaintFilterButton(QPainter* painter, const QRect& rect, int logicalIndex) const;
    TNextGrid& FGrid;
};

class TGridView : public QTableView {
public:
    TGridView(TNextGrid& grid, QWidget* parent);

    TGridModel* Model() const { return FModel; }
    // Scrolls to where it was before a reset of the model, once the scroll bars know the rows.
    void ScrollBack(int top, int left);
    // Set while the grid itself moves, resizes or selects, so that the view's
    // signals are not taken for the user's doing.
    bool Applying = false;

protected:
    // Inside the grid's update bracket the rows are being rewritten: a window
    // kept painted meanwhile shows the list empty.
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Space ticks the current row's check box, whichever column is current.
    void keyPressEvent(QKeyEvent* event) override;
    // Home and End, with or without Ctrl, go to the first and last row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // A subtotal row's caption, over the empty cells to the right of its own.
    void PaintSubtotalCaptions(const QRect& area);
    TNextGrid& FGrid;
    TGridModel* FModel;       // child of the view
    TGridDelegate* FDelegate; // child of the view
};

// The footer rows, below the scrolling rows and always in sight: no header,
// no scroll bars of its own, scrolled sideways with the body.
class TGridFooter : public QTableView {
public:
    TGridFooter(TNextGrid& grid, QWidget* parent);
    TGridModel* Model() const { return FModel; }
    // What a column needs on screen to show its footer texts uncut, in bold; 0 when they are empty.
    int TextWidth(int col) const;

private:
    TGridModel* FModel;       // child of the view
    TGridDelegate* FDelegate; // child of the view
};
