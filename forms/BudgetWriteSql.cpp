/*
 * Builds the SQL text and named parameters for reading, changing, deleting and logging budget
 * rows; nothing is executed here. RowsCondition decides which table rows a set of keys stands for,
 * and the statements are wrapped around that one condition so that they touch the same rows.
 * Parameters travel with the text, so a statement adds its own to a copy of the condition's.
 */
#include "forms/BudgetWriteSql.h"

#include "forms/BudgetLayout.h"

#include "data/SqlDialect.h"

#include <chrono>
#include <ctime>

const char* const SBudgetTable = "BusiBudget";

namespace {

// Local time, split into fields. The C library counts years from 1900 and months from 0, so
// tm_year 124 and tm_mon 0 become 2024 and 1.
TDateTimeValue Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTimeValue stamp;
    stamp.Year = local.tm_year + 1900;
    stamp.Month = local.tm_mon + 1;
    stamp.Day = local.tm_mday;
    stamp.Hour = local.tm_hour;
    stamp.Minute = local.tm_min;
    stamp.Second = local.tm_sec;
    // The remainder of the milliseconds since the epoch: a count ending in 123 gives 123.
    stamp.Millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    stamp.HasTime = true;
    return stamp;
}

} // namespace

namespace {

// The keys' table columns: one condition per column for a single key (null-safe
// where its value is NULL), else the columns IN the keys' row values.
std::string KeyCondition(const TSqlDialect& dialect, const std::vector<std::string>& columns,
                         const std::vector<size_t>& tableKeys, const std::vector<TKeyValues>& keys,
                         TParamValues& params)
{
    // Holds placeholders, not values: rows[k][i] is the ":name" whose value goes into params. Two
    // keys of two columns give k0_0, k0_1, k1_0 and k1_1, so no name repeats.
    std::vector<std::vector<std::string>> rows;
    for (size_t k = 0; k < keys.size(); ++k) {
        std::vector<std::string> row;
        for (size_t i = 0; i < tableKeys.size(); ++i) {
            // A single key binds its values under its columns' names.
            const std::string name = keys.size() == 1 ? columns[i] : "k" + std::to_string(k) + "_" + std::to_string(i);
            const TKeyValue& value = keys[k].at(tableKeys[i]);
            row.push_back(":" + name);
            params.push_back({name, value ? Variant(*value) : Variant::Null()});
        }
        rows.push_back(std::move(row));
    }
    if (keys.size() > 1)
        return dialect.RowValuesIn(columns, rows);
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A plain "=" with NULL is not true in SQL, so a column without a value needs the
        // dialect's null-safe comparison.
        const bool null = !keys[0].at(tableKeys[i]);
        text += (i ? " and " : "") + (null ? dialect.NullSafeEqual(columns[i], rows[0][i]) : columns[i] + " = " + rows[0][i]);
    }
    return text;
}

} // namespace

// Builds the where clause for the given keys. Empty keys do not mean "no rows": they select
// everything the filter covers, so a caller with nothing chosen must not get this far.
TBudgetSql TBudgetLayout::RowsCondition(const TSqlDialect& dialect, const TBudgetFilter& filter,
                                        const std::vector<TKeyValues>& keys, bool withStatus) const
{
    TBudgetSql condition;
    // One key of a grouped layout can stand for many table rows, so the filter has to stay in the
    // condition to hold it to the rows the list covered. An ungrouped key needs just the year and,
    // on request, the status beside it.
    if (FGrouped || keys.empty()) {
        condition = FilterCondition(dialect, filter, TFilterTarget::Table, withStatus);
    } else {
        condition = {"datayear = :datayear", {{"datayear", filter.Year}}};
        const std::string status = StatusCondition(filter);
        if (withStatus && !status.empty())
            condition.Text += " and " + status;
    }
    if (keys.empty())
        return condition;
    std::vector<std::string> columns;
    for (size_t i : FTableKeys)
        columns.push_back(FKeys[i]);
    condition.Text += " and " + KeyCondition(dialect, columns, FTableKeys, keys, condition.Params);
    return condition;
}

// Reads the present state of the keys' rows. The status is left out of the condition and returned
// as a column, so rows whose status has changed since the list was read still appear.
TBudgetSql TBudgetLayout::RowsNow(const std::string& table, const TSqlDialect& dialect, const TBudgetFilter& filter,
                                  const std::vector<TKeyValues>& keys) const
{
    std::string columns;
    for (size_t i : FTableKeys)
        columns += FKeys[i] + ", ";
    const TBudgetSql condition = RowsCondition(dialect, filter, keys, false);
    if (!FGrouped)
        return {"select " + columns + "status, 1 as budgrows, budgmoney, duemoney, balamoney from " + table +
                    " where " + condition.Text,
                condition.Params};
    // Status is part of the grouping: a key with three rows of one status and one of another
    // returns two rows, with budgrows 3 and 1. The column names match the ungrouped query, so both
    // can be read alike.
    return {"select " + columns + "status, count(*) as budgrows, sum(budgmoney) as budgmoney,"
            " sum(duemoney) as duemoney, sum(balamoney) as balamoney from " + table + " where " + condition.Text +
                " group by " + columns + "status",
            condition.Params};
}

TBudgetSql StatusUpdate(const std::string& table, const std::string& status, const TBudgetSql& condition)
{
    TBudgetSql update{"update " + table + " set status = :status where " + condition.Text, condition.Params};
    // Appended last although :status comes first in the text; the parameters are matched by name.
    update.Params.push_back({"status", status});
    return update;
}

TBudgetSql RowsDelete(const std::string& table, const TBudgetSql& condition)
{
    return {"delete from " + table + " where " + condition.Text, condition.Params};
}

// The old status is taken from the table by the select itself, so this has to run before the
// update or delete over the same condition. Afterwards it would log the new status as the old one,
// or find no rows.
TBudgetSql LogInsert(const std::string& table, const std::string& newStatus, const TBudgetWriter& writer,
                     const TBudgetSql& condition, const std::string& reason)
{
    // The column is named just when there is a reason, so a log table without it still takes the
    // other entries.
    const bool withReason = !reason.empty();
    TBudgetSql insert{std::string("insert into BusiBudgetLog (budgid, datayear, oldstatus, newstatus, duemoney,"
                                  " budgmoney, balamoney, office, osuser, machine, logtime") +
                          (withReason ? ", reason" : "") +
                          ") select budgid, datayear, status, :lognew, duemoney, budgmoney, balamoney, :logoffice,"
                          " :logosuser, :logmachine, :logtime" +
                          (withReason ? ", :logreason" : "") + " from " + table + " where " + condition.Text +
                          " order by budgid", // fills the log's index on budgid at its end, not all over it
                      condition.Params};
    if (withReason)
        insert.Params.push_back({"logreason", reason});
    // The "log" prefix keeps these names apart from those of the condition, such as datayear.
    // Now() is taken once, so the rows of one insert share their logtime.
    insert.Params.insert(insert.Params.end(), {{"lognew", newStatus},
                                               {"logoffice", writer.Office},
                                               {"logosuser", writer.OsUser},
                                               {"logmachine", writer.Machine},
                                               {"logtime", Now()}});
    return insert;
}

TBudgetSql LogProbe()
{
    // The condition matches no row, so opening the query tests the table's existence without
    // reading entries.
    return {"select budgid from BusiBudgetLog where 1 = 0", {}};
}

TBudgetSql LogReasonProbe()
{
    return {"select reason from BusiBudgetLog where 1 = 0", {}};
}
