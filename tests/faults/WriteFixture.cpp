#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"
#include "data/SqlDialect.h"
#include "demo/Schema.h"
#include "platform/db/RowCursor.h"

namespace {

const char* NewStatus(const TWritePath& path)
{
    return path.Action == TBudgetAction::Confirm ? "1" : path.Action == TBudgetAction::Withdraw ? "0" : "";
}

const char* ListedStatus(const TWritePath& path)
{
    return path.Action == TBudgetAction::Withdraw ? "1" : "0";
}

int Scalar(TAdoConn& connection, const std::string& sql)
{
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL().SetText(sql);
    query.Open();
    return static_cast<int>(query.Fields().Fields(0)->Value().AsDouble());
}

} // namespace

std::vector<TWritePath> AllWritePaths()
{
    std::vector<TWritePath> paths;
    for (bool summary : {false, true})
        for (TBudgetAction action : {TBudgetAction::Confirm, TBudgetAction::Withdraw, TBudgetAction::Delete})
            for (bool audit : {true, false})
                paths.push_back({"", summary, action, audit});
    return paths;
}

std::string PathName(const TWritePath& path)
{
    const char* action = path.Action == TBudgetAction::Confirm    ? "confirm"
                         : path.Action == TBudgetAction::Withdraw ? "withdraw"
                                                                  : "delete";
    return std::string(path.Summary ? "summary " : "detail ") + action + (path.Audit ? " with audit" : " without audit");
}

std::vector<std::string> FixtureStatements(TFixtureEngine engine, const TWritePath& path)
{
    std::vector<std::string> statements;
    const DemoDialect dialect = engine == TFixtureEngine::SQLite ? DemoDialect::SQLite : DemoDialect::PostgreSQL;
    for (const QString& statement : DemoTableStatements(dialect))
        statements.push_back(statement.toStdString());
    for (const QString& statement : DemoIndexStatements(dialect))
        statements.push_back(statement.toStdString());
    if (!path.Audit)
        statements.push_back("drop table BusiBudgetLog");
    std::string rows;
    for (int id = 1; id <= FixtureRows; ++id)
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(id) + ", 2025, '1', '1', '1', '" +
                (id <= FixtureRows / 2 ? "320001001" : "320001002") + "', '1', '2010601', '" +
                std::to_string((id - 1) % 4) + "', '21', '1', '1', '30101', '06', 60.5, 100.25, 39.75, '" +
                ListedStatus(path) + "', '0')";
    statements.push_back("insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, "
                         "bkid, ipid, pid, ekid, burid, duemoney, budgmoney, balamoney, status, issecret) values " +
                         rows);
    if (engine == TFixtureEngine::SQLite) {
        for (const char* change : {"update", "delete"})
            statements.push_back(std::string("create trigger refuse_") + change + " before " + change +
                                 " on BusiBudget when old.budgid = 7 begin select raise(abort, 'refused'); end");
    } else {
        statements.push_back("create or replace function refuse_row() returns trigger language plpgsql as "
                             "$$ begin raise exception 'refused'; end $$");
        statements.push_back("create trigger refuse_7 before update or delete on BusiBudget for each row "
                             "when (old.budgid = 7) execute function refuse_row()");
    }
    return statements;
}

TTicked TickEverything(TAdoConn& connection, const TWritePath& path)
{
    TBudgetFilter filter;
    filter.Year = 2025;
    filter.DeptClass = "1";
    filter.BType = "1";
    filter.DeptPrefix = "320001";
    filter.Status = path.Action == TBudgetAction::Withdraw ? TStatusFilter::Confirmed : TStatusFilter::Unconfirmed;
    const TBudgetLayout& layout = path.Summary ? SummaryLayout() : DetailLayout(false);
    TBudgetListedRows listed(layout, filter);
    const TBudgetSql list = layout.ListQuery(DialectOf(&connection), filter);
    {
        TRowCursor rows(&connection, list.Text, list.Params);
        while (rows.Next())
            listed.Read(rows);
    }
    std::vector<int> places;
    for (int i = 0; i < listed.Count(); ++i)
        places.push_back(i);
    TTicked ticked{listed.Selection(places), 0, 0, ""};
    // The refused row is budgid 7, in the summary the group of its item code ((7 - 1) % 4).
    const size_t refusedKey = path.Summary ? layout.Keys().size() - 1 : 0;
    const std::string refused = path.Summary ? "2" : "7";
    int leftOut = 0;
    for (const TListedRow& row : ticked.Selection.Rows)
        if (row.Key[refusedKey] == refused)
            leftOut += row.Rows;
        else
            ticked.SavedItems += 1, ticked.SavedRows += row.Rows;
    TBudgetWriteResult saved;
    saved.Saved = ticked.SavedItems;
    saved.BudgetRows = ticked.SavedRows;
    saved.LeftOut.push_back({TListedRow{}, ""});
    ticked.SavedMessage = BudgetWriteMessage(saved, path.Action, false).Text;
    return ticked;
}

TBudgetWriteResult RunPath(TAdoConn& connection, const TWritePath& path, const TTicked& ticked)
{
    TBudgetStore store(TBudgetWriter{"06", "tester", "faults"});
    store.ChunkItems = ChunkItems;
    if (path.Action == TBudgetAction::Delete)
        return store.Delete(&connection, ticked.Selection, nullptr);
    return store.SetStatus(&connection, ticked.Selection, NewStatus(path), nullptr);
}

TAfterWrite ReadBack(TAdoConn& connection, const TWritePath& path)
{
    TAfterWrite after;
    if (path.Action == TBudgetAction::Delete)
        after.Changed = FixtureRows - Scalar(connection, "select count(*) from BusiBudget");
    else
        after.Changed =
            Scalar(connection, std::string("select count(*) from BusiBudget where status = '") + NewStatus(path) + "'");
    after.Refused = 1 - Scalar(connection, std::string("select count(*) from BusiBudget where budgid = 7 and status = '") +
                                               ListedStatus(path) + "'");
    if (path.Audit)
        after.AuditRows = Scalar(connection, "select count(*) from BusiBudgetLog");
    return after;
}

