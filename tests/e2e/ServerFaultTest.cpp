// The window over a database server that goes away and comes back, over
// rows and tables another session holds locked, and over rows another session
// changes while a confirm runs: the user is told, nothing is written that
// should not be, and the next action after the fault works.
#include "tests/e2e/BudgetWindowFixture.h"
#include "tests/support/ServerControl.h"

#include "host/HostFrame.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/ToolBar.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using Ids = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;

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
    // One box: the list read after the write, which fails too, is told after it in the strip.
    ASSERT_EQ(Messages().size(), 1u) << MessageTexts();
    EXPECT_EQ(Messages()[0].Text, "数据库连接已断开，未保存任何数据。");
    EXPECT_EQ(Messages()[0].Detail, "");
    EXPECT_EQ(Get<TMessageStrip>("MessageStrip")->Text().rfind("数据库连接已断开，未保存任何数据。 读取预算数据失败：", 0),
              0u)
        << Get<TMessageStrip>("MessageStrip")->Text();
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
    // The first list read whole since the click has the row ticked again.
    EXPECT_EQ(Column("chk")[0], "True");
    EXPECT_NE(Column("chk")[1], "True");
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"2", "合计"}));
    EXPECT_NE(Column("chk")[0], "True"); // all saved: nothing kept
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
    EXPECT_EQ(Messages()[0].Text, "指定的AdoConnection没有打开！") << MessageTexts();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Get<TToolButton>("tbtnConfirm")->Enabled());

    // Back again: closing and opening the window is all it takes.
    Server->Start();
    Window->Close();
    Host->App()->ProcessMessages();
    Shown->History.clear();
    EXPECT_EQ(Host->OpenWindow(THostFrame::BudgetWindowClass), 0);
    Window = Host->Frame()->MDIChildren(0);
    EXPECT_TRUE(Messages().empty()) << MessageTexts();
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
    void Commit() { ASSERT_TRUE(QSqlDatabase::database(Holder, false).commit()); }
    // The one message box shown so far: that text (and detail).
    void ExpectOneBox(const std::string& text, std::optional<std::string> detail = std::nullopt)
    {
        ASSERT_EQ(Messages().size(), 1u) << MessageTexts();
        EXPECT_EQ(Messages()[0].Text, text);
        if (detail) {
            EXPECT_EQ(Messages()[0].Detail, *detail);
        }
    }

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
    ExpectOneBox("数据库忙，未保存任何数据，请稍后重试。", "");
    Release();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
    // The ticks are kept: once it is let go the same click goes through.
    EXPECT_EQ(Column("chk"), (Ids{"True", "True", "False"}));
    Shown->History.clear();
    Click("tbtnConfirm");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}}));
    EXPECT_TRUE(Messages().empty()) << MessageTexts();
}

// Another user's change of a listed amount, not yet committed: the confirm
// waits for it, writes nothing and says the database is busy; once it is
// committed the changed row is left out and the other written.
TEST_P(LockedTest, AnUncommittedChangeMakesTheConfirmBusyAndOnceCommittedIsLeftOut)
{
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    Hold("update BusiBudget set budgmoney = 9999999.99 where budgid = 2");
    Click("tbtnConfirm");
    ExpectOneBox("数据库忙，未保存任何数据，请稍后重试。");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
    Commit();

    Shown->History.clear();
    Click("tbtnConfirm"); // the ticks kept
    ExpectOneBox("已保存1条，未保存1条。", "2/在职人员工资：已被他人修改");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}}));
    EXPECT_EQ(Select("select budgmoney from BusiBudget where budgid = 2"),
              (std::vector<std::vector<std::string>>{{"9999999.99"}}));
}

// Another user commits a change while the confirm runs. A SQLite write
// transaction holds the database from its start: PostgreSQL only, where the
// confirm reads and writes in one snapshot without a table lock.
class RacingWriterTest : public LockedTest {
protected:
    // Makes the change on a session and thread of its own and commits it once
    // the confirm's session waits for it, or (afterwards) once the confirm is done.
    void ConfirmWhileAnotherCommits(const std::string& change, bool afterwards = false)
    {
        std::promise<void> made, confirmed;
        std::thread writer([&] { CommitWhenWaitedFor(change, made, afterwards ? &confirmed : nullptr); });
        made.get_future().wait();
        Click("tbtnConfirm");
        confirmed.set_value();
        writer.join();
    }

private:
    void CommitWhenWaitedFor(const std::string& change, std::promise<void>& made, std::promise<void>* confirmed)
    {
        const QString name = QStringLiteral("budget-racing-writer");
        {
            bool held = OpenSecondConnection(name);
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery query(db);
            held = held && db.transaction() && query.exec(QString::fromStdString(change));
            EXPECT_TRUE(held) << query.lastError().text().toStdString();
            made.set_value();
            if (held) {
                if (confirmed)
                    confirmed->get_future().wait();
                else
                    EXPECT_TRUE(WaitUntilWaitedFor(db)) << "the confirm never waited for the change";
                EXPECT_TRUE(db.commit());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Until another session waits for a lock this one holds, at most 5 s.
    static bool WaitUntilWaitedFor(const QSqlDatabase& db)
    {
        for (int tries = 0; tries < 1000; ++tries) {
            QSqlQuery waiting(db);
            if (waiting.exec(QStringLiteral("select count(*) from pg_locks where not granted and "
                                            "pg_backend_pid() = any(pg_blocking_pids(pid))")) &&
                waiting.next() && waiting.value(0).toInt() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// The change is committed while the confirm's update waits for the row: the
// check read the row as listed in the confirm's snapshot, so its update
// fails as a concurrent change and nothing is saved.
TEST_P(RacingWriterTest, AnAmountCommittedDuringTheConfirmMakesItBusy)
{
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    ASSERT_TRUE(Tick(0));
    ASSERT_TRUE(Tick(1));
    ConfirmWhileAnotherCommits("update BusiBudget set budgmoney = 9999999.99 where budgid = 2");
    ExpectOneBox("数据库忙，未保存任何数据，请稍后重试。");
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}}));
}

// A row moved into the listed status of a ticked group, committed after the
// confirm's snapshot: the confirm neither waits for it nor counts or writes it.
TEST_P(RacingWriterTest, ARowMovedIntoAGroupAfterTheSnapshotIsNeitherCheckedNorWritten)
{
    AddBudgets({{3, "320001001", "1"}});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Rows(), 2); // the group of rows 1 and 2, and the totals row
    ASSERT_TRUE(Tick(0));
    ConfirmWhileAnotherCommits("update BusiBudget set status = '0' where budgid = 3", true);
    EXPECT_TRUE(Messages().empty()) << MessageTexts();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}}));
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
    EXPECT_EQ(Messages()[0].Text.rfind("读取预算数据失败：", 0), 0u) << MessageTexts();
    EXPECT_NE(Messages()[0].Text.find("lock"), std::string::npos) << MessageTexts();
    EXPECT_EQ(Rows(), 0);
    Release();
    Choose("rbtnDetail");
    EXPECT_EQ(Rows(), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, LockedTest, WINDOW_BACKENDS);
INSTANTIATE_TEST_SUITE_P(Db, LockedTableTest, testing::Values(TWindowBackend::PostgreSQL), WindowBackendName);
INSTANTIATE_TEST_SUITE_P(Db, RacingWriterTest, testing::Values(TWindowBackend::PostgreSQL), WindowBackendName);

} // namespace
