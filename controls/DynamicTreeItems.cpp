/*
 * Destroys a node's item along with it; the placeholder test reads the item, so freeing comes
 * last.
 */
#include "controls/DynamicTreeItems.h"

T_CLASS_IMPL(TItemInfo)
T_CLASS_IMPL(TNodeItem)

TNodeItem::~TNodeItem()
{
    if (TItemInfo* item = Item()) {
        if (item->Kind == ikPlaceholder && OwnerList)
            OwnerList->Remove(this);
        TObject::Free(item);
        Data = nullptr;
    }
}
