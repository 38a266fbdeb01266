// The history pane: the audit rows of the selected row, read once the selection rests.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/core/SystemInfo.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using Lines = std::vector<std::string>;

class BudgetHistoryTest : public BudgetWindowTest {
protected:
    // Lets the window run for a while, as a user who waits.
    static void Rest(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Each history row without its time: 编号 原状态 新状态 处室 用户 机器 原因.
    Lines History()
    {
        Lines lines;
        auto* grid = Get<TNextGrid>("ngdHistory");
        for (int row = 0; grid && row < grid->RowCount(); ++row) {
            std::string line;
            for (int col = 1; col < grid->Columns().Count(); ++col)
                line += (col > 1 ? "|" : "") + grid->Cells(col, row);
            lines.push_back(line);
        }
        return lines;
    }
    int RowOf(const std::string& budgid)
    {
        const std::vector<std::string> ids = Column("budgid");
        return static_cast<int>(std::find(ids.begin(), ids.end(), budgid) - ids.begin());
    }
    std::string Who() { return "|06|" + OsUserName() + "|" + MachineName() + "|"; }
};

TEST_P(BudgetHistoryTest, ShowsTheSelectedRowsAuditRowsNewestFirst)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    auto* show = Get<TMenuItem>("mnuShowHistory");
    ASSERT_TRUE(show->Enabled());
    EXPECT_FALSE(Get<TPanel>("pnlHistory")->Visible());
    show->Click();
    EXPECT_TRUE(Get<TPanel>("pnlHistory")->Visible());
    EXPECT_TRUE(show->Checked());

    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(RowOf("1")));
    Click("tbtnConfirm");
    Choose("rbtnOK");
    ASSERT_TRUE(Tick(RowOf("1")));
    Click("tbtnCancel");
    Choose("rbtnNO");
    Grid()->SelectRow(RowOf("1"));
    EXPECT_TRUE(History().empty()); // not before the selection rests
    Rest(400);
    EXPECT_EQ(History(), (Lines{"1|已确认|未确认" + Who(), "1|未确认|已确认" + Who()}));

    Grid()->SelectRow(RowOf("2"));
    Rest(400);
    EXPECT_TRUE(History().empty());

    // A group shows the history of its rows.
    Choose("rbtnSum");
    Grid()->SelectRow(0);
    Rest(400);
    EXPECT_EQ(History().size(), 2u);

    show->Click();
    EXPECT_FALSE(Get<TPanel>("pnlHistory")->Visible());
}

// A withdraw's reason and a revert, as the pane shows them.
TEST_P(BudgetHistoryTest, ShowsAWithdrawsReasonAndARevert)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Get<TMenuItem>("mnuShowHistory")->Click();
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    Click("tbtnConfirm");
    Choose("rbtnOK");
    Get<TEdit>("edtReason")->SetText("退回重报");
    ASSERT_TRUE(Tick(0));
    Click("tbtnCancel");
    Shown->Answers.push_back(IDYES);
    Click("tbtnRevert");
    ASSERT_EQ(Rows(), 2); // the row, confirmed again, and the totals row
    Grid()->SelectRow(0);
    Rest(400);
    EXPECT_EQ(History(), (Lines{"1|未确认|已确认" + Who(), "1|已确认|未确认" + Who() + "退回重报",
                                "1|未确认|已确认" + Who()}));
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetHistoryTest, WINDOW_BACKENDS);

} // namespace
