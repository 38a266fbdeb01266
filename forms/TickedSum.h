#pragma once
// The message strip's line about the ticked rows of the budget list, kept as
// rows are ticked: one tick costs the same however long the list is.

#include <cstdint>
#include <string>

class TNextGrid;
struct TTickColumns;

class TTickedSum {
public:
    // Counts the ticked rows among the first rows of the grid afresh (a new
    // list, every row ticked or cleared at once).
    void Recount(TNextGrid& grid, int rows);
    // One row among those counted was ticked or unticked.
    void RowToggled(TNextGrid& grid, int row);
    // The strip's line about the list: "显示N行（共M行）" while a filter is
    // on, then "已选N行" for the ticked rows ("，其中K行未显示" when K of them are
    // hidden by a filter) with the sums of "budgmoney" and "duemoney" of the
    // ticked rows shown under those columns' captions in their display format
    // (a missing column left out); counts with thousands separators; the parts
    // joined by "；". Empty when no filter is on and no row is ticked.
    std::string Text(TNextGrid& grid) const;
    int Ticked() const { return FTicked; }
    // The sums under the amount columns' captions, one a line ("控制金额：X").
    std::string AmountLines(TNextGrid& grid) const;

private:
    void Add(TNextGrid& grid, const TTickColumns& columns, int row, int sign);

    int FRows = 0;    // the rows counted: the data rows, not the totals
    int FTicked = 0;
    int FHidden = 0;  // ticked rows a filter hides, counted afresh only
    // Sums in cents, so that ticking and unticking never drifts.
    int64_t FBudget = 0, FDue = 0;
};
