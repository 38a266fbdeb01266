// A connection outlives a restart of the server it is connected to.
#include "tests/data/DbTestSupport.h"
#include "tests/support/ServerControl.h"

#include <thread>

namespace {
std::string Answer(TADOConnection& connection)
{
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL().SetText("SELECT 'up' AS state");
    query.Open();
    return query.FieldByName("state")->AsString();
}

// The answer on a worker thread's clone, or the error's text with "lost: " in
// front when it says the connection is lost.
std::string WorkerAnswer(TADOConnection& connection)
{
    std::string answer;
    std::thread worker([&] {
        try {
            answer = Answer(connection);
        } catch (const EDatabaseError& e) {
            answer = (e.ConnectionLost() ? "lost: " : "") + e.Message();
        }
    });
    worker.join();
    return answer;
}
} // namespace

TEST(Reconnect, TheNextQueryAfterAServerRestartWorks)
{
    if (std::system("ls /usr/lib/postgresql/*/bin/initdb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "PostgreSQL is not installed";
    TOwnPostgres server;
    ASSERT_TRUE(server.Started());
    TADOConnection connection(nullptr);
    connection.SetConnectionString(server.ConnectionString());
    EXPECT_EQ(Answer(connection), "up");

    server.Stop();
    for (int attempt = 0; attempt < 2; ++attempt) // lost, then still away
        try {
            Answer(connection);
            FAIL() << "answered with the server stopped";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.ConnectionLost()) << attempt << ": " << e.Message();
        }

    EXPECT_EQ(WorkerAnswer(connection).substr(0, 6), "lost: ");

    server.Start();
    EXPECT_EQ(WorkerAnswer(connection), "up"); // before the owning thread asks again
    EXPECT_EQ(Answer(connection), "up");
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(WorkerAnswer(connection), "up");
}
