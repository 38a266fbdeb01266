#pragma once
// The Qt side of TNextGrid: a table model that reads the grid's column store,
// a delegate that paints and toggles check boxes, and the table view.
// Internal to the grid.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class TNextGrid;
class TNxColumn;

class TGridModel : public QAbstractTableModel {
public:
    explicit TGridModel(TNextGrid& grid, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Takes the grid's current row and column counts; one model reset.
    void Reset();
    void CellChanged(int col, int row);
    void RowChanged(int row);
    void AllChanged();

private:
    TNxColumn* Column(int col) const;
    TNextGrid& FGrid;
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
    TNextGrid& FGrid;
};

class TGridView : public QTableView {
public:
    explicit TGridView(TNextGrid& grid);

    TGridModel* Model() const { return FModel; }
    // Set while the grid itself moves, resizes or selects, so that the view's
    // signals are not taken for the user's doing.
    bool Applying = false;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TNextGrid& FGrid;
    TGridModel* FModel;       // child of the view
    TGridDelegate* FDelegate; // child of the view
};
