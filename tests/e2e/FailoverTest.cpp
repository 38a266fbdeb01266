// The window on a PostgreSQL primary and its synchronous standby, both named
// in the connection string with the session attrs read-write: the primary
// stops under the window (between two clicks, and once in the middle of a
// confirm), the standby is promoted, and the same window goes on there. What
// was reported saved is on the new primary, what was reported not saved is
// not, and while no server takes writes the user is told once per click.
#include "tests/e2e/BudgetWindowFixture.h"
#include "tests/support/ServerControl.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <regex>
#include <thread>

namespace {

using Ids = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;

class FailoverTest : public BudgetWindowTest {
protected:
    void SetUp() override
    {
        Primary = std::make_unique<TOwnPostgres>();
        ASSERT_TRUE(Primary->Started());
        Standby = std::make_unique<TOwnPostgres>(TStandbyOf{*Primary});
        ASSERT_TRUE(Standby->Started());
        PgServer = Primary->ConnectionString();
        BudgetWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::string both = "Data Source=127.0.0.1,127.0.0.1;Port=" + std::to_string(Primary->Port()) + "," +
                                 std::to_string(Standby->Port()) + ";Target Session Attrs=read-write;";
        Options.ConnectionString =
            std::regex_replace(Options.ConnectionString, std::regex("Data Source=[^;]*;Port=[0-9]+;"), both);
        ASSERT_NE(Options.ConnectionString.find(both), std::string::npos) << Options.ConnectionString;
        Options.ConnectionString += ";Connect Timeout=5";
        AddStandardUnits();
        AddBudgets({{1, "320001001"}, {2, "320001001"}, {3, "320001001"}, {4, "320001001"}, {5, "320001001"}});
    }
    void TearDown() override
    {
        BudgetWindowTest::TearDown();
        PgServer.clear();
        Standby.reset();
        Primary.reset();
    }

    // The standby takes over; the test reads from it from now on.
    void FailOver()
    {
        Standby->Promote();
        PgServer = Standby->ConnectionString();
        ReopenTestConnection();
    }

    // Ticks the listed rows of these budget ids.
    void TickIds(const Ids& ids)
    {
        const Ids listed = Column("budgid");
        for (const std::string& id : ids)
            for (size_t row = 0; row < listed.size(); ++row)
                if (listed[row] == id) {
                    ASSERT_TRUE(Tick(static_cast<int>(row))) << id;
                }
    }

    std::unique_ptr<TOwnPostgres> Primary;
    std::unique_ptr<TOwnPostgres> Standby;
};

TEST_P(FailoverTest, ThePrimaryStopsBetweenTwoClicksAndTheSameWindowGoesOnOnTheStandby)
{
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickIds({"1"});
    Click("tbtnConfirm");
    ASSERT_TRUE(Messages().empty()) << MessageTexts();

    Primary->Stop();
    TickIds({"2"});
    Click("tbtnConfirm");
    ASSERT_EQ(Messages().size(), 1u) << MessageTexts();
    EXPECT_EQ(Messages()[0].Text, "数据库连接已断开，未保存任何数据。") << MessageTexts();

    FailOver();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "0"}, {4, "0"}, {5, "0"}}));
    Shown->History.clear();
    Choose("rbtnSum");
    Choose("rbtnDetail");
    ASSERT_EQ(Column("budgid"), (Ids{"2", "3", "4", "5", "合计"}));
    TickIds({"2", "3"});
    Click("tbtnConfirm");
    EXPECT_TRUE(Messages().empty()) << MessageTexts();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "1"}, {4, "0"}, {5, "0"}}));
    EXPECT_EQ(Column("budgid"), (Ids{"4", "5", "合计"}));
}

// The primary is stopped while its update waits in a trigger: nothing of the
// confirm is on the standby, and the next confirm there saves.
TEST_P(FailoverTest, ThePrimaryStopsInTheMiddleOfAConfirm)
{
    const std::string port = std::to_string(Primary->Port());
    Exec("create function hold_on_primary() returns trigger language plpgsql as $$ begin "
         "if inet_server_port() = " + port + " then perform pg_sleep(60); end if; return null; end $$");
    Exec("create trigger hold_on_primary before update on BusiBudget for each statement "
         "execute function hold_on_primary()");
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    TickIds({"1", "2", "3"});
    std::thread stopper([&] {
        const QString name = QStringLiteral("failover-watch");
        {
            ASSERT_TRUE(OpenSecondConnection(name));
            QSqlDatabase db = QSqlDatabase::database(name, false);
            bool held = false;
            for (int tries = 0; tries < 1000 && !held; ++tries) {
                QSqlQuery waiting(db);
                held = waiting.exec(QStringLiteral("select count(*) from pg_stat_activity where wait_event = 'PgSleep'")) &&
                       waiting.next() && waiting.value(0).toInt() > 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(held) << "the confirm never reached the trigger";
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        Primary->Stop();
    });
    Click("tbtnConfirm");
    stopper.join();
    ASSERT_EQ(Messages().size(), 1u) << MessageTexts();
    EXPECT_EQ(Messages()[0].Text, "数据库连接已断开，未保存任何数据。") << MessageTexts();

    FailOver();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}, {5, "0"}}));
    Shown->History.clear();
    Choose("rbtnSum");
    Choose("rbtnDetail");
    TickIds({"1", "2"});
    Click("tbtnConfirm");
    EXPECT_TRUE(Messages().empty()) << MessageTexts();
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "1"}, {3, "0"}, {4, "0"}, {5, "0"}}));
}

INSTANTIATE_TEST_SUITE_P(Db, FailoverTest, testing::Values(TWindowBackend::PostgreSQL), WindowBackendName);

} // namespace
