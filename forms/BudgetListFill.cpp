/*
 * Sets the manager's read mode before starting the fill, whole for a grouped list and streamed
 * otherwise; 12345 rows read as 已读取12,345行.
 */
#include "forms/BudgetListFill.h"

#include "controls/gunNextGridManager.h"
#include "platform/grid/NumberFormat.h"

void StartBudgetList(TNextGridManager& manager, TNextGrid* grid, const TBudgetSql& query, bool grouped)
{
    manager.SetFillRead(grouped ? TRowRead::Whole : TRowRead::Streamed);
    manager.StartFill(grid, query.Text, query.Params, true, false, true);
}

std::string RowsReadText(int rows)
{
    return "已读取" + FormatFloat("#,##0", rows) + "行";
}
