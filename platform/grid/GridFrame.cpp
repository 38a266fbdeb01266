/*
 * Stacks a grid's table view, its footer rows and a shared sideways scroll bar, and keeps them in
 * step. The view leads: its scroll bar's range and value, its font and its column layout are
 * passed on to the footer and the outer bar. Place does the stacking and runs again whenever the
 * frame, the viewport or the scroll range changes.
 */
#include "platform/grid/GridFrame.h"

#include "platform/grid/GridView.h"
#include "platform/grid/NextGrid.h"

#include <QEvent>
#include <QScrollBar>

TGridFrame::TGridFrame(TNextGrid& grid)
    : FGrid(grid), FView(new TGridView(grid, this)), FFooter(new TGridFooter(grid, this)),
      FScrollBar(new QScrollBar(Qt::Horizontal, this))
{
    FFooter->hide();
    FScrollBar->hide();
    FView->installEventFilter(this);
    FView->viewport()->installEventFilter(this);

    // The view's own bar stays the source of range and position even while the policy in Place
    // keeps it out of sight.
    QScrollBar* own = FView->horizontalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int min, int max) {
        FScrollBar->setRange(min, max);
        FScrollBar->setPageStep(own->pageStep());
        FScrollBar->setSingleStep(own->singleStep());
        Place();
    });
    connect(own, &QScrollBar::valueChanged, FScrollBar, &QScrollBar::setValue);
    // The two bars set each other; this ends because setValue signals only a changed value.
    connect(FScrollBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::valueChanged, FFooter->horizontalScrollBar(), &QScrollBar::setValue);
    // A value set before the footer's range has grown is clamped to the old range, so it is set
    // again once the range changes.
    connect(FFooter->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, own] { FFooter->horizontalScrollBar()->setValue(own->value()); });
}

void TGridFrame::resizeEvent(QResizeEvent*)
{
    Place();
}

bool TGridFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView->viewport() && event->type() == QEvent::Resize) {
        Place();
    } else if (watched == FView && event->type() == QEvent::FontChange) {
        FFooter->setFont(FView->font());
        FGrid.MeasureAllRows(); // every text takes another width
        FGrid.ApplyGeometry();
    }
    return false;
}

// Moving the view resizes its viewport and may change the scroll range, both of which call back
// here; FPlacing drops those nested calls.
void TGridFrame::Place()
{
    if (FPlacing)
        return;
    FPlacing = true;
    const int rows = FFooter->Model()->rowCount();
    FView->setHorizontalScrollBarPolicy(rows > 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (rows == 0) {
        FFooter->hide();
        FScrollBar->hide();
        FView->setGeometry(rect());
    } else {
        const QScrollBar* own = FView->horizontalScrollBar();
        const int barHeight = own->maximum() > own->minimum() ? FScrollBar->sizeHint().height() : 0;
        const int footerHeight = rows * FFooter->verticalHeader()->defaultSectionSize();
        // For a height of 400 with two footer rows of 24 and a bar of 16 the body gets 336.
        const int bodyHeight = std::max(0, height() - footerHeight - barHeight);
        FView->setGeometry(0, 0, width(), bodyHeight);
        const QRect area = FView->viewport()->geometry();
        FFooter->setGeometry(area.x(), bodyHeight, area.width(), footerHeight);
        FScrollBar->setGeometry(0, bodyHeight + footerHeight, width(), barHeight);
        FFooter->show();
        FScrollBar->setVisible(barHeight > 0);
    }
    FPlacing = false;
}

void TGridFrame::SyncFooterColumns()
{
    QHeaderView* from = FView->horizontalHeader();
    QHeaderView* to = FFooter->horizontalHeader();
    const int count = std::min(from->count(), to->count());
    for (int index = 0; index < count; ++index) {
        to->resizeSection(index, from->sectionSize(index));
        to->setSectionHidden(index, from->isSectionHidden(index));
    }
    // Positions are settled from the left, so a move never disturbs those already done. For a view
    // order of 2, 0, 1 and a footer order of 0, 1, 2, moving column 2 to the front is enough.
    for (int position = 0; position < count; ++position) {
        const int index = from->logicalIndex(position);
        if (to->visualIndex(index) != position)
            to->moveSection(to->visualIndex(index), position);
    }
}
