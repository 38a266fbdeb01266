#include "forms/BudgetWindowMemory.h"

#include "forms/bwnBudgetConfirm.h"

#include "platform/grid/ColumnLayout.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Panel.h"

namespace {

const char* const SettingsFile = "BudgetConfirm/BudgetConfirm.ini";
const char* const WindowSection = "bfrmBudgetConfirm";
const char* const LeftPaneKey = "LeftPaneWidth";

} // namespace

TBudgetWindowMemory::TBudgetWindowMemory() : FSettings(SettingsFile) {}

std::string TBudgetWindowMemory::GridSection(bool detail)
{
    return detail ? "ngdBudget.Detail" : "ngdBudget.Summary";
}

void TBudgetWindowMemory::RestoreWindow(TbfrmBudgetConfirm& window) const
{
    const TRect screen{0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0};
    RestoreFormPlacement(window, FSettings, WindowSection, screen);
    if (const auto width = FSettings.ReadInteger(WindowSection, LeftPaneKey); width && *width > 0) {
        window.pnlLeft->SetWidth(*width);
        window.Splitter1Moved(&window);
    }
}

void TBudgetWindowMemory::SaveWindow(const TbfrmBudgetConfirm& window)
{
    SaveFormPlacement(window, FSettings, WindowSection);
    FSettings.WriteInteger(WindowSection, LeftPaneKey, window.pnlLeft->Width());
}

void TBudgetWindowMemory::SaveGrid(const TNextGrid& grid)
{
    if (FGridDetail && grid.Columns().Count() > 0)
        SaveColumnLayout(grid, FSettings, GridSection(*FGridDetail));
}

void TBudgetWindowMemory::RestoreGrid(TNextGrid& grid, bool detail)
{
    FGridDetail = detail;
    RestoreColumnLayout(grid, FSettings, GridSection(detail));
}
