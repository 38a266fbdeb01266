// What a confirm, withdraw or delete tells and leaves behind: the strip line
// and the one result box, rows changed by others since the list was read left
// out, a busy database, a cancelled write, a connection freed under a write
// and the audit rows, each outcome read back from the database.
#include "tests/e2e/BudgetWindowFixture.h"

#include "data/untDbManager.h"

#include "platform/core/Log.h"
#include "platform/core/SystemInfo.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/TreeView.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

// Keeps the messages of the log while it lives.
class TLogCapture : public ILogSink {
public:
    explicit TLogCapture(std::vector<std::string>& lines) : FLines(lines) {}
    void Write(const TLogRecord& record) override
    {
        if (record.Level >= TLogLevel::Info)
            FLines.push_back(record.Message);
    }

private:
    std::vector<std::string>& FLines;
};

using Ids = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;
using Table = std::vector<std::vector<std::string>>;

class BudgetStoreTest : public BudgetWindowTest {
protected:
    std::string Strip() { return Get<TMessageStrip>("MessageStrip")->Text(); }
    long TickedRows()
    {
        const Ids ticks = Column("chk");
        return std::count(ticks.begin(), ticks.end(), "True");
    }
    void TickAll() { Get<TMenuItem>("pmuAll")->Click(); }
    void SelectNode(const std::string& nodeText)
    {
        if (TTreeNode* node = Node(nodeText))
            Tree()->SetSelected(node);
    }
    bool IsSqlite() const { return GetParam() == TWindowBackend::SQLite; }
    // The one message box shown so far: the warning with that text (and detail).
    void ExpectOneBox(const std::string& text, std::optional<std::string> detail = std::nullopt)
    {
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].Text, text);
        EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
        EXPECT_EQ(Messages()[0].Flags, 48);
        if (detail) {
            EXPECT_EQ(Messages()[0].Detail, *detail);
        }
    }
    // Every row written takes about 20 ms, so a write of 40 rows passes the half second.
    void SlowUpdates()
    {
        if (IsSqlite()) {
            Exec("create trigger slow_update before update on BusiBudget begin select count(*) from (with recursive "
                 "c(x) as (select 1 union all select x + 1 from c where x < 400000) select x from c); end");
        } else {
            Exec("create function slow_row() returns trigger language plpgsql as "
                 "$$ begin perform pg_sleep(0.02); return new; end $$");
            Exec("create trigger slow_update before update on BusiBudget for each row execute function slow_row()");
        }
    }
    Table LogRows()
    {
        return Select("select budgid, datayear, oldstatus, newstatus, budgmoney, office, osuser, machine from "
                      "BusiBudgetLog order by budgid, logid");
    }
};

TEST_P(BudgetStoreTest, AllWrittenIsOneStripLineAndNoBox)
{
    AddStandardUnits();
    TBudgetRow otherGroup{4, "320001001"};
    otherGroup.Iid = "002";
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001002"}, otherGroup});
    Options.SysParam.ReportDeleted = "1";
    ASSERT_NE(Open(), nullptr);
    SelectNode("320001 财政局");
    TickAll(); // both groups and the totals row
    Click("tbtnConfirm");
    EXPECT_EQ(Strip(), "已确认4条");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}}));

    Choose("rbtnOK");
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    Click("tbtnCancel");
    EXPECT_EQ(Strip(), "已撤销1条");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "1"}, {4, "1"}}));

    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    Click("tbtnDel");
    EXPECT_EQ(Strip(), "已删除2条");
    ASSERT_EQ(Messages().size(), 2u); // the question, then the report
    EXPECT_EQ(Messages()[1].Text, "数据删除成功。");
    EXPECT_EQ(Statuses().size(), 2u);
}

// Another user works on the listed rows between the list and the click.
TEST_P(BudgetStoreTest, DetailRowsChangedByOthersAreLeftOut)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, {4, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    Exec("update BusiBudget set budgmoney = 9999999.99, balamoney = 9999939.49 where budgid = 2");
    Exec("update BusiBudget set status = '1' where budgid = 3");
    Exec("delete from BusiBudget where budgid = 4");
    std::vector<std::string> logged;
    std::unique_ptr<ILogSink> before = SetLogSink(std::make_unique<TLogCapture>(logged));
    Click("tbtnConfirm");
    SetLogSink(std::move(before));
    const Ids told{"已确认1条 已保存1条，未保存3条。", "2/在职人员工资：已被他人修改", "3/在职人员工资：已被他人修改",
                   "4/在职人员工资：已被他人删除"};
    EXPECT_TRUE(std::search(logged.begin(), logged.end(), told.begin(), told.end()) != logged.end())
        << testing::PrintToString(logged);
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "1"}}));
    EXPECT_EQ(Select("select budgmoney from BusiBudget where budgid = 2"), (Table{{"9999999.99"}}));
    ExpectOneBox("已保存1条，未保存3条。",
                 "2/在职人员工资：已被他人修改\n3/在职人员工资：已被他人修改\n4/在职人员工资：已被他人删除");
    EXPECT_EQ(Strip(), "已确认1条");
    EXPECT_EQ(Column("budgid"), (Ids{"2", "合计"}));
    EXPECT_EQ(Column("chk").front(), "True"); // left out: ticked for a retry
}

// A group whose count of rows or sums in the listed status changed is left
// out whole; the other groups are written.
TEST_P(BudgetStoreTest, SummaryGroupsChangedByOthersAreLeftOut)
{
    AddStandardUnits();
    TBudgetRow second{4, "320001001"}, third{5, "320001001"}, amount{6, "320001001"};
    second.Iid = "002";
    third.Iid = "003";
    amount.Iid = "003";
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001", "1"}, second, third, amount});
    ASSERT_NE(Open(), nullptr);
    SelectNode("320001 财政局");
    EXPECT_EQ(Column("iid"), (Ids{"001", "002", "003", ""}));
    TickAll();
    Exec("update BusiBudget set status = '0' where budgid = 3");          // one more row in group 001
    Exec("update BusiBudget set duemoney = 1, balamoney = 99.25 where budgid = 6"); // same count, other sums
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "0"}, {4, "1"}, {5, "0"}, {6, "0"}}));
    ExpectOneBox("已保存1条，未保存2条。", "一般公共预算/财政事务/在职人员工资/年初预算安排/基本支出：已被他人修改\n"
                                          "一般公共预算/财政事务/住房公积金/年初预算安排/基本支出：已被他人修改");
    EXPECT_EQ(Strip(), "已确认1条");
}

// Every ticked row left out: the strip counts nothing as written.
TEST_P(BudgetStoreTest, AWriteThatSavesNothingSaysSoInTheStrip)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    Exec("delete from BusiBudget where budgid = 1");
    Click("tbtnConfirm");
    ExpectOneBox("已保存0条，未保存1条。", "1/在职人员工资：已被他人删除");
    EXPECT_EQ(Strip(), "未保存任何数据。");
    EXPECT_EQ(Column("budgid"), (Ids{"2", "合计"}));
    EXPECT_EQ(TickedRows(), 0);
}

// A group is deleted by others when none of its rows is left, changed when
// some are; a name the list leaves empty is told by its code.
TEST_P(BudgetStoreTest, AGroupIsDeletedByOthersOnlyWhenAllItsRowsAreGone)
{
    AddStandardUnits();
    TBudgetRow partly{1, "320001001"}, partlyToo{2, "320001001"}, gone{3, "320001001"}, goneToo{4, "320001001"},
        kept{5, "320001001"};
    gone.Iid = goneToo.Iid = "099"; // no name in budgitem
    kept.Iid = "003";
    AddBudgets({partly, partlyToo, gone, goneToo, kept});
    ASSERT_NE(Open(), nullptr);
    SelectNode("320001 财政局");
    ASSERT_EQ(Rows(), 4);
    TickAll();
    Exec("delete from BusiBudget where budgid in (1, 3, 4)");
    Click("tbtnConfirm");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "已保存1条，未保存2条。");
    Ids lines;
    std::istringstream detail(Messages()[0].Detail);
    for (std::string line; std::getline(detail, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end()); // groups of one subject list in no fixed order
    EXPECT_EQ(lines, (Ids{"一般公共预算/财政事务/099/年初预算安排/基本支出：已被他人删除",
                          "一般公共预算/财政事务/在职人员工资/年初预算安排/基本支出：已被他人修改"}));
    EXPECT_EQ(Statuses(), (StatusMap{{2, "0"}, {5, "1"}}));
    EXPECT_EQ(Column("iid"), (Ids{"001", ""}));
    EXPECT_EQ(Column("chk")[0], "True"); // the changed group, still listed, stays ticked
}

// A single user's confirm reaches exactly what the group's statement of old reached.
TEST_P(BudgetStoreTest, OneGroupAmongManyTicksWritesOnlyItsRows)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 60; ++id) {
        TBudgetRow row{id, id % 2 ? "320001001" : "320002"};
        row.Iid = std::to_string(100 + id % 20);
        rows.push_back(row);
    }
    TBudgetRow outside{61, "330001"};
    rows.push_back(outside);
    AddBudgets(rows);
    ASSERT_NE(Open(), nullptr);
    SelectNode("320 南京市");
    ASSERT_EQ(Rows(), 21); // 20 groups and the totals row
    TickAll();
    Click("tbtnConfirm");
    EXPECT_EQ(Strip(), "已确认60条");
    const StatusMap statuses = Statuses();
    for (const auto& [id, status] : statuses)
        EXPECT_EQ(status, id == 61 ? "0" : "1") << id;
    EXPECT_TRUE(Messages().empty());
}

TEST_P(BudgetStoreTest, BusyDatabaseWritesNothingAndSaysSoOnce)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    // Another writer holds the database (SQLite) or the table (PostgreSQL).
    Exec(IsSqlite() ? "begin immediate" : "begin");
    if (!IsSqlite())
        Exec("lock table BusiBudget in exclusive mode");
    Click("tbtnConfirm");
    Exec("rollback");
    ExpectOneBox("数据库忙，未保存任何数据，请稍后重试。", ""); // the driver's text only in the log
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"1", "2", "合计"})); // refreshed: still listed
    EXPECT_EQ(TickedRows(), 2);                           // and ticked again, not the totals row
    EXPECT_EQ(Strip(), "数据库忙，未保存任何数据，请稍后重试。");
}

TEST_P(BudgetStoreTest, CancelDuringALongWriteRollsEverythingBack)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 40; ++id)
        rows.push_back({id, "320001001"});
    AddBudgets(rows);
    SlowUpdates();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    auto* strip = Get<TMessageStrip>("MessageStrip");
    auto* cancel = strip->Widget()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    bool shownWhenCancelled = false;
    // Runs at the first event the write lets through: once the progress shows.
    QTimer::singleShot(0, [&] {
        shownWhenCancelled = strip->ProgressShown() && cancel->isVisible();
        cancel->click();
    });
    Click("tbtnConfirm");
    EXPECT_TRUE(shownWhenCancelled);
    EXPECT_FALSE(strip->ProgressShown());
    EXPECT_EQ(Strip(), "已取消，未保存任何数据。");
    EXPECT_TRUE(Messages().empty());
    for (const auto& [id, status] : Statuses())
        EXPECT_EQ(status, "0") << id;
    EXPECT_TRUE(LogRows().empty());
    EXPECT_TRUE(Get<TNextGrid>("ngdBudget")->Enabled());
    EXPECT_EQ(TickedRows(), 40);
}

// Esc cancels a write wherever the focus was, also in a search box that holds
// a text and is locked with the rest while the write runs: the box keeps its
// text and gets the focus back, nothing is saved.
TEST_P(BudgetStoreTest, EscCancelsALongWriteEvenFromTheSearchBox)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 40; ++id)
        rows.push_back({id, "320001001"});
    AddBudgets(rows);
    SlowUpdates();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    auto* find = Get<TEdit>("edtFind");
    find->SetText("320001001"); // every row has it
    std::string error;
    ASSERT_TRUE(SendKeys(*find, "End", error)) << error;
    ASSERT_TRUE(HasFocus(*find));
    bool shownWhenCancelled = false;
    QTimer::singleShot(0, [&] {
        shownWhenCancelled = Get<TMessageStrip>("MessageStrip")->ProgressShown();
        EXPECT_TRUE(SendKeys(*find, "Esc", error)) << error;
    });
    Click("tbtnConfirm");
    EXPECT_TRUE(shownWhenCancelled);
    EXPECT_EQ(Strip(), "已取消，未保存任何数据。");
    EXPECT_EQ(find->Text(), "320001001");
    EXPECT_TRUE(HasFocus(*find)); // given back where it was
    for (const auto& [id, status] : Statuses())
        EXPECT_EQ(status, "0") << id;
    EXPECT_TRUE(LogRows().empty());
}

// The host frees "Def" and registers a new one while the write waits between
// chunks: the write ends as a lost connection, and nothing of it is saved.
TEST_P(BudgetStoreTest, FreeingTheConnectionDuringALongWriteSavesNothing)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 40; ++id)
        rows.push_back({id, "320001001"});
    AddBudgets(rows);
    SlowUpdates();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    bool freed = false;
    QTimer::singleShot(0, [&] {
        TObject::Free(Host->DbManager()->GetConnection("Def"));
        Host->DbManager()->GetConnection("Def")->Open();
        freed = true;
    });
    Click("tbtnConfirm");
    EXPECT_TRUE(freed);
    ExpectOneBox("数据库连接已断开，未保存任何数据。");
    for (const auto& [id, status] : Statuses())
        EXPECT_EQ(status, "0") << id;
    EXPECT_TRUE(LogRows().empty());
    EXPECT_EQ(Rows(), 41); // read again on the new connection, with the totals row
    EXPECT_EQ(TickedRows(), 40);
    EXPECT_TRUE(Get<TNextGrid>("ngdBudget")->Enabled());
}

TEST_P(BudgetStoreTest, EveryRowWrittenHasItsAuditRow)
{
    AddStandardUnits();
    TBudgetRow otherItem{4, "320001001"};
    otherItem.Iid = "002";
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, otherItem});
    RefuseChanges(3);
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    Click("tbtnConfirm");
    ASSERT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "1"}}));
    const std::string user = OsUserName(), machine = MachineName();
    ASSERT_FALSE(user.empty());
    Table expected{{"1", "2025", "0", "1", "100.25", "06", user, machine},
                   {"2", "2025", "0", "1", "100.25", "06", user, machine},
                   {"4", "2025", "0", "1", "100.25", "06", user, machine}};
    EXPECT_EQ(LogRows(), expected);
    EXPECT_EQ(Select("select count(*) from BusiBudgetLog where logtime is null").at(0).at(0), "0");

    // A group goes whole: row 3 refuses, so nothing of its group is deleted or logged.
    Choose("rbtnOK");
    Choose("rbtnSum");
    TickAll();
    Click("tbtnDel");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}}));
    expected.push_back({"4", "2025", "1", "deleted", "100.25", "06", user, machine});
    EXPECT_EQ(LogRows(), expected);
}

TEST_P(BudgetStoreTest, WithoutTheAuditTableNothingChanges)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    Exec("drop table BusiBudgetLog");
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickAll();
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Strip(), "已确认2条");
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetStoreTest, WINDOW_BACKENDS);

} // namespace
