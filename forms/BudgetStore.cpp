#include "forms/BudgetStore.h"

#include "data/untDataBase.h"
#include "platform/db/RowCursor.h"
#include "platform/db/StatementLog.h"
#include "platform/db/Transaction.h"

#include <array>
#include <cmath>

const char* const SChangedByOthers = "已被他人修改";

namespace {

const char* const SDeletedStatus = "deleted";
// Room in a statement for the values besides the items' own.
constexpr int FixedValues = 16;

bool SameAmount(double shown, double now)
{
    return std::fabs(shown - now) < 0.005; // amounts carry cents
}

bool SameAmounts(const TBudgetAmounts& shown, const TBudgetAmounts& now)
{
    return SameAmount(shown.BudgMoney, now.BudgMoney) && SameAmount(shown.DueMoney, now.DueMoney) &&
           SameAmount(shown.BalaMoney, now.BalaMoney);
}

TBudgetAmounts AmountsOf(const TRowCursor& row, int first)
{
    auto number = [&](int field) {
        double value = 0;
        return row.Number(field, value) ? value : 0.0;
    };
    return {number(first), number(first + 1), number(first + 2)};
}

// Statements go through the row cursor: its values are bound by position, so
// a long IN list costs no name lookups.
template <class Reader>
void ReadRows(TAdoConn* connection, const TBudgetSql& query, Reader read)
{
    TRowCursor rows(connection, query.Text, query.Params);
    while (rows.Next())
        read(rows);
}

void RunStatement(TAdoConn* connection, const TBudgetSql& statement)
{
    ReadRows(connection, statement, [](TRowCursor&) {});
}

using TCodes = std::array<std::string, 5>;

TCodes CodesOf(const TBudgetGroupKey& key)
{
    return {key.Mid, key.Bkid, key.Ipid, key.Bid, key.Iid};
}

std::string GroupKeyText(const TBudgetGroupKey& key)
{
    return key.Eid + "/" + key.Mid + "/" + key.Bkid + "/" + key.Ipid + "/" + key.Bid + "/" + key.Iid;
}

// Busy or ConnectionLost end the whole write; Failed is the statement's own error.
TWriteOutcome OutcomeOf(const EDatabaseError& error)
{
    if (error.Busy())
        return TWriteOutcome::Busy;
    if (error.ConnectionLost())
        return TWriteOutcome::ConnectionLost;
    return TWriteOutcome::Failed;
}

// What one layout's ticked rows need from the run.
struct TLayout {
    int Items = 0;
    int ValuesPerItem = 1;
    bool OneStatement = true; // items may share a statement
    std::function<std::string(int)> KeyOf;
    std::function<bool(int, int)> SharePrefix;
    // Per item of the chunk: the budget rows to write, or -1 when it changed since it was listed.
    std::function<std::vector<int>(const std::vector<int>&)> Check;
    // The rows of those items to write.
    std::function<TBudgetSql(const std::vector<int>&)> Condition;
};

} // namespace

// One call of the store: one transaction over the ticked rows.
class TStoreRun {
public:
    TStoreRun(TBudgetStore& store, TAdoConn* connection, std::string newStatus, const TBudgetProgress& progress)
        : FConnection(connection), FWriter(store.FWriter), FNewStatus(std::move(newStatus)), FProgress(progress)
    {
        FAudit = store.HasLog(connection);
    }

    TBudgetWriteResult Run(const TLayout& layout)
    {
        TBudgetWriteResult result;
        try {
            TTransaction transaction(*FConnection);
            KeepOtherWritersOut();
            int done = 0;
            for (const std::vector<int>& chunk : Chunks(layout)) {
                if (FProgress && !FProgress(done, layout.Items))
                    return Cancelled();
                WriteChunk(layout, chunk, result);
                done += static_cast<int>(chunk.size());
            }
            if (FProgress && !FProgress(done, layout.Items))
                return Cancelled();
            transaction.Commit();
        } catch (const EDatabaseError& error) {
            TBudgetWriteResult failed;
            failed.Outcome = OutcomeOf(error);
            failed.Error = error.Message();
            return failed;
        }
        return result;
    }

private:
    static TBudgetWriteResult Cancelled()
    {
        TBudgetWriteResult cancelled;
        cancelled.Outcome = TWriteOutcome::Cancelled;
        return cancelled;
    }

    // What the checks read stays true until the commit: no other writer can
    // change a checked row, or move one into a checked group, in between.
    void KeepOtherWritersOut()
    {
        const std::string lock = DialectOf(FConnection).TableWriteLock("BusiBudget");
        if (!lock.empty())
            RunStatement(FConnection, {lock, {}});
    }

    std::vector<std::vector<int>> Chunks(const TLayout& layout) const
    {
        const int room = std::max(1, (static_cast<int>(DialectOf(FConnection).MaxBoundValues()) - FixedValues) / layout.ValuesPerItem);
        const size_t size = layout.OneStatement ? static_cast<size_t>(room) : 1;
        std::vector<std::vector<int>> chunks;
        for (int item = 0; item < layout.Items; ++item) {
            if (chunks.empty() || chunks.back().size() >= size || !layout.SharePrefix(chunks.back().front(), item))
                chunks.emplace_back();
            chunks.back().push_back(item);
        }
        return chunks;
    }

    void WriteChunk(const TLayout& layout, const std::vector<int>& chunk, TBudgetWriteResult& result)
    {
        const std::vector<int> rows = layout.Check(chunk);
        std::vector<int> ready, readyRows;
        for (size_t i = 0; i < chunk.size(); ++i) {
            if (rows[i] < 0) {
                result.LeftOut.push_back({layout.KeyOf(chunk[i]), SChangedByOthers});
                continue;
            }
            ready.push_back(chunk[i]);
            readyRows.push_back(rows[i]);
        }
        if (ready.empty())
            return;
        std::string error;
        if (Write(layout, ready, ready.size() == 1, error)) {
            Count(ready.size(), readyRows, result);
            return;
        }
        if (ready.size() == 1) {
            result.LeftOut.push_back({layout.KeyOf(ready[0]), error});
            return;
        }
        // Row by row, so that only the rows the database refuses stay out.
        for (size_t i = 0; i < ready.size(); ++i) {
            if (Write(layout, {ready[i]}, true, error))
                Count(1, {readyRows[i]}, result);
            else
                result.LeftOut.push_back({layout.KeyOf(ready[i]), error});
        }
    }

    static void Count(size_t items, const std::vector<int>& rows, TBudgetWriteResult& result)
    {
        result.Saved += static_cast<int>(items);
        for (int n : rows)
            result.BudgetRows += n;
    }

    // Writes the items inside a savepoint; false with the database's message
    // when it refused them (logged when final). A busy database or a lost
    // connection ends the run.
    bool Write(const TLayout& layout, const std::vector<int>& items, bool final, std::string& error)
    {
        const TBudgetSql condition = layout.Condition(items);
        TBudgetSql statement;
        try {
            TSavepoint savepoint(*FConnection);
            if (FAudit) {
                statement = LogInsert(FNewStatus, FWriter, condition);
                RunStatement(FConnection, statement);
            }
            statement = FNewStatus == SDeletedStatus ? RowsDelete(condition) : StatusUpdate(FNewStatus, condition);
            RunStatement(FConnection, statement);
            savepoint.Release();
        } catch (const EDatabaseError& refused) {
            if (OutcomeOf(refused) != TWriteOutcome::Failed)
                throw;
            if (final)
                LogStatementError("BudgetStore", statement.Text, statement.Params, std::current_exception());
            error = refused.Message();
            return false;
        }
        return true;
    }

    TAdoConn* FConnection;
    const TBudgetWriter& FWriter;
    std::string FNewStatus;
    const TBudgetProgress& FProgress;
    bool FAudit = false;
};

namespace {

TLayout DetailLayout(TAdoConn* connection, const TBudgetSelection& selection)
{
    const auto& budgets = selection.Budgets;
    TLayout layout;
    layout.Items = static_cast<int>(budgets.size());
    layout.KeyOf = [&budgets](int i) { return budgets[static_cast<size_t>(i)].BudgId; };
    layout.SharePrefix = [](int, int) { return true; };
    auto ids = [&budgets](const std::vector<int>& items) {
        std::vector<std::string> list;
        for (int i : items)
            list.push_back(budgets[static_cast<size_t>(i)].BudgId);
        return list;
    };
    layout.Check = [connection, &selection, &budgets, ids](const std::vector<int>& items) {
        struct TNow {
            std::string Status;
            TBudgetAmounts Amounts;
        };
        std::map<std::string, TNow> now;
        ReadRows(connection, RowsNow(selection.Year, ids(items)), [&now](TRowCursor& row) {
            now[std::string(row.Text(0))] = {std::string(row.Text(1)), AmountsOf(row, 2)};
        });
        std::vector<int> rows;
        for (int i : items) {
            const TShownBudget& shown = budgets[static_cast<size_t>(i)];
            const auto found = now.find(shown.BudgId);
            const bool same = found != now.end() &&
                              (selection.ShownStatus.empty() || found->second.Status == selection.ShownStatus) &&
                              SameAmounts(shown.Amounts, found->second.Amounts);
            rows.push_back(same ? 1 : -1);
        }
        return rows;
    };
    return layout;
}

TLayout GroupLayout(TAdoConn* connection, const TBudgetSelection& selection, bool wholeGroups)
{
    const auto& groups = selection.Groups;
    TLayout layout;
    layout.Items = static_cast<int>(groups.size());
    layout.ValuesPerItem = 5;
    layout.OneStatement = DialectOf(connection).HasRowValues();
    layout.KeyOf = [&groups](int i) { return GroupKeyText(groups[static_cast<size_t>(i)].Key); };
    layout.SharePrefix = [&groups](int a, int b) {
        return groups[static_cast<size_t>(a)].Key.Eid == groups[static_cast<size_t>(b)].Key.Eid;
    };
    auto keys = [&groups](const std::vector<int>& items) {
        std::vector<TBudgetGroupKey> list;
        for (int i : items)
            list.push_back(groups[static_cast<size_t>(i)].Key);
        return list;
    };
    layout.Check = [connection, &selection, &groups, keys, wholeGroups](const std::vector<int>& items) {
        struct TNow {
            int Shown = 0, All = 0;
            TBudgetAmounts Amounts;
        };
        std::map<TCodes, TNow> now;
        ReadRows(connection, GroupsNow(DialectOf(connection), selection.Scope, keys(items)), [&](TRowCursor& row) {
                     TNow& group = now[{std::string(row.Text(0)), std::string(row.Text(1)), std::string(row.Text(2)),
                                        std::string(row.Text(3)), std::string(row.Text(4))}];
                     double rows = 0;
                     row.Number(6, rows);
                     const int count = static_cast<int>(rows);
                     group.All += count;
                     if (!selection.ShownStatus.empty() && row.Text(5) != selection.ShownStatus)
                         return;
                     const TBudgetAmounts sums = AmountsOf(row, 7);
                     group.Shown += count;
                     group.Amounts.BudgMoney += sums.BudgMoney;
                     group.Amounts.DueMoney += sums.DueMoney;
                     group.Amounts.BalaMoney += sums.BalaMoney;
                 });
        std::vector<int> rows;
        for (int i : items) {
            const TShownGroup& shown = groups[static_cast<size_t>(i)];
            const auto found = now.find(CodesOf(shown.Key));
            const bool same = found != now.end() && found->second.Shown == shown.Rows &&
                              SameAmounts(shown.Amounts, found->second.Amounts);
            rows.push_back(!same ? -1 : wholeGroups ? found->second.All : found->second.Shown);
        }
        return rows;
    };
    layout.Condition = [connection, &selection, keys, wholeGroups](const std::vector<int>& items) {
        return GroupsCondition(DialectOf(connection), selection.Scope, wholeGroups ? std::string() : selection.ShownStatus,
                               keys(items));
    };
    return layout;
}

TLayout LayoutOf(TAdoConn* connection, const TBudgetSelection& selection, bool deleting)
{
    if (!selection.Groups.empty())
        return GroupLayout(connection, selection, deleting);
    TLayout layout = DetailLayout(connection, selection);
    const auto& budgets = selection.Budgets;
    const std::string status = deleting ? std::string() : selection.ShownStatus;
    layout.Condition = [&selection, &budgets, status](const std::vector<int>& items) {
        std::vector<std::string> ids;
        for (int i : items)
            ids.push_back(budgets[static_cast<size_t>(i)].BudgId);
        return RowsCondition(selection.Year, status, ids);
    };
    return layout;
}

} // namespace

TBudgetWriteResult TBudgetStore::SetStatus(TAdoConn* connection, const TBudgetSelection& selection,
                                           const std::string& status, const TBudgetProgress& progress)
{
    return TStoreRun(*this, connection, status, progress).Run(LayoutOf(connection, selection, false));
}

TBudgetWriteResult TBudgetStore::Delete(TAdoConn* connection, const TBudgetSelection& selection,
                                        const TBudgetProgress& progress)
{
    return TStoreRun(*this, connection, SDeletedStatus, progress).Run(LayoutOf(connection, selection, true));
}

bool TBudgetStore::DeleteWhere(TAdoConn* connection, int year, const TBudgetSql& condition)
{
    TLayout layout;
    layout.Items = 1;
    layout.KeyOf = [](int) { return std::string(); };
    layout.SharePrefix = [](int, int) { return true; };
    layout.Check = [](const std::vector<int>&) { return std::vector<int>{0}; };
    layout.Condition = [year, &condition](const std::vector<int>&) {
        TBudgetSql rows{"datayear = :datayear and (" + condition.Text + ")", condition.Params};
        rows.Params.push_back({"datayear", year});
        return rows;
    };
    const TBudgetWriteResult result = TStoreRun(*this, connection, SDeletedStatus, nullptr).Run(layout);
    return result.Outcome == TWriteOutcome::Done && result.LeftOut.empty();
}

bool TBudgetStore::HasLog(TAdoConn* connection)
{
    const auto known = FHasLog.find(connection);
    if (known != FHasLog.end())
        return known->second;
    try {
        RunStatement(connection, LogProbe());
    } catch (const EDatabaseError& error) {
        if (OutcomeOf(error) != TWriteOutcome::Failed)
            return false; // no answer: ask again next time
        FHasLog[connection] = false;
        return false;
    }
    FHasLog[connection] = true;
    return true;
}
