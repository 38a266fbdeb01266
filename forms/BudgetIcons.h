#pragma once
// The pictures of the budget window.

class TImageList;

// Image indexes of the tool bar and menu list.
enum TBudgetImage { biEdit = 0, biDelete = 1, biExit = 2, biCancel = 7, biConfirm = 8, biExport = 9, biPrint = 10,
                    biRevert = 11 };
// Image indexes of the unit tree list.
enum TUnitImage { uiFolder = 0, uiFolderOpen = 1, uiUnit = 2 };

void FillCommandImages(TImageList* images);
void FillUnitImages(TImageList* images);
