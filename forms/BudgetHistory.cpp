/*
 * Builds the audit log queries for one listed row and shows their result in the history grid.
 * HistoryQuery chooses between a single budget row and all rows of a summary group, and both ways
 * end in Select, so the result has the same columns. FillHistory reads those columns by the names
 * in HistoryColumns, which BuildHistoryColumns must have added to the grid before.
 */
#include "forms/BudgetHistory.h"

#include "data/SqlDialect.h"

#include "platform/db/DataSet.h"
#include "platform/grid/NextGrid.h"

namespace {

std::string Select(const TSqlDialect& dialect, bool withReason, const std::string& where)
{
    // Without the reason column an empty text takes its name, so the reader can ask for the same
    // eight names either way. The order by logid descending is what makes the limited rows the
    // newest ones.
    return dialect.AtMostRows(std::string("select logtime, budgid, oldstatus, newstatus, office, osuser, machine, ") +
                                  (withReason ? "reason" : "'' as reason") + " from BusiBudgetLog where " + where +
                                  " order by logid desc",
                              HistoryRows);
}

struct THistoryColumn {
    const char* Name;
    const char* Caption;
    int Width;
};

// The names must match those in Select, and the order matters: FillHistory formats by position, 0
// as a time, 2 and 3 as statuses.
const THistoryColumn HistoryColumns[] = {
    {"logtime", "时间", 140}, {"budgid", "编号", 60},  {"oldstatus", "原状态", 60}, {"newstatus", "新状态", 60},
    {"office", "处室", 60},   {"osuser", "用户", 90}, {"machine", "机器", 120},   {"reason", "原因", 220},
};

} // namespace

TBudgetSql BudgetHistoryQuery(const TSqlDialect& dialect, int year, const std::string& budgId, bool withReason)
{
    return {Select(dialect, withReason, "budgid = :budgid and datayear = :datayear"),
            {{"budgid", budgId}, {"datayear", year}}};
}

TBudgetSql HistoryQuery(const TSqlDialect& dialect, const TBudgetSelection& listed, bool withReason)
{
    const TBudgetLayout& layout = *listed.Layout;
    const int year = listed.Filter.Year;
    // An ungrouped layout has the row's id as its only key. The selection must hold at least one
    // row, as at(0) throws on an empty one.
    if (!layout.Grouped())
        return BudgetHistoryQuery(dialect, year, listed.Rows.at(0).Key.at(0).value_or(""), withReason);
    // The status is left out, so rows of the group that were confirmed or unconfirmed since the
    // listing keep their history here.
    TBudgetSql rows = layout.RowsCondition(dialect, listed.Filter, {listed.Rows.at(0).Key}, false);
    // The log's year gets its own parameter name, apart from those the rows' condition brings
    // along.
    rows.Params.push_back({"historyyear", year});
    return {Select(dialect, withReason,
                   "datayear = :historyyear and budgid in (select budgid from BusiBudget where " + rows.Text + ")"),
            rows.Params};
}

std::string HistoryStatusText(const std::string& status)
{
    if (status == "0")
        return "未确认";
    if (status == "1")
        return "已确认";
    if (status == "deleted")
        return "已删除";
    // An unknown code is shown as it is rather than hidden.
    return status;
}

void BuildHistoryColumns(TNextGrid& grid)
{
    for (const THistoryColumn& column : HistoryColumns) {
        auto* added = grid.Columns().Add<TNxTextColumn>();
        added->SetName(column.Name);
        added->Header().SetCaption(column.Caption);
        added->SetWidth(column.Width);
    }
}

void FillHistory(TNextGrid& grid, TDataSet& rows)
{
    TGridUpdate update(grid);
    grid.ClearRows();
    std::string names;
    for (const THistoryColumn& column : HistoryColumns)
        names += std::string(names.empty() ? "" : ";") + column.Name;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::vector<Variant> values = rows.GetFieldValues(names);
        const int row = grid.RowCount();
        grid.AddRow();
        for (size_t col = 0; col < values.size(); ++col) {
            std::string text = values[col].ToString();
            if (col == 0) {
                // "2026-12-18T09:30:15.123" becomes "2026-12-18 09:30:15"; a shorter or empty text
                // passes unchanged, and the size check below keeps index 10 in range.
                text = text.substr(0, 19); // to the second, as the database may keep milliseconds
                if (text.size() > 10 && text[10] == 'T')
                    text[10] = ' ';
            }
            else if (col == 2 || col == 3)
                text = HistoryStatusText(text);
            grid.SetCells(static_cast<int>(col), row, text);
        }
    }
}
