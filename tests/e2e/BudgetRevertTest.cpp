// 还原: the rows of the window's latest confirm or withdraw set back.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

using StatusMap = std::map<int, std::string>;
using Table = std::vector<std::vector<std::string>>;

class BudgetRevertTest : public BudgetWindowTest {
protected:
    // Rows 1-3 unconfirmed and 4 confirmed in 机关, 5 unconfirmed in 教育局.
    void OpenDetail()
    {
        AddStandardUnits();
        AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, {4, "320001001", "1"}, {5, "320002"}});
        ASSERT_NE(Open(), nullptr);
        Choose("rbtnDetail");
    }
    bool Offered()
    {
        const bool button = Get<TToolButton>("tbtnRevert")->Enabled();
        EXPECT_EQ(Get<TMenuItem>("mnuRevert")->Enabled(), button);
        return button;
    }
    // Answers the question with yes and reverts.
    void Revert()
    {
        Shown->Answers.push_back(IDYES);
        Click("tbtnRevert");
    }
    void TickAll()
    {
        for (int row = 0; row < Rows(); ++row)
            Tick(row);
    }
    std::string Strip() { return Get<TMessageStrip>("MessageStrip")->Text(); }
    // budgid, old and new status of each audit row, oldest first.
    Table Audit() { return Select("select budgid, oldstatus, newstatus from BusiBudgetLog order by logid"); }
};

TEST_P(BudgetRevertTest, SetsBackTheConfirmedRowsThatNobodyChangedSince)
{
    OpenDetail();
    EXPECT_FALSE(Offered()); // nothing written yet
    TickAll();
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "0"}}));
    ASSERT_TRUE(Offered());
    // Another user changes one of them meanwhile.
    Exec("update BusiBudget set budgmoney = 99 where budgid = 2");

    Click("tbtnRevert"); // unanswered: No
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "将上次确认的3条预算指标还原为未确认？");
    EXPECT_EQ(Messages()[0].Caption, "Kelvador 7.1-操作确认");
    EXPECT_EQ(Messages()[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(Statuses()[1], "1");
    EXPECT_TRUE(Offered());

    Revert();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}, {3, "0"}, {4, "1"}, {5, "0"}}));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[2].Text, "已保存2条，未保存1条。");
    EXPECT_EQ(Messages()[2].Detail, "2/001：已被他人修改"); // by its id and item code
    EXPECT_EQ(Strip(), "已还原2条");
    EXPECT_EQ(Audit(), (Table{{"1", "0", "1"}, {"2", "0", "1"}, {"3", "0", "1"}, {"1", "1", "0"}, {"3", "1", "0"}}));
    EXPECT_FALSE(Offered()); // one step back only
}

// Whatever another user did to a row since, it is left out and told.
TEST_P(BudgetRevertTest, LeavesOutARowChangedOrDeletedSince)
{
    const struct {
        const char* Name;
        const char* Change;
        const char* Told;
    } cases[] = {
        {"withdrawn", "update BusiBudget set status = '0' where budgid = 2", "2/001：已被他人修改"},
        {"amount", "update BusiBudget set duemoney = duemoney + 0.01 where budgid = 2", "2/001：已被他人修改"},
        {"deleted", "delete from BusiBudget where budgid = 2", "2/001：已被他人删除"},
    };
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("delete from BusiBudget");
        AddBudgets({{1, "320001001"}, {2, "320001001"}});
        Choose("rbtnOK");
        Choose("rbtnNO");
        TickAll();
        Click("tbtnConfirm");
        Exec(c.Change);
        Messages().clear();
        Revert();
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[1].Detail, c.Told);
        EXPECT_EQ(StatusOf(1, 2025), "0");
    }
}

// A revert that saved nothing can be tried again.
TEST_P(BudgetRevertTest, ABusyRevertSavesNothingAndStaysOffered)
{
    Options.TimeLimits.LockSeconds = 1;
    OpenDetail();
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    const bool sqlite = GetParam() == TWindowBackend::SQLite;
    Exec(sqlite ? "begin immediate" : "begin");
    if (!sqlite)
        Exec("lock table BusiBudget in exclusive mode");
    Revert();
    Exec("rollback");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].Text, "数据库忙，未保存任何数据，请稍后重试。");
    EXPECT_EQ(StatusOf(1, 2025), "1");
    EXPECT_EQ(Audit().size(), 1u);
    ASSERT_TRUE(Offered());
    Revert();
    EXPECT_EQ(StatusOf(1, 2025), "0");
    EXPECT_FALSE(Offered());
}

TEST_P(BudgetRevertTest, SetsBackAWithdrawAndStaysOfferedUntilTheNextWrite)
{
    OpenDetail();
    Choose("rbtnOK");
    TickAll();
    Click("tbtnCancel");
    EXPECT_EQ(StatusOf(4, 2025), "0");
    // Other lists, layouts and units do not end it.
    Choose("rbtnNO");
    Choose("rbtnSum");
    Tree()->SetSelected(Node("320002 教育局"));
    EXPECT_TRUE(Offered());
    Shown->Answers.push_back(IDYES);
    Click("tbtnRevert");
    EXPECT_EQ(Messages().at(0).Text, "将上次撤销的1条预算指标还原为已确认？");
    EXPECT_EQ(StatusOf(4, 2025), "1");
    EXPECT_EQ(Audit(), (Table{{"4", "1", "0"}, {"4", "0", "1"}}));
    EXPECT_FALSE(Offered());
}

TEST_P(BudgetRevertTest, TheNextWriteDecidesWhatIsSetBack)
{
    OpenDetail();
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    TickAll();
    Click("tbtnConfirm"); // the other two: only these are set back
    Revert();
    EXPECT_EQ(Messages().at(0).Text, "将上次确认的2条预算指标还原为未确认？");
    EXPECT_EQ(Strip(), "已还原2条");
    int confirmed = 0;
    for (const auto& [id, status] : Statuses())
        confirmed += id <= 3 && status == "1";
    EXPECT_EQ(confirmed, 1);

    // After a deletion there is nothing to set back.
    TickAll();
    Click("tbtnConfirm");
    ASSERT_TRUE(Offered());
    Choose("rbtnOK");
    ASSERT_TRUE(Tick(0));
    Shown->Answers.push_back(IDYES);
    Click("tbtnDel");
    EXPECT_EQ(Statuses().size(), 4u);
    EXPECT_FALSE(Offered());
}

// The ids come from the write: a summary group's rows, whatever its condition reached.
TEST_P(BudgetRevertTest, SetsBackTheRowsOfAConfirmedGroup)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001", "1"}});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Rows(), 2); // one group and the totals row
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "1"}}));
    Revert();
    EXPECT_EQ(Messages().at(0).Text, "将上次确认的2条预算指标还原为未确认？");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetRevertTest, WINDOW_BACKENDS);

} // namespace
