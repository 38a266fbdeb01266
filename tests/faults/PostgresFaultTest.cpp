// Every write path of the budget store on PostgreSQL, with the writer's
// connection ended by the server at each point between two statements of the
// write and just before its commit (pg_terminate_backend), and with the server
// stopped at some of those points: nothing is half-written, the audit rows
// match the rows written, and the user is told the matching message.
#include "tests/faults/WriteFixture.h"
#include "tests/support/ServerControl.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char* const SLost = "数据库连接已断开，未保存任何数据。";
const char* const SUnknown = "数据库连接已断开，无法确认是否已保存，请刷新后查看。";

// One server of this program's own, so that it can be stopped.
TOwnPostgres& Server()
{
    static TOwnPostgres server;
    return server;
}

void Exec(TAdoConn& connection, const std::string& sql, const TParamValues& params = {})
{
    TADOCommand command(nullptr);
    command.SetConnection(&connection);
    command.CommandText = sql;
    command.SetParamValues(params);
    command.Execute();
}

class PostgresWriteFaults : public testing::TestWithParam<TWritePath> {
protected:
    void SetUp() override
    {
        if (!Server().Started()) {
            if (std::getenv("CI"))
                FAIL() << "the PostgreSQL server of the fault tests did not start";
            GTEST_SKIP() << "no PostgreSQL server for the fault tests";
        }
        Admin.SetConnectionString(Server().ConnectionString());
    }

    // The fixture anew in an empty schema.
    void Reset()
    {
        Exec(Admin, "drop schema if exists public cascade");
        Exec(Admin, "create schema public");
        for (const std::string& statement : FixtureStatements(TFixtureEngine::PostgreSQL, GetParam()))
            Exec(Admin, statement);
        if (Ticked.Selection.Rows.empty())
            Ticked = TickEverything(Admin, GetParam());
    }

    // Runs the path; at the hook's nth call the action runs. Returns the hook's calls.
    int RunWith(int nth, const std::function<void(TAdoConn&)>& action, TBudgetWriteResult& result)
    {
        TAdoConn writer(nullptr);
        writer.SetConnectionString(Server().ConnectionString());
        writer.Open();
        int calls = 0;
        TBudgetStore::SetStatementHook([&] {
            if (++calls == nth)
                action(writer);
        });
        result = RunPath(writer, GetParam(), Ticked);
        TBudgetStore::SetStatementHook(nullptr);
        return calls;
    }

    // What the database holds matches what the user was told.
    void ExpectNothingWritten(const TBudgetWriteResult& result, const char* message, int nth)
    {
        const TAfterWrite after = ReadBack(Admin, GetParam());
        EXPECT_EQ(after.Changed, 0) << "at statement " << nth;
        EXPECT_EQ(after.AuditRows, 0) << "at statement " << nth;
        EXPECT_EQ(BudgetWriteMessage(result, GetParam().Action, false).Text, message)
            << "at statement " << nth << ": " << result.Error;
    }

    TAdoConn Admin{nullptr};
    TTicked Ticked;
};

void Terminate(TAdoConn& admin, TAdoConn& writer)
{
    TADOQuery pid(nullptr);
    pid.SetConnection(&writer);
    pid.SQL().SetText("select pg_backend_pid() as pid");
    pid.Open();
    Exec(admin, "select pg_terminate_backend(cast(:pid as integer), 5000)", {{"pid", pid.FieldByName("pid")->Value()}});
}

TEST_P(PostgresWriteFaults, AConnectionEndedBetweenAnyTwoStatementsSavesNothing)
{
    Reset();
    TBudgetWriteResult passed;
    const int statements = RunWith(0, [](TAdoConn&) {}, passed);
    ASSERT_GT(statements, 2);
    {
        const TAfterWrite after = ReadBack(Admin, GetParam());
        EXPECT_EQ(after.Changed, Ticked.SavedRows);
        if (GetParam().Audit)
            EXPECT_EQ(after.AuditRows, after.Changed);
    }
    for (int nth = 1; nth <= statements; ++nth) {
        Reset();
        TBudgetWriteResult result;
        RunWith(nth, [&](TAdoConn& writer) { Terminate(Admin, writer); }, result);
        ExpectNothingWritten(result, SLost, nth);
    }
    // Without a fault the same write passes.
    EXPECT_EQ(passed.Outcome, TWriteOutcome::Done) << passed.Error;
    std::fprintf(stderr, "%s: connection ended before each of statements 1..%d (the last one the commit)\n",
                 PathName(GetParam()).c_str(), statements);
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresWriteFaults, testing::ValuesIn(AllWritePaths()),
                         [](const testing::TestParamInfo<TWritePath>& info) {
                             std::string name;
                             for (char c : PathName(info.param))
                                 if (c != ' ')
                                     name += c;
                             return name;
                         });

// The server stops at the first statement, in the middle and just before
// the commit; it is started again for the next click.
class PostgresServerStops : public PostgresWriteFaults {};

TEST_P(PostgresServerStops, AServerStoppedDuringTheWriteSavesNothing)
{
    Reset();
    TBudgetWriteResult result;
    const int statements = RunWith(0, [](TAdoConn&) {}, result);
    for (int nth : {1, statements / 2, statements}) {
        Reset();
        RunWith(nth, [](TAdoConn&) { Server().Stop(); }, result);
        Server().Start();
        Admin.Close();
        // Before the commit went out the write is lost; at the commit nobody can tell until the server is back.
        ExpectNothingWritten(result, nth == statements ? SUnknown : SLost, nth);
    }
    std::fprintf(stderr, "%s: server stopped before statements 1, %d and %d (the commit)\n",
                 PathName(GetParam()).c_str(), statements / 2, statements);
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresServerStops,
                         testing::Values(TWritePath{"", false, TBudgetAction::Confirm, true},
                                         TWritePath{"", true, TBudgetAction::Delete, true}),
                         [](const testing::TestParamInfo<TWritePath>& info) {
                             return std::string(info.param.Summary ? "SummaryDelete" : "DetailConfirm");
                         });

} // namespace
