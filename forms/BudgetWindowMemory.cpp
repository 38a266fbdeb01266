/*
 * Keeps the window's placement, left pane width and grid columns in one settings file. RestoreGrid
 * remembers the layout it was given and SaveGrid writes under that layout's section, so SaveGrid
 * must run before RestoreGrid switches to another layout.
 */
#include "forms/BudgetWindowMemory.h"

#include "forms/BudgetLayout.h"

#include "platform/grid/ColumnLayout.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Globals.h"

namespace {

const char* const SettingsFile = "BudgetConfirm/BudgetConfirm.ini";
const char* const WindowSection = "bfrmBudgetConfirm";
const char* const LeftPaneKey = "LeftPaneWidth";

} // namespace

TBudgetWindowMemory::TBudgetWindowMemory() : FSettings(SettingsFile) {}

void TBudgetWindowMemory::RestorePlacement(TCustomForm& form) const
{
    const TRect screen{0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0};
    RestoreFormPlacement(form, FSettings, WindowSection, screen);
}

std::optional<int> TBudgetWindowMemory::LeftPaneWidth() const
{
    // A stored zero or negative width counts as none.
    const auto width = FSettings.ReadInteger(WindowSection, LeftPaneKey);
    return width && *width > 0 ? width : std::nullopt;
}

void TBudgetWindowMemory::SaveWindow(const TCustomForm& form, int leftPaneWidth)
{
    SaveFormPlacement(form, FSettings, WindowSection);
    FSettings.WriteInteger(WindowSection, LeftPaneKey, leftPaneWidth);
}

void TBudgetWindowMemory::SaveGrid(const TNextGrid& grid)
{
    // Before the first RestoreGrid there is no section to write to, and a grid without columns has
    // no layout to keep.
    if (FGridLayout && grid.Columns().Count() > 0)
        SaveColumnLayout(grid, FSettings, FGridLayout->SettingsSection());
}

void TBudgetWindowMemory::RestoreGrid(TNextGrid& grid, const TBudgetLayout& layout)
{
    // Kept as a pointer, so the layout must live until the last SaveGrid.
    FGridLayout = &layout;
    RestoreColumnLayout(grid, FSettings, layout.SettingsSection());
}
