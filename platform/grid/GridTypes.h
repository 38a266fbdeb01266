#pragma once
// Option sets, alignment and the edit event of the grid and its columns.

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TGridOption : uint32_t {
    goHeader = 1u << 0,        // the column header is shown
    goSelectFullRow = 1u << 1, // a click selects the whole row
};
using TGridOptions = uint32_t;

enum TAppearanceOption : uint32_t {
    aoBoldTextSelection = 1u << 0,   // the selected row's text is bold
    aoHighlightSlideCells = 1u << 1, // the selected row's cells take the highlight colour
};
using TAppearanceOptions = uint32_t;

enum TColumnOption : uint32_t {
    coCanClick = 1u << 0,
    coCanInput = 1u << 1,
    coCanSort = 1u << 2,
    coEditing = 1u << 3,     // the user may change the column's cells
    coPublicUsing = 1u << 4,
};
using TColumnOptions = uint32_t;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Raised before the user changes cell (ACol, ARow); clearing Accept refuses the change.
using TBeforeEditEvent = std::function<void(TObject* sender, int ACol, int ARow, bool& Accept)>;
// Raised after the user changed cell (ACol, ARow); ARow is -1 when a whole column changed.
using TAfterEditEvent = std::function<void(TObject* sender, int ACol, int ARow)>;
