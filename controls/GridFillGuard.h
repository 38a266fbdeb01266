#pragma once
// The hourglass and the grid's update bracket around a fill's reading.

#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

// Closes the update bracket and resets the cursor however a fill ends.
class TFillGuard {
public:
    explicit TFillGuard(TNextGrid* grid) : FGrid(grid)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
        FGrid->BeginUpdate();
    }
    ~TFillGuard()
    {
        FGrid->EndUpdate();
        if (Screen)
            Screen->SetCursor(crDefault);
    }
    TFillGuard(const TFillGuard&) = delete;
    TFillGuard& operator=(const TFillGuard&) = delete;

private:
    TNextGrid* FGrid;
};
