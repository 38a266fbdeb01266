#include "forms/BudgetStore.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "platform/db/RowCursor.h"
#include "platform/db/StatementLog.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

const char* const SChangedByOthers = "已被他人修改";
const char* const SDeletedByOthers = "已被他人删除";
const char* const SRefusedByDatabase = "数据库拒绝：";

namespace {

const char* const SDeletedStatus = "deleted";
// What Check tells of an item that is not as listed.
constexpr int Changed = -1, Gone = -2;
// The longest database message a reason carries, in characters.
constexpr size_t DatabaseTextChars = 200;
// Room in a statement for the values besides the items' own.
constexpr int FixedValues = 16;
// Budget rows per chunk: a chunk the database refuses is halved, so one
// refused row costs the redo of about this many rows.
constexpr int ChunkRows = 8192;
// A node of at least 1/WholeReadShare of the table's rows is read whole (see
// TSqlDialect::WholeTableRead): on SQLite the rows in the order of the unit
// codes cost more from about a twentieth of the table on.
constexpr int WholeReadShare = 10;

std::function<void()> StatementHook;

void BeforeStatement()
{
    if (StatementHook)
        StatementHook();
}

// Statements go through the row cursor: its values are bound by position, so
// a long IN list costs no name lookups.
template <class Reader>
void ReadRows(TAdoConn* connection, const TBudgetSql& query, Reader read)
{
    BeforeStatement();
    TRowCursor rows(connection, query.Text, query.Params);
    while (rows.Next())
        read(rows);
}

void RunStatement(TAdoConn* connection, const TBudgetSql& statement)
{
    ReadRows(connection, statement, [](TRowCursor&) {});
}

// Key values in the order of the table's rows where they are its row ids:
// NULL first, whole numbers by their value, other texts as texts.
bool KeyBefore(const TKeyValues& a, const TKeyValues& b)
{
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (!a[i] || !b[i])
            return !a[i];
        if (digits(*a[i]) && digits(*b[i]) && a[i]->size() != b[i]->size())
            return a[i]->size() < b[i]->size();
        return *a[i] < *b[i];
    }
    return a.size() < b.size();
}

// NULL plus a number is the number, as SUM adds.
void AddAmount(std::optional<double>& sum, const std::optional<double>& value)
{
    if (value)
        sum = sum.value_or(0) + *value;
}

// How an error ends a write: every error but a refused row's ends it unsaved.
TWriteOutcome OutcomeOf(const EDatabaseError& error)
{
    if (error.Busy())
        return TWriteOutcome::Busy;
    if (error.ConnectionLost())
        return TWriteOutcome::ConnectionLost;
    if (error.DiskFull())
        return TWriteOutcome::DiskFull;
    if (error.IoError())
        return TWriteOutcome::IoError;
    return TWriteOutcome::Failed;
}

// The database's own message (the whole one where the driver has no other)
// on one line: every run of white space one blank, cut at a character's end.
std::string DatabaseText(const EDatabaseError& error)
{
    const std::string& own = error.PrimaryMessage().empty() ? error.Message() : error.PrimaryMessage();
    std::string text;
    size_t chars = 0;
    bool blank = false;
    for (size_t i = 0; i < own.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(own[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !text.empty();
            continue;
        }
        const bool starts = (c & 0xC0) != 0x80; // not a UTF-8 continuation byte
        if (starts && chars + (blank ? 1 : 0) >= DatabaseTextChars)
            break;
        if (blank) {
            text += ' ';
            ++chars;
            blank = false;
        }
        chars += starts ? 1 : 0;
        text += own[i];
    }
    return text;
}

TBudgetWriteResult NotSaved(TWriteOutcome outcome, const EDatabaseError& error)
{
    TBudgetWriteResult result;
    result.Outcome = outcome;
    result.Error = error.Message();
    result.DatabaseText = DatabaseText(error);
    return result;
}

} // namespace

// One call of the store: one transaction over the ticked rows.
class TStoreRun {
public:
    TStoreRun(TBudgetStore& store, TAdoConn* connection, const TBudgetSelection& selection, std::string newStatus,
              const TBudgetProgress& progress, std::string reason = {})
        : FConnection(connection), FDialect(DialectOf(connection)), FLayout(*selection.Layout),
          FSelection(selection), FWriter(store.FWriter), FNewStatus(std::move(newStatus)),
          FReason(std::move(reason)), FWhole(FNewStatus == SDeletedStatus), FProgress(progress),
          FChunkItems(store.ChunkItems),
          FCapture(!FWhole && !selection.Filter.StatusCode().empty()),
          FChanges(selection.Filter.Year, FNewStatus, selection.Filter.StatusCode())
    {
    }

    // The budget rows written so far, when the selection was listed with a status; taken once.
    TBudgetChanges TakeChanges() { return std::move(FChanges); }

    TBudgetWriteResult Run()
    {
        TBudgetWriteResult result;
        const int items = static_cast<int>(FSelection.Rows.size());
        try {
            TTransaction transaction(*FConnection);
            GuardChecks();
            FAudit = LogExists();
            bool written = false;
            if (FSelection.Whole) {
                if (!Proceed(transaction, 0, items))
                    return Cancelled();
                written = WriteNode(result);
            }
            int done = 0;
            for (const std::vector<int>& chunk : written ? std::vector<std::vector<int>>{} : Chunks()) {
                if (!Proceed(transaction, done, items))
                    return Cancelled();
                WriteChunk(chunk, result);
                done += static_cast<int>(chunk.size());
            }
            if (!Proceed(transaction, items, items))
                return Cancelled();
            InListOrder(result);
            BeforeStatement();
            transaction.Commit();
        } catch (const EDatabaseError& error) {
            if (error.OutcomeUnknown())
                return AfterLostCommit(result, error);
            return NotSaved(OutcomeOf(error), error);
        }
        return result;
    }

private:
    // Tells the progress; false once cancelled. The window works meanwhile and
    // the host may free the connection: then the run ends as a lost connection.
    bool Proceed(const TTransaction& transaction, int done, int items) const
    {
        if (FProgress && !FProgress(done, items))
            return false;
        transaction.EnsureConnection();
        return true;
    }

    static TBudgetWriteResult Cancelled()
    {
        TBudgetWriteResult cancelled;
        cancelled.Outcome = TWriteOutcome::Cancelled;
        return cancelled;
    }

    // Looked up inside the transaction, under its lock. Where a failed
    // statement ends the transaction's work (PostgreSQL), inside a savepoint.
    // Any other error than a missing table ends the write.
    bool LogExists()
    {
        try {
            std::optional<TSavepoint> probe;
            if (TSavepoint::Supported(*FConnection))
                probe.emplace(*FConnection);
            RunStatement(FConnection, LogProbe());
            if (probe)
                probe->Release();
            return true;
        } catch (const EDatabaseError& error) {
            if (!error.UnknownTable() || !FConnection->EngineInTransaction())
                throw;
            return false;
        }
    }

    // The connection went while the commit was on its way: the written rows,
    // read again on a new connection, tell whether it was saved. Under a list
    // of any status only a deletion tells.
    TBudgetWriteResult AfterLostCommit(const TBudgetWriteResult& result, const EDatabaseError& error)
    {
        if (FWhole || !FSelection.Filter.StatusCode().empty()) {
            try {
                size_t written = 0, changed = 0;
                for (const std::vector<int>& items : FWritten) {
                    const std::vector<int> now = Check(items);
                    written += now.size();
                    changed += static_cast<size_t>(std::count_if(now.begin(), now.end(), [](int rows) { return rows < 0; }));
                }
                if (changed == written)
                    return result; // saved
                if (changed == 0)
                    return NotSaved(TWriteOutcome::ConnectionLost, error);
            } catch (const EDatabaseError&) {
                // still no answer
            }
        }
        return NotSaved(TWriteOutcome::OutcomeUnknown, error);
    }

    // What the checks read stays true until the commit: no other writer
    // changes a checked row, or moves one into a checked group, in between
    // (a lock keeps them out, or a change of a checked row fails as busy).
    void GuardChecks()
    {
        const std::string guard = FDialect.WriteGuard(SBudgetTable);
        if (!guard.empty())
            RunStatement(FConnection, {guard, {}});
    }

    const TListedRow& Item(int i) const { return FSelection.Rows[static_cast<size_t>(i)]; }

    std::vector<TKeyValues> Keys(const std::vector<int>& items) const
    {
        std::vector<TKeyValues> keys;
        for (int i : items)
            keys.push_back(Item(i).Key);
        return keys;
    }

    // The key values that the layout's RowsNow reads back.
    TKeyValues TableKey(const TKeyValues& key) const
    {
        TKeyValues values;
        for (size_t i : FLayout.TableKeys())
            values.push_back(key[i]);
        return values;
    }

    // Rows that may share a statement go together, as many as the dialect
    // binds and about ChunkRows budget rows; the others alone. In the order of
    // their keys, so that a chunk changes few pages of the table.
    std::vector<std::vector<int>> Chunks() const
    {
        const int perItem = std::max<int>(1, static_cast<int>(FLayout.TableKeys().size()));
        size_t room = static_cast<size_t>(
            std::max(1, (static_cast<int>(FDialect.MaxBoundValues()) - FixedValues) / perItem));
        if (FChunkItems > 0)
            room = std::min(room, static_cast<size_t>(FChunkItems));
        std::vector<std::vector<int>> chunks;
        bool open = false; // the last chunk takes more
        int rows = 0;      // the budget rows of the last chunk
        std::vector<int> order(FSelection.Rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return KeyBefore(Item(a).Key, Item(b).Key); });
        for (int item : order) {
            const bool shares = FLayout.SharesStatement(FDialect, Item(item).Key);
            if (!shares || !open || chunks.back().size() >= room || rows >= ChunkRows) {
                chunks.emplace_back();
                rows = 0;
            }
            chunks.back().push_back(item);
            rows += Item(item).Rows;
            open = shares;
        }
        return chunks;
    }

    // Rows of BusiBudget as they are now, by table key.
    struct TNow {
        int Shown = 0, All = 0;
        TBudgetAmounts Amounts;
    };
    using TNowRows = std::map<TKeyValues, TNow>;

    // The layout's RowsNow of the keys (none: of the filter's node), read.
    TNowRows ReadNow(const std::string& table, const std::vector<TKeyValues>& keys) const
    {
        TNowRows now;
        const size_t tableKeys = FLayout.TableKeys().size();
        const std::string shownStatus = FSelection.Filter.StatusCode();
        ReadRows(FConnection, FLayout.RowsNow(table, FDialect, FSelection.Filter, keys), [&](TRowCursor& row) {
            TKeyValues key;
            for (size_t i = 0; i < tableKeys; ++i)
                key.push_back(KeyValueAt(row, static_cast<int>(i)));
            TNow& rows = now[key];
            const int field = static_cast<int>(tableKeys);
            double count = 0;
            row.Number(field + 1, count);
            rows.All += static_cast<int>(count);
            if (!shownStatus.empty() && row.Text(field) != shownStatus)
                return;
            const TBudgetAmounts sums = AmountsAt(row, field + 2);
            rows.Shown += static_cast<int>(count);
            AddAmount(rows.Amounts.BudgMoney, sums.BudgMoney);
            AddAmount(rows.Amounts.DueMoney, sums.DueMoney);
            AddAmount(rows.Amounts.BalaMoney, sums.BalaMoney);
        });
        return now;
    }

    // Per item: the budget rows to write; Changed when it changed since it
    // was listed, Gone when none of its rows is left.
    std::vector<int> Compare(const std::vector<int>& items, const TNowRows& now) const
    {
        std::vector<int> rows;
        for (int i : items) {
            const TListedRow& shown = Item(i);
            const auto found = now.find(TableKey(shown.Key));
            const bool same = found != now.end() && found->second.Shown == shown.Rows &&
                              SameAmounts(shown.Amounts, found->second.Amounts);
            rows.push_back(found == now.end() ? Gone : !same ? Changed : FWhole ? found->second.All : found->second.Shown);
        }
        return rows;
    }

    std::vector<int> Check(const std::vector<int>& items) const
    {
        return Compare(items, ReadNow(SBudgetTable, Keys(items)));
    }

    // The budget table as the node's statements name it: read whole where
    // the listed rows are a large share of the table's.
    std::string NodeTable() const
    {
        const std::string bound = FDialect.RowsAtMost(SBudgetTable);
        if (bound.empty())
            return SBudgetTable;
        double tableRows = 0;
        try {
            ReadRows(FConnection, {bound, {}}, [&](TRowCursor& row) { row.Number(0, tableRows); });
        } catch (const EDatabaseError& error) {
            if (!error.UnknownColumn() || error.ConnectionLost())
                throw;
            return SBudgetTable; // a table without row ids
        }
        double listed = 0;
        for (const TListedRow& row : FSelection.Rows)
            listed += row.Rows;
        return listed * WholeReadShare >= tableRows ? FDialect.WholeTableRead(SBudgetTable) : SBudgetTable;
    }

    // The node's rows in the filter's status, read once: each kept as the
    // capture of the write, and summed by table key as ReadNow sums them.
    TNowRows ReadNodeRows(const std::string& table, TBudgetChanges& changed) const
    {
        std::vector<std::string> keyColumns;
        for (size_t i : FLayout.TableKeys())
            keyColumns.push_back(FLayout.Keys()[i]);
        const TBudgetSql query =
            ChangedRowsQuery(table, FLayout.RowsCondition(FDialect, FSelection.Filter, {}, true), keyColumns);
        using TGroup = std::pair<TKeyValues, TNow>;
        std::unordered_map<std::string, TGroup> groups;
        std::string id, lastId; // the row's key values as one text: NULL and a value never alike
        TGroup* last = nullptr; // the last row's group: rows of a group tend to lie together
        ReadRows(FConnection, query, [&](TRowCursor& row) {
            const TBudgetAmounts amounts = AmountsAt(row, 1);
            changed.Read(row, amounts);
            id.clear();
            for (int field = ChangedRowFields; field < row.FieldCount(); ++field) {
                if (row.IsNull(field))
                    id += '\1';
                else
                    (id += '\2') += row.Text(field);
                id += '\0';
            }
            if (!last || id != lastId) {
                auto [group, added] = groups.try_emplace(id);
                if (added)
                    for (int field = ChangedRowFields; field < row.FieldCount(); ++field)
                        group->second.first.push_back(KeyValueAt(row, field));
                last = &group->second;
                lastId = id;
            }
            TNow& rows = last->second;
            ++rows.Shown;
            ++rows.All;
            AddAmount(rows.Amounts.BudgMoney, amounts.BudgMoney);
            AddAmount(rows.Amounts.DueMoney, amounts.DueMoney);
            AddAmount(rows.Amounts.BalaMoney, amounts.BalaMoney);
        });
        TNowRows now;
        for (auto& [text, group] : groups)
            now.emplace(std::move(group.first), group.second);
        return now;
    }

    // A whole list: where the node's rows, read in one grouped read, are as
    // listed and hold none the list did not show, one statement of the
    // node's condition writes them all. Otherwise, or where the database
    // refuses it, false and nothing written: the rows go by their keys.
    // Where the write keeps its rows, the one read of them serves the check.
    bool WriteNode(TBudgetWriteResult& result)
    {
        std::vector<int> items(FSelection.Rows.size());
        std::iota(items.begin(), items.end(), 0);
        TBudgetChanges captured;
        const std::string table = NodeTable();
        const TNowRows now = FCapture ? ReadNodeRows(table, captured) : ReadNow(table, {});
        const std::vector<int> rows = Compare(items, now);
        const auto unlisted = std::count_if(now.begin(), now.end(), [this](const auto& key) {
            return (FWhole ? key.second.All : key.second.Shown) > 0;
        });
        if (static_cast<size_t>(unlisted) != items.size() || std::any_of(rows.begin(), rows.end(), [](int n) { return n < 0; }))
            return false;
        std::string error;
        if (!Write(table, FLayout.RowsCondition(FDialect, FSelection.Filter, {}, !FWhole), false, error,
                   FCapture ? &captured : nullptr))
            return false;
        // By chunks, as a read after a lost commit checks them.
        for (const std::vector<int>& chunk : Chunks()) {
            std::vector<int> chunkRows;
            for (int item : chunk)
                chunkRows.push_back(rows[static_cast<size_t>(item)]);
            Count(chunk, chunkRows, result);
        }
        return true;
    }

    void WriteChunk(const std::vector<int>& chunk, TBudgetWriteResult& result)
    {
        const std::vector<int> rows = Check(chunk);
        std::vector<int> ready, readyRows;
        for (size_t i = 0; i < chunk.size(); ++i) {
            if (rows[i] < 0) {
                LeaveOut(result, chunk[i], rows[i] == Gone ? SDeletedByOthers : SChangedByOthers);
                continue;
            }
            ready.push_back(chunk[i]);
            readyRows.push_back(rows[i]);
        }
        if (ready.empty())
            return;
        WriteHalving(ready, readyRows, result);
    }

    // Writes the items in one savepoint; where the database refuses them,
    // each half in its own, until the refused rows stand alone.
    void WriteHalving(const std::vector<int>& items, const std::vector<int>& rows, TBudgetWriteResult& result)
    {
        std::string error;
        if (Write(SBudgetTable, FLayout.RowsCondition(FDialect, FSelection.Filter, Keys(items), !FWhole),
                  items.size() == 1, error)) {
            Count(items, rows, result);
            return;
        }
        if (items.size() == 1) {
            LeaveOut(result, items[0], error);
            return;
        }
        const auto half = static_cast<std::ptrdiff_t>(items.size() / 2);
        WriteHalving({items.begin(), items.begin() + half}, {rows.begin(), rows.begin() + half}, result);
        WriteHalving({items.begin() + half, items.end()}, {rows.begin() + half, rows.end()}, result);
    }

    void LeaveOut(TBudgetWriteResult& result, int item, const std::string& reason)
    {
        result.LeftOut.push_back({Item(item), reason});
        FLeftOutItems.push_back(item);
    }

    // The rows left out, in the order of the list.
    void InListOrder(TBudgetWriteResult& result) const
    {
        std::vector<size_t> order(result.LeftOut.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return FLeftOutItems[a] < FLeftOutItems[b]; });
        std::vector<TLeftOutRow> listed;
        for (size_t i : order)
            listed.push_back(std::move(result.LeftOut[i]));
        result.LeftOut = std::move(listed);
    }

    void Count(const std::vector<int>& items, const std::vector<int>& rows, TBudgetWriteResult& result)
    {
        FWritten.push_back(items);
        result.Saved += static_cast<int>(items.size());
        for (int n : rows)
            result.BudgetRows += n;
    }

    // Writes the rows of the condition inside a savepoint; false with the
    // reason told for them when a constraint or trigger refused them (logged
    // when final) and the engine kept the transaction open. Any other error
    // ends the run. table: as in BudgetWriteSql.h. captured: the rows as
    // read already in this transaction, taken when written.
    bool Write(const std::string& table, const TBudgetSql& condition, bool final, std::string& error,
               TBudgetChanges* captured = nullptr)
    {
        TBudgetSql statement;
        TBudgetChanges changed;
        try {
            TSavepoint savepoint(*FConnection);
            if (FAudit) {
                statement = LogInsert(table, FNewStatus, FWriter, condition, FReason);
                RunStatement(FConnection, statement);
            }
            if (FCapture && !captured) {
                statement = ChangedRowsQuery(table, condition);
                ReadRows(FConnection, statement, [&](TRowCursor& row) { changed.Read(row); });
            }
            statement = FWhole ? RowsDelete(table, condition) : StatusUpdate(table, FNewStatus, condition);
            RunStatement(FConnection, statement);
            savepoint.Release();
            FChanges.Add(std::move(captured ? *captured : changed));
        } catch (const EDatabaseError& refused) {
            // The savepoint, gone with the try block, has asked the engine first.
            if (!refused.Refused() || !FConnection->EngineInTransaction())
                throw;
            if (final)
                LogStatementError("BudgetStore", statement.Text, statement.Params, std::current_exception());
            error = SRefusedByDatabase + DatabaseText(refused);
            return false;
        }
        return true;
    }

    TAdoConn* FConnection;
    const TSqlDialect& FDialect;
    const TBudgetLayout& FLayout;
    const TBudgetSelection& FSelection;
    const TBudgetWriter& FWriter;
    std::string FNewStatus;
    std::string FReason; // for the audit rows; empty: none
    bool FWhole; // deleting: a group goes whole, whatever its rows' status
    const TBudgetProgress& FProgress;
    int FChunkItems;
    bool FAudit = false;
    std::vector<std::vector<int>> FWritten; // the items written, by statement
    std::vector<int> FLeftOutItems;          // the item of each row left out
    bool FCapture;           // the rows' former status is the listed one: keep what is written
    TBudgetChanges FChanges; // the budget rows written
};

TBudgetWriteResult TBudgetStore::SetStatus(TAdoConn* connection, const TBudgetSelection& selection,
                                           const std::string& status, const TBudgetProgress& progress,
                                           const std::string& reason)
{
    TStoreRun run(*this, connection, selection, status, progress, reason);
    const TBudgetWriteResult result = run.Run();
    Remember(result, run.TakeChanges());
    return result;
}

TBudgetWriteResult TBudgetStore::Delete(TAdoConn* connection, const TBudgetSelection& selection,
                                        const TBudgetProgress& progress)
{
    const TBudgetWriteResult result = TStoreRun(*this, connection, selection, SDeletedStatus, progress).Run();
    Remember(result, {});
    return result;
}

TBudgetWriteResult TBudgetStore::Revert(TAdoConn* connection, const TBudgetProgress& progress)
{
    const TBudgetSelection rows = FLastChanges.Selection();
    const TBudgetWriteResult result = TStoreRun(*this, connection, rows, FLastChanges.Former(), progress).Run();
    Remember(result, {});
    return result;
}

void TBudgetStore::Remember(const TBudgetWriteResult& result, TBudgetChanges changes)
{
    if (result.Outcome == TWriteOutcome::Done)
        FLastChanges = std::move(changes);
    else if (result.Outcome == TWriteOutcome::OutcomeUnknown)
        FLastChanges = {};
}

void TBudgetStore::SetStatementHook(std::function<void()> hook)
{
    StatementHook = std::move(hook);
}

bool TBudgetStore::HasLog(TAdoConn* connection)
{
    return Probe(connection, LogProbe(), FHasLog);
}

bool TBudgetStore::HasReason(TAdoConn* connection)
{
    return HasLog(connection) && Probe(connection, LogReasonProbe(), FHasReason);
}

void TBudgetStore::ForgetConnection(const TComponent* connection)
{
    for (auto* known : {&FHasLog, &FHasReason})
        std::erase_if(*known, [&](const auto& answer) { return answer.first == connection; });
}

bool TBudgetStore::Probe(TAdoConn* connection, const TBudgetSql& probe, std::map<TAdoConn*, bool>& known)
{
    const auto answer = known.find(connection);
    if (answer != known.end())
        return answer->second;
    try {
        RunStatement(connection, probe);
    } catch (const EDatabaseError& error) {
        if (error.UnknownTable() || error.UnknownColumn())
            known[connection] = false;
        return false; // any other error: ask again next time
    }
    known[connection] = true;
    return true;
}
