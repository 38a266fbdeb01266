// The layout object as the one home of a layout's keys: a key added to the
// summary's key list splits its groups in the list, the counts and the writes.
#include "forms/BudgetLayout.h"
#include "forms/BudgetListedRows.h"
#include "forms/BudgetStore.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"

#include "platform/db/ADO.h"
#include "platform/db/RowCursor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// Gives each test a small SQLite database of three budget rows that differ in payment method and
// amount, with helpers to list them through a layout and to read their statuses back.
class BudgetLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove(FFile);
        std::ofstream{FFile}; // an empty file is an empty database
        Connection->SetConnectionString("Provider=SQLite;Data Source=" + FFile.string());
        Exec("create table BusiBudget (budgid integer primary key, datayear integer, BType text, deptclass text,"
             " eid text, mid text, mname text, bid text, bname text, iid text, iname text, bkid text, bkname text,"
             " ipid text, ipname text, pid text, budgmoney real, duemoney real, balamoney real, status text,"
             " burid text)");
        Exec("create view vwBudget as select * from BusiBudget");
        // One group of the summary, with two payment methods.
        for (const char* row : {"1, '1', 10", "2, '2', 20", "3, '1', 30"})
            Exec(std::string("insert into BusiBudget (budgid, pid, budgmoney, duemoney, balamoney, status, burid)"
                             " values (") + row + ", 0, 0, '0', '06')");
        // The rows now agree in all the columns set here, so pid alone can split them: budgid 1
        // and 3 share pid 1 with 10 and 30, and budgid 2 has pid 2 with 20.
        Exec("update BusiBudget set datayear = 2025, BType = '1', deptclass = '1', eid = '320001001', mid = '1',"
             " mname = 'm', bid = '2010601', bname = 'b', iid = '001', iname = 'i', bkid = '21', bkname = 'k',"
             " ipid = '1', ipname = 't'");
        // Matches the rows above: eid 320001001 begins with the prefix, and status '0' is
        // unconfirmed. A row a test confirms would be missing from a list read afterwards.
        Filter.Year = 2025;
        Filter.DeptClass = "1";
        Filter.BType = "1";
        Filter.DeptPrefix = "320001";
        Filter.Status = TStatusFilter::Unconfirmed;
    }
    void TearDown() override
    {
        // The connection goes first, so that the database is closed before its file is removed.
        Connection.reset();
        std::filesystem::remove(FFile);
    }
    void Exec(const std::string& sql)
    {
        TADOCommand command(nullptr);
        command.SetConnection(Connection.get());
        command.CommandText = sql;
        command.Execute();
    }
    // The layout's list as the window reads it.
    TBudgetListedRows List(const TBudgetLayout& layout)
    {
        // Reader and query get the same layout, so the fields read are the ones selected.
        TBudgetListedRows listed(layout, Filter);
        const TBudgetSql query = layout.ListQuery(DialectOf(Connection.get()), Filter);
        TRowCursor rows(Connection.get(), query.Text, query.Params);
        while (rows.Next())
            listed.Read(rows);
        return listed;
    }
    // The summary with the payment method as one key more.
    static TBudgetLayout SummaryByPaymentMethod()
    {
        const TBudgetLayout& summary = SummaryLayout();
        // A copy, so the shared summary layout keeps its own keys. The tests find pid through
        // Key.back(), so it has to stay the last key.
        std::vector<std::string> keys = summary.Keys();
        keys.push_back("pid");
        return TBudgetLayout(summary.Name(), summary.SettingsSection(), summary.Columns(), keys, true,
                             summary.OrderBy(), {});
    }
    // Reads the table itself, not a list, so rows that no longer match Filter are seen too.
    std::map<int, std::string> Statuses()
    {
        std::map<int, std::string> statuses;
        TRowCursor rows(Connection.get(), "select budgid, status from BusiBudget", {});
        while (rows.Next())
            statuses[std::stoi(std::string(rows.Text(0)))] = std::string(rows.Text(1));
        return statuses;
    }

    std::unique_ptr<TAdoConn, TFree> Connection{Create<TAdoConn>(nullptr)};
    TBudgetFilter Filter;

private:
    // The process id keeps test programs running side by side off each other's file. Tests within
    // one process reuse the name, which is why SetUp removes it first.
    std::filesystem::path FFile =
        std::filesystem::temp_directory_path() / ("budget-layout-" + std::to_string(getpid()) + ".db");
};

TEST_F(BudgetLayoutTest, AKeyAddedToTheSummarySplitsItsGroupsInTheListTheCountsAndTheWrites)
{
    // The starting point: without pid among the keys the three rows are one group.
    EXPECT_EQ(List(SummaryLayout()).Selection({0}).Rows.at(0).Rows, 3);

    const TBudgetLayout scratch = SummaryByPaymentMethod();
    const TBudgetListedRows listed = List(scratch);
    ASSERT_EQ(listed.Count(), 2);
    const TBudgetSelection both = listed.Selection({0, 1});
    // The order of the two groups is not assumed. second is the place of the group with pid 2, and
    // 1 - second is the other place.
    const int second = both.Rows[0].Key.back() == "2" ? 0 : 1;
    EXPECT_EQ(both.Rows[static_cast<size_t>(second)].Rows, 1);
    EXPECT_EQ(both.Rows[static_cast<size_t>(1 - second)].Rows, 2);

    TBudgetStore store({"06", "user", "machine"});
    // If the write ignored the added key, its condition would fit all three rows, and budgid 1 and
    // 3 would be confirmed along with 2.
    TBudgetWriteResult result = store.SetStatus(Connection.get(), listed.Selection({second}), "1", nullptr);
    EXPECT_EQ(result.Outcome, TWriteOutcome::Done);
    EXPECT_TRUE(result.LeftOut.empty());
    EXPECT_EQ(result.BudgetRows, 1);
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "0"}, {2, "1"}, {3, "0"}}));
    // The list read before the first write still serves, because that write did not touch this
    // group.
    result = store.SetStatus(Connection.get(), listed.Selection({1 - second}), "1", nullptr);
    EXPECT_TRUE(result.LeftOut.empty());
    EXPECT_EQ(result.BudgetRows, 2);
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "1"}, {2, "1"}, {3, "1"}}));
}

// The listed rows keep each key as read, a NULL apart from an empty text,
// and find a row again by its key.
TEST_F(BudgetLayoutTest, ListedRowsKeepNullAndEmptyKeysApartAndFindRowsByThem)
{
    // Makes three payment methods out of NULL, an empty text and '1', one for each row.
    Exec("update BusiBudget set pid = case budgid when 1 then null when 2 then '' else '1' end");
    const TBudgetLayout scratch = SummaryByPaymentMethod();
    const TBudgetListedRows listed = List(scratch);
    ASSERT_EQ(listed.Count(), 3);
    std::map<TKeyValue, int> placeByPid;
    for (int place = 0; place < 3; ++place) {
        const std::optional<TListedRow> row = listed.At(place);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->Key.size(), scratch.Keys().size());
        // The stored eid is 320001001, so the summary's first key is the leading six characters
        // and not the whole code.
        EXPECT_EQ(row->Key.front(), "320001");
        EXPECT_EQ(row->Rows, 1);
        placeByPid[row->Key.back()] = place;
        EXPECT_EQ(listed.PlacesOf({row->Key}), std::set<int>{place});
    }
    // Had NULL and the empty text been read as the same key, they would share one entry and the
    // size would be 2.
    EXPECT_EQ(placeByPid.size(), 3u);
    // The amount tells which budget row stands behind a key: 10 is budgid 1, 20 is budgid 2 and 30
    // is budgid 3.
    EXPECT_EQ(listed.At(placeByPid[std::nullopt])->Amounts.BudgMoney, 10);
    EXPECT_EQ(listed.At(placeByPid[TKeyValue("")])->Amounts.BudgMoney, 20);
    EXPECT_EQ(listed.At(placeByPid[TKeyValue("1")])->Amounts.BudgMoney, 30);
    // Differs from a listed row in the last key alone, so a match on the leading keys would
    // wrongly find a place.
    TKeyValues unknown = listed.At(0)->Key;
    unknown.back() = "9";
    EXPECT_TRUE(listed.PlacesOf({unknown}).empty());
    // Places run from 0 to 2; the one just past the end and a negative one give no row.
    EXPECT_FALSE(listed.At(3));
    EXPECT_FALSE(listed.At(-1));
    // Place 5 does not exist and is passed over, leaving the rows of places 2 and 0.
    EXPECT_EQ(listed.Selection({2, 5, 0}).Rows.size(), 2u);
}

} // namespace
