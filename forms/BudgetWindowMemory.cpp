/*
 * Keeps the budget window's placement, left pane width, grid columns and per-unit views in one
 * settings store that the methods share. Window values have a fixed section, columns go to the
 * section their layout names, and each unit code's view has its own section, which also holds the
 * grid's column filters. RestoreGrid has to run before SaveGrid, since it sets the layout whose
 * section SaveGrid writes.
 */
#include "forms/BudgetWindowMemory.h"

#include "forms/BudgetLayout.h"

#include "platform/grid/ColumnLayout.h"
#include "platform/grid/FilterSettings.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Globals.h"

#include <cctype>

namespace {

const char* const SettingsFile = "BudgetConfirm/BudgetConfirm.ini";
const char* const WindowSection = "bfrmBudgetConfirm";
const char* const LeftPaneKey = "LeftPaneWidth";
const char* const LayoutKey = "Layout";
const char* const StatusKey = "Status";
const char* const UnitKey = "Unit";
const char* const LeftPaneShownKey = "LeftPaneShown";
const char* const SubtotalKey = "Subtotal";

// The section of a unit code's view: the code with every character that is
// not a letter, a digit, '_' or '-' written as %XX, so that it stays one name.
std::string ViewSection(const std::string& unitCode)
{
    // The '%' is itself escaped, so two codes can't share a section: "01.2" ends in "01%2E2",
    // while a literal "01%2E2" ends in "01%252E2".
    static const char* const Hex = "0123456789ABCDEF";
    std::string section = std::string(WindowSection) + ".View.";
    // Unsigned, because isalnum must not get a negative value and the shifts below index Hex with
    // 0 to 15.
    for (const unsigned char c : unitCode) {
        if (std::isalnum(c) || c == '_' || c == '-')
            section += static_cast<char>(c);
        else
            section += {'%', Hex[c >> 4], Hex[c & 15]};
    }
    return section;
}

} // namespace

TBudgetWindowMemory::TBudgetWindowMemory() : FSettings(SettingsFile) {}

void TBudgetWindowMemory::RestorePlacement(TCustomForm& form) const
{
    const TRect screen{0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0};
    RestoreFormPlacement(form, FSettings, WindowSection, screen);
}

std::optional<int> TBudgetWindowMemory::LeftPaneWidth() const
{
    const auto width = FSettings.ReadInteger(WindowSection, LeftPaneKey);
    // A stored width of zero or less counts as none.
    return width && *width > 0 ? width : std::nullopt;
}

void TBudgetWindowMemory::SaveWindow(const TCustomForm& form, int leftPaneWidth)
{
    SaveFormPlacement(form, FSettings, WindowSection);
    FSettings.WriteInteger(WindowSection, LeftPaneKey, leftPaneWidth);
}

void TBudgetWindowMemory::SaveGrid(const TNextGrid& grid)
{
    // Until RestoreGrid has run there is no section to write to; a grid without columns leaves the
    // stored ones as they are.
    if (FGridLayout && grid.Columns().Count() > 0)
        SaveColumnLayout(grid, FSettings, FGridLayout->SettingsSection());
}

void TBudgetWindowMemory::RestoreGrid(TNextGrid& grid, const TBudgetLayout& layout)
{
    // Only the address is kept, so the layout must outlive its use by SaveGrid.
    FGridLayout = &layout;
    RestoreColumnLayout(grid, FSettings, layout.SettingsSection());
}

std::optional<TBudgetView> TBudgetWindowMemory::View(const std::string& unitCode) const
{
    const std::string section = ViewSection(unitCode);
    const std::optional<std::string> layout = FSettings.Read(section, LayoutKey);
    // SaveView writes the layout key for every view it stores, so its absence means no view.
    if (!layout)
        return std::nullopt;
    TBudgetView view;
    view.Layout = *layout;
    view.Confirmed = FSettings.ReadInteger(section, StatusKey) == 1;
    view.Unit = FSettings.Read(section, UnitKey);
    // A missing key compares unequal to 0, so the pane counts as shown; a missing status above
    // counts as not confirmed.
    view.LeftPaneShown = FSettings.ReadInteger(section, LeftPaneShownKey) != 0;
    view.Subtotal = FSettings.Read(section, SubtotalKey).value_or("");
    return view;
}

void TBudgetWindowMemory::SaveView(const std::string& unitCode, const TBudgetView& view, const TNextGrid& grid)
{
    // Erasing first keeps an earlier unit, subtotal or filter from surviving, as the writes below
    // skip absent values.
    ForgetView(unitCode);
    // A default view without filters stays erased, so View returns nullopt for it.
    if (view == TBudgetView{} && grid.FilteredColumns().empty())
        return;
    const std::string section = ViewSection(unitCode);
    FSettings.Write(section, LayoutKey, view.Layout);
    FSettings.WriteInteger(section, StatusKey, view.Confirmed ? 1 : 0);
    if (view.Unit)
        FSettings.Write(section, UnitKey, *view.Unit);
    FSettings.WriteInteger(section, LeftPaneShownKey, view.LeftPaneShown ? 1 : 0);
    if (!view.Subtotal.empty())
        FSettings.Write(section, SubtotalKey, view.Subtotal);
    SaveColumnFilters(grid, FSettings, section);
}

void TBudgetWindowMemory::ForgetView(const std::string& unitCode)
{
    FSettings.EraseSection(ViewSection(unitCode));
}

int TBudgetWindowMemory::RestoreFilters(const std::string& unitCode, TNextGrid& grid) const
{
    return RestoreColumnFilters(grid, FSettings, ViewSection(unitCode));
}
