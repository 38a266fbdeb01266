/*
 * Fills the two image lists in the exact order that the index enums name, since a picture's index
 * is its position.
 */
#include "forms/BudgetIcons.h"

#include "platform/ui/ImageList.h"

void FillCommandImages(TImageList* images)
{
    images->Clear();
    images->AddStock(siEdit);
    images->AddStock(siDelete);
    images->AddStock(siExit);
    // Positions 3 to 6 are not used by the window's commands.
    for (int i = 3; i < biCancel; ++i)
        images->AddStock(siBlank);
    // Three pictures at 0 to 2 and four blanks at 3 to 6 put this one at 7, which is biCancel.
    images->AddStock(siCancel);
    images->AddStock(siConfirm);
    images->AddStock(siExport);
    images->AddStock(siPrint);
    images->AddStock(siUndo);
}

void FillUnitImages(TImageList* images)
{
    images->Clear();
    images->AddStock(siFolder);
    images->AddStock(siFolderOpen);
    images->AddStock(siDocument);
}
