#pragma once
// The widget a grid puts in its parent: the table view, the footer rows below
// it, and while there is a footer, the sideways scroll bar below both, so the
// footer stays in sight. Internal to the grid.

#include <QWidget>

class QScrollBar;
class TGridFooter;
class TGridView;
class TNextGrid;

class TGridFrame : public QWidget {
public:
    explicit TGridFrame(TNextGrid& grid);

    TGridView* View() const { return FView; }
    TGridFooter* Footer() const { return FFooter; }
    // Lays the parts out again (the footer's rows or their height changed).
    void Place();
    // Gives the footer the view's column widths, order and hidden columns.
    void SyncFooterColumns();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The view's viewport: the footer follows its left edge and width; the
    // view: the footer takes its font.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNextGrid& FGrid;
    TGridView* FView;       // child
    TGridFooter* FFooter;   // child
    QScrollBar* FScrollBar; // child; stands in for the view's own while there is a footer
    bool FPlacing = false;
};
