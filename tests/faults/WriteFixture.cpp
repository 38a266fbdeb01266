/*
 * Builds the fault tests' database, ticks its listed rows, runs one write path over them and
 * counts what the database then holds. A test runs FixtureStatements on an empty database, then
 * calls TickEverything, RunPath and ReadBack with the same TWritePath, which decides the rows'
 * starting status, the triggers, the store call and the status counted. TickEverything works out
 * what a write should save and ReadBack what it did save, so a test can compare the two. For a
 * revert, TickEverything itself writes: it confirms the rows that RunPath then sets back.
 */
#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"
#include "data/SqlDialect.h"
#include "demo/Schema.h"
#include "platform/db/RowCursor.h"

namespace {

// The status ReadBack looks for after the write. A deleted row has none left to carry, so
// "deleted" is matched against newstatus in the audit table alone.
const char* NewStatus(const TWritePath& path)
{
    switch (path.Action) {
    case TBudgetAction::Confirm: return "1";
    case TBudgetAction::Withdraw:
    case TBudgetAction::Revert: return "0";
    case TBudgetAction::Delete: break;
    }
    return "deleted";
}

// The row whose change the fixture's trigger refuses.
int RefusedId(const TWritePath& path)
{
    // A revert cannot meet row 7: its confirm was refused, so there is nothing to set back.
    return path.Action == TBudgetAction::Revert ? 8 : 7;
}

TBudgetStore NewStore()
{
    TBudgetStore store(TBudgetWriter{"06", "tester", "faults"});
    // At two items a chunk, forty detail rows written in chunks take twenty of them.
    store.ChunkItems = ChunkItems;
    return store;
}

// The status the rows start with. The filter in TickEverything must ask for the same one, or the
// list comes out empty.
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
    // The query must yield a row whose first field is a number; count(*) does so even over an
    // empty table.
    return static_cast<int>(query.Fields().Fields(0)->Value().AsDouble());
}

} // namespace

std::vector<TWritePath> AllWritePaths()
{
    // The first loops give 2 x 4 x 2 = 16 paths and the second 2 x 2 = 4. Name stays empty, since
    // PathName makes the text from the other fields.
    std::vector<TWritePath> paths;
    for (bool summary : {false, true})
        for (TBudgetAction action :
             {TBudgetAction::Confirm, TBudgetAction::Withdraw, TBudgetAction::Delete, TBudgetAction::Revert})
            for (bool audit : {true, false})
                paths.push_back({"", summary, action, audit});
    for (bool summary : {false, true})
        for (TBudgetAction action : {TBudgetAction::Confirm, TBudgetAction::Delete})
            paths.push_back({"", summary, action, true, true});
    return paths;
}

// The allocation test strips the spaces and uses the rest as a test name, so each path needs a
// text of its own, made of letters and spaces.
std::string PathName(const TWritePath& path)
{
    const char* action = path.Action == TBudgetAction::Confirm    ? "confirm"
                         : path.Action == TBudgetAction::Withdraw ? "withdraw"
                         : path.Action == TBudgetAction::Revert   ? "revert"
                                                                  : "delete";
    return std::string(path.Summary ? "summary " : "detail ") + action + (path.Audit ? " with audit" : " without audit") +
           (path.Whole ? " whole list" : "");
}

std::vector<std::string> FixtureStatements(TFixtureEngine engine, const TWritePath& path)
{
    std::vector<std::string> statements;
    const DemoDialect dialect = engine == TFixtureEngine::SQLite ? DemoDialect::SQLite : DemoDialect::PostgreSQL;
    for (const QString& statement : DemoTableStatements(dialect))
        statements.push_back(statement.toStdString());
    for (const QString& statement : DemoIndexStatements(dialect))
        statements.push_back(statement.toStdString());
    // Dropped after the index statements, which would fail if one of them named a table already
    // gone.
    if (!path.Audit)
        statements.push_back("drop table BusiBudgetLog");
    std::string rows;
    // Id 7 falls in the first unit (7 <= 20) with item code (7 - 1) % 4 = 2. The amounts agree,
    // 60.5 + 39.75 = 100.25, and being quarters they add up without rounding.
    for (int id = 1; id <= FixtureRows; ++id)
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(id) + ", 2025, '1', '1', '1', '" +
                (id <= FixtureRows / 2 ? "320001001" : "320001002") + "', '1', '2010601', '" +
                std::to_string((id - 1) % 4) + "', '21', '1', '1', '30101', '06', 60.5, 100.25, 39.75, '" +
                ListedStatus(path) + "', '0')";
    statements.push_back("insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, "
                         "bkid, ipid, pid, ekid, burid, duemoney, budgmoney, balamoney, status, issecret) values " +
                         rows);
    // A revert's confirm passes row 8; setting it back is refused.
    const bool revert = path.Action == TBudgetAction::Revert;
    if (engine == TFixtureEngine::SQLite) {
        // An SQLite trigger takes one event, hence two triggers. WholeNodeTest drops refuse_update
        // by name, so the name must stay. raise(abort) undoes the refused statement but leaves the
        // transaction open.
        for (const char* change : {"update", "delete"})
            statements.push_back(std::string("create trigger refuse_") + change + " before " + change +
                                 " on BusiBudget when old.budgid = 7 begin select raise(abort, 'refused'); end");
        if (revert)
            statements.push_back("create trigger refuse_revert before update on BusiBudget when old.budgid = 8 and "
                                 "new.status = '0' begin select raise(abort, 'refused'); end");
    } else {
        // In PostgreSQL the exception fails the whole transaction until it is rolled back, at
        // least to a savepoint.
        statements.push_back("create or replace function refuse_row() returns trigger language plpgsql as "
                             "$$ begin raise exception 'refused'; end $$");
        statements.push_back("create trigger refuse_7 before update or delete on BusiBudget for each row "
                             "when (old.budgid = 7) execute function refuse_row()");
        if (revert)
            statements.push_back("create trigger refuse_revert before update on BusiBudget for each row "
                                 "when (old.budgid = 8 and new.status = '0') execute function refuse_row()");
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
        // The cursor lives in its own block, so it is gone before a revert's confirm writes on
        // this connection.
        TRowCursor rows(&connection, list.Text, list.Params);
        while (rows.Next())
            listed.Read(rows);
    }
    std::vector<int> places;
    for (int i = 0; i < listed.Count(); ++i)
        places.push_back(i);
    TTicked ticked{listed.Selection(places), 0, 0, "", std::nullopt};
    ticked.Selection.Whole = path.Whole;
    // The refused row is budgid 7, in the summary the group of its item code ((7 - 1) % 4).
    const size_t refusedKey = path.Summary ? layout.Keys().size() - 1 : 0;
    // Item code 2 belongs to ids 3, 7, 11 and so on up to 39, ten rows over both units. One
    // refused row therefore keeps ten from being saved in the summary, leaving 30, while in the
    // detail list 39 are saved.
    const std::string refused = path.Summary ? "2" : "7";
    int leftOut = 0;
    for (const TListedRow& row : ticked.Selection.Rows)
        if (row.Key[refusedKey] == refused)
            leftOut += row.Rows;
        else
            ticked.SavedItems += 1, ticked.SavedRows += row.Rows;
    if (path.Action == TBudgetAction::Revert) {
        // The store is kept because Revert is given no selection: it works from what this same
        // store confirmed.
        ticked.Confirmed = NewStore();
        const TBudgetWriteResult confirmed = ticked.Confirmed->SetStatus(&connection, ticked.Selection, "1", nullptr);
        // Row 8 is the one not set back. In detail 39 rows are confirmed and 38 set back, in the
        // summary 30 and 29. Items are counted as budget rows here.
        ticked.SavedItems = ticked.SavedRows = confirmed.BudgetRows - 1;
    }
    TBudgetWriteResult saved;
    saved.Saved = ticked.SavedItems;
    saved.BudgetRows = ticked.SavedRows;
    // One blank entry is enough to make this the result of a write that left something out.
    saved.LeftOut.push_back({TListedRow{}, ""});
    ticked.SavedMessage = BudgetWriteMessage(saved, path.Action, false).Text;
    return ticked;
}

TBudgetWriteResult RunPath(TAdoConn& connection, const TWritePath& path, const TTicked& ticked)
{
    if (path.Action == TBudgetAction::Revert) {
        // Reverts through a copy, so ticked stays as it was and the same confirm can be reverted
        // again in a later run. Confirmed must hold a store, as TickEverything leaves it for a
        // revert.
        TBudgetStore store = *ticked.Confirmed;
        return store.Revert(&connection, nullptr);
    }
    TBudgetStore store = NewStore();
    if (path.Action == TBudgetAction::Delete)
        return store.Delete(&connection, ticked.Selection, nullptr);
    return store.SetStatus(&connection, ticked.Selection, NewStatus(path), nullptr);
}

TAfterWrite ReadBack(TAdoConn& connection, const TWritePath& path)
{
    TAfterWrite after;
    const std::string status = NewStatus(path);
    if (path.Action == TBudgetAction::Delete)
        after.Changed = FixtureRows - Scalar(connection, "select count(*) from BusiBudget");
    else
        after.Changed = Scalar(connection, "select count(*) from BusiBudget where status = '" + status + "'");
    // A revert's rows were all unconfirmed before its confirm; the rows that
    // refused it (budgid 7, in the summary its group of item code 2) still are.
    if (path.Action == TBudgetAction::Revert)
        after.Changed -= Scalar(connection, std::string("select count(*) from BusiBudget where ") +
                                                (path.Summary ? "iid = '2'" : "budgid = 7"));
    // The status the refused row must still have: after a revert that is the confirmed one, since
    // row 8 passed the confirm.
    const std::string refusedStatus = path.Action == TBudgetAction::Revert ? "1" : ListedStatus(path);
    // Gives 0 while the row stands unchanged, and 1 if it was deleted or its status differs.
    after.Refused = 1 - Scalar(connection, "select count(*) from BusiBudget where budgid = " +
                                               std::to_string(RefusedId(path)) + " and status = '" + refusedStatus + "'");
    // A revert counts newstatus '0', which keeps the audit rows of its earlier confirm, written
    // with '1', out of the number.
    if (path.Audit)
        after.AuditRows = Scalar(connection, "select count(*) from BusiBudgetLog where newstatus = '" + status + "'");
    return after;
}

