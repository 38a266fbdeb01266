#include "forms/BudgetWriteSql.h"

#include "data/SqlDialect.h"

#include <chrono>
#include <ctime>

namespace {

// ":p0, :p1, ..." with each value bound under its name.
std::string ValueList(const std::string& prefix, const std::vector<std::string>& values, TParamValues& params)
{
    std::string list;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        list += (i ? ", :" : ":") + name;
        params.push_back({name, values[i]});
    }
    return list;
}

std::vector<std::string> Codes(const TBudgetGroupKey& key)
{
    return {key.Mid, key.Bkid, key.Ipid, key.Bid, key.Iid};
}

// The keys' codes: one equality per code for a single key, else a row-value IN.
std::string KeyCondition(const TSqlDialect& dialect, const std::vector<TBudgetGroupKey>& keys, TParamValues& params)
{
    if (keys.size() == 1) {
        const std::vector<std::string> codes = Codes(keys[0]);
        const char* const names[] = {"mid", "bkid", "ipid", "bid", "iid"};
        std::string text;
        for (size_t i = 0; i < codes.size(); ++i) {
            text += std::string(i ? " and " : "") + names[i] + " = :" + names[i];
            params.push_back({names[i], codes[i]});
        }
        return text;
    }
    std::vector<std::vector<std::string>> rows;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::vector<std::string> codes = Codes(keys[k]);
        std::vector<std::string> row;
        for (size_t i = 0; i < codes.size(); ++i) {
            const std::string name = "k" + std::to_string(k) + "_" + std::to_string(i);
            row.push_back(":" + name);
            params.push_back({name, codes[i]});
        }
        rows.push_back(row);
    }
    return dialect.RowValuesIn({"mid", "bkid", "ipid", "bid", "iid"}, rows);
}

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
    stamp.Millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    stamp.HasTime = true;
    return stamp;
}

} // namespace

TBudgetSql RowsNow(int year, const std::vector<std::string>& budgIds)
{
    TBudgetSql query;
    query.Params = {{"datayear", year}};
    query.Text = "select budgid, status, budgmoney, duemoney, balamoney from BusiBudget where datayear = :datayear"
                 " and budgid in (" + ValueList("b", budgIds, query.Params) + ")";
    return query;
}

TBudgetSql RowsCondition(int year, const std::string& status, const std::vector<std::string>& budgIds)
{
    TBudgetSql condition;
    condition.Params = {{"datayear", year}};
    if (budgIds.size() == 1) {
        condition.Text = "datayear = :datayear and budgid = :budgid";
        condition.Params.push_back({"budgid", budgIds[0]});
    } else {
        condition.Text = "datayear = :datayear and budgid in (" + ValueList("b", budgIds, condition.Params) + ")";
    }
    if (!status.empty()) {
        condition.Text += " and status = :shownstatus";
        condition.Params.push_back({"shownstatus", status});
    }
    return condition;
}

TBudgetSql GroupsCondition(const TSqlDialect& dialect, const TBudgetGroupScope& scope, const std::string& status,
                           const std::vector<TBudgetGroupKey>& keys)
{
    TBudgetSql condition = GroupScopeCondition(dialect, keys.at(0).Eid, scope);
    condition.Text =
        "datayear = :datayear and " + condition.Text + " and " + KeyCondition(dialect, keys, condition.Params);
    condition.Params.push_back({"datayear", scope.DataYear});
    if (!status.empty()) {
        condition.Text += " and status = :shownstatus";
        condition.Params.push_back({"shownstatus", status});
    }
    return condition;
}

TBudgetSql GroupsNow(const TSqlDialect& dialect, const TBudgetGroupScope& scope,
                     const std::vector<TBudgetGroupKey>& keys)
{
    const TBudgetSql condition = GroupsCondition(dialect, scope, std::string(), keys);
    return {"select mid, bkid, ipid, bid, iid, status, count(*) as budgrows, sum(budgmoney) as budgmoney,"
            " sum(duemoney) as duemoney, sum(balamoney) as balamoney from BusiBudget where " +
                condition.Text + " group by mid, bkid, ipid, bid, iid, status",
            condition.Params};
}

TBudgetSql StatusUpdate(const std::string& status, const TBudgetSql& condition)
{
    TBudgetSql update{"update BusiBudget set status = :status where " + condition.Text, condition.Params};
    update.Params.push_back({"status", status});
    return update;
}

TBudgetSql RowsDelete(const TBudgetSql& condition)
{
    return {"delete from BusiBudget where " + condition.Text, condition.Params};
}

TBudgetSql LogInsert(const std::string& newStatus, const TBudgetWriter& writer, const TBudgetSql& condition)
{
    TBudgetSql insert{"insert into BusiBudgetLog (budgid, datayear, oldstatus, newstatus, duemoney, budgmoney,"
                      " balamoney, office, osuser, machine, logtime) select budgid, datayear, status, :lognew,"
                      " duemoney, budgmoney, balamoney, :logoffice, :logosuser, :logmachine, :logtime"
                      " from BusiBudget where " +
                          condition.Text,
                      condition.Params};
    insert.Params.insert(insert.Params.end(), {{"lognew", newStatus},
                                               {"logoffice", writer.Office},
                                               {"logosuser", writer.OsUser},
                                               {"logmachine", writer.Machine},
                                               {"logtime", Now()}});
    return insert;
}

TBudgetSql LogProbe()
{
    return {"select budgid from BusiBudgetLog where 1 = 0", {}};
}
