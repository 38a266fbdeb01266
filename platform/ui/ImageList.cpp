/*
 * Keeps an indexed list of icons taken from the current Qt style, with a drawn marker where the
 * style has none. AddStock builds an icon through StockIcon and appends it; Icon reads it back by
 * the returned index. Style and pixmaps both need an existing QApplication.
 */
#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <vector>

T_CLASS_IMPL(TImageList)

struct TImageList::Impl {
    std::vector<QIcon> Icons;
};

namespace {

QStyle::StandardPixmap StandardPixmapOf(TStockIcon icon)
{
    switch (icon) {
    case siConfirm: return QStyle::SP_DialogApplyButton;
    case siCancel: return QStyle::SP_DialogCancelButton;
    case siEdit: return QStyle::SP_FileDialogDetailedView;
    case siDelete: return QStyle::SP_TrashIcon;
    case siExit: return QStyle::SP_DialogCloseButton;
    case siFolder: return QStyle::SP_DirClosedIcon;
    case siFolderOpen: return QStyle::SP_DirOpenIcon;
    case siDocument: return QStyle::SP_FileIcon;
    case siArrowLeft: return QStyle::SP_ArrowLeft;
    case siArrowRight: return QStyle::SP_ArrowRight;
    case siRefresh: return QStyle::SP_BrowserReload;
    case siExport: return QStyle::SP_DialogSaveButton;
    case siPrint: return QStyle::SP_FileDialogContentsView;
    case siUndo: return QStyle::SP_ArrowBack;
    // Stands for no standard picture, so the icon normally comes back null and StockIcon draws the
    // marker.
    default: return QStyle::SP_CustomBase;
    }
}

// A plain marker for styles that have no picture for a stock icon.
QIcon DrawnIcon(int width, int height, bool blank)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    if (!blank) {
        // The painter must end before the pixmap goes into the icon; leaving this block ends it.
        QPainter painter(&pixmap);
        painter.setPen(Qt::darkGray);
        painter.setBrush(Qt::lightGray);
        // At 16 by 16 the outline covers pixels 2 to 13, leaving two clear on each side.
        painter.drawRect(2, 2, width - 5, height - 5);
    }
    return QIcon(pixmap);
}

} // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<Impl>()) {}

TImageList::~TImageList() = default;

int TImageList::Count() const
{
    return static_cast<int>(FImpl->Icons.size());
}

QIcon StockIcon(TStockIcon icon, int width, int height)
{
    QIcon result;
    if (icon != siBlank)
        result = QApplication::style()->standardIcon(StandardPixmapOf(icon));
    if (result.isNull())
        result = DrawnIcon(width, height, icon == siBlank);
    return result;
}

int TImageList::AddStock(TStockIcon icon)
{
    // Uses the size set at this moment; a later SetWidth or SetHeight leaves stored icons as they
    // are.
    FImpl->Icons.push_back(StockIcon(icon, FWidth, FHeight));
    return Count() - 1;
}

void TImageList::Clear()
{
    FImpl->Icons.clear();
}

QIcon TImageList::Icon(int index) const
{
    // An index of -1, the default of menu items and cool bands, ends here as a null icon.
    if (index < 0 || index >= Count())
        return {};
    return FImpl->Icons[static_cast<size_t>(index)];
}
