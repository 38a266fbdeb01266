#pragma once
// What the budget window keeps for its user between runs, in the user's
// settings: its place, size and maximised state, the left pane's width, and for
// each layout of the list the grid's column widths, order and sort, under the
// layout's settings section (which may hold more of that layout's settings).

#include "platform/core/UserSettings.h"

#include <optional>
#include <string>

class TBudgetLayout;
class TCustomForm;
class TNextGrid;

class TBudgetWindowMemory {
public:
    // Reads the user's settings file.
    TBudgetWindowMemory();

    TUserSettings& Settings() { return FSettings; }

    // Gives the form its remembered placement; a first open leaves it as it is.
    void RestorePlacement(TCustomForm& form) const;
    // The remembered width of the left pane; nothing at a first open.
    std::optional<int> LeftPaneWidth() const;
    void SaveWindow(const TCustomForm& form, int leftPaneWidth);

    // Keeps the widths, order and sort of the grid's columns as the layout's,
    // when the grid holds that layout's columns (see RestoreGrid).
    void SaveGrid(const TNextGrid& grid);
    // Gives the columns just built for a layout their remembered widths, order
    // and sort, and notes that the grid now holds that layout.
    void RestoreGrid(TNextGrid& grid, const TBudgetLayout& layout);

    // Writes the settings file; false when it could not be written.
    bool Save() const { return FSettings.Save(); }

private:
    TUserSettings FSettings;
    const TBudgetLayout* FGridLayout = nullptr; // the layout the grid's columns were built for
};
