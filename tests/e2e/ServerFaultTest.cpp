// The window over a database server that goes away and comes back, and over
// rows and tables another session holds locked: the user is told, nothing is
// written that should not be, and the next action after the fault works.
#include "tests/e2e/BudgetWindowFixture.h"
#include "tests/support/ServerControl.h"

#include "host/HostFrame.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/ToolBar.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using Ids = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;

bool Told(const std::vector<TRecordingPresenter::Shown>& shown, const std::string& text)
{
    for (const auto& m : shown)
        if (m.Text.find(text) != std::string::npos)
            return true;
    return false;
}

std::string Texts(const std::vector<TRecordingPresenter::Shown>& shown)
{
    std::string texts;
    for (const auto& m : shown)
        texts += m.Text + "\n";
    return texts;
}

// On a PostgreSQL cluster of the test's own, stopped and started under the window.
class ServerRestartTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        Server = std::make_unique<TOwnPostgres>();
        ASSERT_TRUE(Server->Started());
        PgServer = Server->ConnectionString();
        BudgetWindowTest::SetUp();
    }
    void TearDown() override
    {
        BudgetWindowTest::TearDown();
        PgServer.clear();
        Server.reset();
    }
    std::unique_ptr<TOwnPostgres> Server;
};

TEST_P(ServerRestartTest, NothingIsWrittenWhileTheServerIsAwayAndTheNextActionWorks)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_EQ(Column("budgid"), (Ids{"1", "2", "合计"}));
    ASSERT_TRUE(Tick(0));

    Server->Stop();
    Click("tbtnConfirm");
    EXPECT_TRUE(Told(Messages(), "未保存任何数据")) << Texts(Messages());
    EXPECT_TRUE(Told(Messages(), "读取预算数据失败：")) << Texts(Messages());
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Get<TToolButton>("tbtnConfirm")->Enabled());
    const size_t told = Messages().size();
    Choose("rbtnOK");
    EXPECT_EQ(Messages().size(), told + 1); // one more refresh, one more failure
    EXPECT_EQ(Rows(), 0);

    Server->Start();
    ReopenTestConnection();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
    Choose("rbtnNO");
    EXPECT_EQ(Messages().size(), told + 1);
    EXPECT_EQ(Column("budgid"), (Ids{"1", "2", "合计"}));
    ASSERT_TRUE(Tick(1));
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "1"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"1", "合计"}));
}

TEST_P(ServerRestartTest, AWindowOpenedWhileTheServerIsAwaySaysSoAndListsNothing)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Window->Close();
    Host->App()->ProcessMessages(); // the closed window goes
    Server->Stop();
    EXPECT_EQ(Host->OpenWindow(THostFrame::BudgetWindowClass), 0);
    ASSERT_GT(Host->Frame()->MDIChildCount(), 0);
    Window = Host->Frame()->MDIChildren(0);
    // The unit tree finds its connection closed.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "指定的AdoConnection没有打开！") << Texts(Messages());
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Get<TToolButton>("tbtnConfirm")->Enabled());

    // Back again: closing and opening the window is all it takes.
    Server->Start();
    Window->Close();
    Host->App()->ProcessMessages();
    Shown->History.clear();
    EXPECT_EQ(Host->OpenWindow(THostFrame::BudgetWindowClass), 0);
    Window = Host->Frame()->MDIChildren(0);
    EXPECT_TRUE(Messages().empty()) << Texts(Messages());
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_EQ(Rows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Db, ServerRestartTest, testing::Values(TWindowBackend::PostgreSQL), WindowBackendName);

// Another session holds what the window needs, past the window's lock time limit.
class LockedTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        BudgetWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Options.ConnectionString += ";Lock Timeout=1";
        AddStandardUnits();
        AddBudgets({{1, "320001001"}, {2, "320001001"}});
        ASSERT_TRUE(OpenSecondConnection(Holder));
    }
    void TearDown() override
    {
        {
            QSqlDatabase holder = QSqlDatabase::database(Holder, false);
            holder.rollback();
            holder.close();
        }
        QSqlDatabase::removeDatabase(Holder);
        BudgetWindowTest::TearDown();
    }
    void Hold(const std::string& sql)
    {
        QSqlDatabase holder = QSqlDatabase::database(Holder, false);
        ASSERT_TRUE(holder.transaction()) << holder.lastError().text().toStdString();
        QSqlQuery query(holder);
        ASSERT_TRUE(query.exec(QString::fromStdString(sql))) << query.lastError().text().toStdString();
    }
    void Release() { QSqlDatabase::database(Holder, false).rollback(); }

    const QString Holder = QStringLiteral("budget-lock-holder");
};

TEST_P(LockedTest, ARowHeldByAnotherWriterIsNotWrittenAndTheUserIsTold)
{
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    if (GetParam() == TWindowBackend::SQLite)
        Hold("update BusiBudget set filename = filename where budgid = 2"); // the writer's lock on the file
    else
        Hold("select budgid from BusiBudget where budgid = 2 for update");
    Click("tbtnConfirm");
    EXPECT_TRUE(Told(Messages(), "未保存任何数据")) << Texts(Messages());
    Release();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
    // Once it is let go the same confirm goes through.
    Shown->History.clear();
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}}));
    EXPECT_TRUE(Messages().empty()) << Texts(Messages());
}

// Readers of a SQLite file in WAL mode never wait for a writer: PostgreSQL only.
class LockedTableTest : public LockedTest {};

TEST_P(LockedTableTest, AListThatWaitsPastTheLimitIsToldAndShowsNothing)
{
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_EQ(Rows(), 3);
    Hold("lock table BusiBudget in access exclusive mode");
    Choose("rbtnSum");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text.rfind("读取预算数据失败：", 0), 0u) << Texts(Messages());
    EXPECT_NE(Messages()[0].Text.find("lock"), std::string::npos) << Texts(Messages());
    EXPECT_EQ(Rows(), 0);
    Release();
    Choose("rbtnDetail");
    EXPECT_EQ(Rows(), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, LockedTest, WINDOW_BACKENDS);
INSTANTIATE_TEST_SUITE_P(Db, LockedTableTest, testing::Values(TWindowBackend::PostgreSQL), WindowBackendName);

} // namespace
