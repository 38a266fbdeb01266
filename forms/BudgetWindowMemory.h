#pragma once
// What the budget window keeps for its user between runs, in the user's
// settings: its place, size and maximised state, the left pane's width, and for
// each layout of the list the grid's column widths, order and sort. A layout's
// section may hold more of that layout's settings (see GridSection).

#include "platform/core/UserSettings.h"

#include <optional>
#include <string>

class TNextGrid;
class TbfrmBudgetConfirm;

class TBudgetWindowMemory {
public:
    // Reads the user's settings file.
    TBudgetWindowMemory();

    // The section of a layout's grid settings.
    static std::string GridSection(bool detail);
    TUserSettings& Settings() { return FSettings; }

    // Gives the window its remembered placement and left pane width; a first
    // open leaves it as it is.
    void RestoreWindow(TbfrmBudgetConfirm& window) const;
    void SaveWindow(const TbfrmBudgetConfirm& window);

    // Keeps the widths, order and sort of the grid's columns as the layout's,
    // when the grid holds that layout's columns (see RestoreGrid).
    void SaveGrid(const TNextGrid& grid);
    // Gives the columns just built for a layout their remembered widths, order
    // and sort, and notes that the grid now holds that layout.
    void RestoreGrid(TNextGrid& grid, bool detail);

    // Writes the settings file; false when it could not be written.
    bool Save() const { return FSettings.Save(); }

private:
    TUserSettings FSettings;
    std::optional<bool> FGridDetail; // the layout the grid's columns were built for
};
