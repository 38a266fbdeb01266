#include "forms/TickedSum.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"

namespace {

const char* const AmountMask = "#,##0.00";

// The sum of an amount column and its display format; a missing column or one that holds texts adds nothing.
struct TAmount {
    explicit TAmount(const TNextGrid& grid, const char* name)
        : Column(As<TNxNumberColumn>(grid.Columns().FindColumn(name)))
    {
    }
    std::string Text() const { return FormatFloat(Column ? Column->FormatMask() : AmountMask, Sum); }

    TNxNumberColumn* Column;
    double Sum = 0;
};

} // namespace

std::string TickedSumText(TNextGrid& grid, int rows)
{
    const TNxColumn* tick = grid.Columns().FindColumn("chk");
    if (!tick)
        return {};
    TAmount budget(grid, "budgmoney"), due(grid, "duemoney");
    int ticked = 0;
    for (int row = 0; row < rows && row < grid.RowCount(); ++row) {
        if (grid.Cells(tick->Index(), row) != "True")
            continue;
        ++ticked;
        for (TAmount* amount : {&budget, &due})
            if (amount->Column)
                amount->Sum += grid.Cell(amount->Column->Index(), row).AsFloat();
    }
    if (ticked == 0)
        return {};
    return "已选" + std::to_string(ticked) + "行，预算金额" + budget.Text() + "，财政金额" + due.Text();
}
