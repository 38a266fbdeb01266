#pragma once
// What the budget window keeps for its user between runs, in the user's
// settings: its place, size and maximised state, the left pane's width, and for
// each layout of the list the grid's column widths, order and sort, under the
// layout's settings section (which may hold more of that layout's settings);
// and, for each unit code the host gives, the view of the list the user left.

#include "platform/core/UserSettings.h"

#include <optional>
#include <string>

class TBudgetLayout;
class TCustomForm;
class TNextGrid;

// What the list showed when the window closed; the column filters are kept
// beside it (SaveView). The defaults are the window's first open.
struct TBudgetView {
    std::string Layout = "汇总";         // TBudgetLayout::Name()
    bool Confirmed = false;              // 已确认 rather than 未确认
    std::optional<std::string> Unit;     // the unit chosen in the tree ("": the top node); nothing: its first selection
    bool LeftPaneShown = true;
    std::string Subtotal;                // the subtotal choice; empty: none
    bool operator==(const TBudgetView&) const = default;
};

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

    // The view left for that unit code; nothing when none was kept.
    std::optional<TBudgetView> View(const std::string& unitCode) const;
    // Keeps the view and the grid's column filters for the unit code; a
    // default view without filters forgets what was kept.
    void SaveView(const std::string& unitCode, const TBudgetView& view, const TNextGrid& grid);
    void ForgetView(const std::string& unitCode);
    // Sets the kept column filters of the unit code on the grid's columns of
    // those names; returns how many columns got one.
    int RestoreFilters(const std::string& unitCode, TNextGrid& grid) const;

    // Writes the settings file; false when it could not be written.
    bool Save() const { return FSettings.Save(); }

private:
    TUserSettings FSettings;
    const TBudgetLayout* FGridLayout = nullptr; // the layout the grid's columns were built for
};
