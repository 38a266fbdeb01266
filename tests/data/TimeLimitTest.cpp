// Time limits: a server that never answers, a lock held by another
// connection, a statement that runs too long; each says what ran out.
#include "tests/data/DbTestSupport.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Transaction.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A loopback port whose connections the kernel accepts and nobody answers.
class TSilentListener {
public:
    // The zeroed address asks for port 0, which lets the kernel pick a free one. There is no call
    // to accept: the kernel completes connections for the backlog of 16 by itself, so a client
    // connects and then waits for a reply that does not come.
    TSilentListener()
    {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order matters: the port exists after bind, connections are taken after listen, and
        // getsockname then reads the chosen port back into the same address. The chain stops at
        // the first failure.
        if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(FSocket, 16) != 0 ||
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no loopback listener";
        // The port is stored in network byte order and would be a different number without the
        // conversion.
        Port = ntohs(address.sin_port);
    }
    ~TSilentListener() { close(FSocket); }
    int Port = 0;

private:
    int FSocket = -1;
};

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// wait.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A connection string template for one driver. Text must contain %p, because the test replaces the
// position found without checking it.
struct TSilentServer {
    const char* Name;
    const char* Text; // %p is the port
};

} // namespace

class ConnectTimeLimit : public testing::TestWithParam<TSilentServer> {};

TEST_P(ConnectTimeLimit, AServerThatNeverAnswersTimesOut)
{
    TSilentListener listener;
    std::string text = GetParam().Text;
    // Replaces the two characters of %p with the port, which is known only once the listener
    // exists.
    text.replace(text.find("%p"), 2, std::to_string(listener.Port));
    TADOConnection connection(nullptr);
    // The key sets a limit of two seconds for this connection, where the next test relies on the
    // process default.
    connection.SetConnectionString(text + ";Connect Timeout=2");
    const auto start = Clock::now();
    try {
        connection.Open();
        FAIL() << "connected to a server that never answers";
    } catch (const EDatabaseError& e) {
        // The same wording is expected from both drivers, so a caller can recognise a timeout
        // without knowing which one is in use.
        EXPECT_NE(e.Message().find("connection timed out"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find("s3cret"), std::string::npos) << e.Message();
    }
    // Two seconds of limit plus three of slack for a slow machine. Without a working limit the
    // open would hang well past that.
    EXPECT_LT(SecondsSince(start), 2 + 3.0);
    EXPECT_FALSE(connection.Connected());
}

// The ODBC case names its driver in the string and so needs that driver installed; no PostgreSQL
// server has to run for either case.
INSTANTIATE_TEST_SUITE_P(
    Drivers, ConnectTimeLimit,
    testing::Values(TSilentServer{"PostgreSQL", "Provider=PostgreSQL;Data Source=127.0.0.1;Port=%p;Initial Catalog=b;"
                                                "User ID=u;Password=s3cret"},
                    TSilentServer{"Odbc", "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%p;"
                                          "Database=b;User ID=u;Password=s3cret"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ConnectTimeLimitDefaults, TheProcessDefaultAppliesWithoutAKey)
{
    TSilentListener listener;
    // The defaults hold for the whole process, so they are saved here and put back right after the
    // open, before they can shorten another test's connects.
    const TTimeLimits before = TADOConnection::DefaultTimeLimits();
    TTimeLimits limits = before;
    limits.ConnectSeconds = 2;
    TADOConnection::SetDefaultTimeLimits(limits);
    TADOConnection connection(nullptr);
    // No Connect Timeout key in this string: the two seconds can come from nowhere but the default
    // set above.
    connection.SetConnectionString("Provider=PostgreSQL;Data Source=127.0.0.1;Port=" + std::to_string(listener.Port) +
                                   ";Initial Catalog=b;User ID=u;Password=p");
    const auto start = Clock::now();
    EXPECT_THROW(connection.Open(), EDatabaseError);
    // EXPECT_THROW records a failure and goes on, so this line is reached even when the open did
    // not raise as expected.
    TADOConnection::SetDefaultTimeLimits(before);
    EXPECT_LT(SecondsSince(start), 2 + 3.0);
}

class LockTimeLimit : public TDbTest {};

TEST_P(LockTimeLimit, ALockHeldByAnotherConnectionRunsOutAndSaysSo)
{
    auto holder = NewConnection();
    std::string t = Table("locked");
    Exec(*holder, "CREATE TABLE " + t + " (id INTEGER PRIMARY KEY, n INTEGER)");
    Exec(*holder, "INSERT INTO " + t + " VALUES (1, 0)");
    TADOConnection waiter(nullptr);
    waiter.SetConnectionString(ConnectionString + ";Lock Timeout=1");
    // Connects the waiter now, so that the time measured later is the wait for the lock and not
    // the connecting.
    Exec(waiter, "SELECT 1");

    TTransaction held(*holder);
    // Takes the lock and keeps it, as the transaction stays open: PostgreSQL locks the row, SQLite
    // the whole database against other writers.
    Exec(*holder, "UPDATE " + t + " SET n = 1 WHERE id = 1");
    const auto start = Clock::now();
    try {
        Exec(waiter, "UPDATE " + t + " SET n = 2 WHERE id = 1");
        FAIL() << "written through another connection's lock";
    } catch (const EDatabaseError& e) {
        // Running out of time on a lock counts as busy, not as a lost connection, so a caller can
        // tell that trying again may help.
        EXPECT_TRUE(e.Busy()) << e.Message();
        EXPECT_FALSE(e.ConnectionLost());
        EXPECT_NE(e.Message().find("lock time limit of 1 s"), std::string::npos) << e.Message();
    }
    const double waited = SecondsSince(start);
    // A lower bound as well, because an error that came at once would mean the waiter did not
    // wait. 0.9 leaves room for timer rounding.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 1 + 3.0);
    held.Commit();
    // The same waiter connection is used again: the failed wait must not have damaged its session.
    Exec(waiter, "UPDATE " + t + " SET n = 2 WHERE id = 1"); // free again
}

INSTANTIATE_TEST_SUITE_P(Backends, LockTimeLimit, DB_BACKENDS);

class CommandTimeLimit : public TDbTest {};

// The limit counts from a statement's start, not from the connection's: an
// idle connection runs its next statement, one that runs too long is
// cancelled, and the session goes on.
TEST_P(CommandTimeLimit, AStatementThatRunsTooLongIsCancelled)
{
    auto connection = NewConnection();
    connection->SetConnectionString(ConnectionString + ";Command Timeout=1");
    Exec(*connection, "SELECT 1");
    // 1.3 seconds is longer than the limit of 1. If the limit ran from the connection's opening or
    // from the previous statement, SELECT 2 would be cancelled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    Exec(*connection, "SELECT 2");
    const bool sqlite = Backend() == TBackend::SQLite;
    const auto start = Clock::now();
    try {
        // SQLite has no sleep function in SQL, so it counts a recursion without an end. PostgreSQL
        // sleeps for 5 seconds, longer than the 4 allowed below, so a statement that was not
        // cancelled fails the test either way.
        Exec(*connection, sqlite ? "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"
                                 : "SELECT pg_sleep(5)");
        FAIL() << "ran past the limit";
    } catch (const EDatabaseError& e) {
        // Each engine words its own cancellation, so the expected text depends on the backend.
        EXPECT_NE(e.Message().find(sqlite ? "interrupted" : "statement timeout"), std::string::npos) << e.Message();
        EXPECT_FALSE(e.ConnectionLost());
    }
    EXPECT_GE(SecondsSince(start), 0.9);
    EXPECT_LT(SecondsSince(start), 1 + 3.0);
    Exec(*connection, "SELECT 3"); // the session goes on
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandTimeLimit, DB_BACKENDS);
