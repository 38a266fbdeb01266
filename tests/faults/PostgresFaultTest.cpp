// Every write path of the budget store on PostgreSQL, with the writer's
// connection ended by the server at each point between two statements of the
// write and just before its commit (pg_terminate_backend), and with the server
// stopped at some of those points: nothing is half-written, the audit rows
// match the rows written, and the user is told the matching message. Two
// writers at once: of the same rows exactly one saves, other rows never wait.
#include "tests/faults/CommitCutProxy.h"
#include "tests/faults/WriteFixture.h"
#include "tests/support/ServerControl.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>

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

    // The fixture anew in an empty schema, its rows ticked (for a revert, confirmed).
    void Reset()
    {
        Exec(Admin, "drop schema if exists public cascade");
        Exec(Admin, "create schema public");
        for (const std::string& statement : FixtureStatements(TFixtureEngine::PostgreSQL, GetParam()))
            Exec(Admin, statement);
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
        if (GetParam().Audit) {
            EXPECT_EQ(after.AuditRows, after.Changed);
        }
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

// The commit reaches the server and its answer never comes back (a relay
// ends the connection once the server answered): the rows, read again on a new
// connection, show the write saved, and the user is told what was saved.
class PostgresCommitAnswerLost : public PostgresWriteFaults {};

TEST_P(PostgresCommitAnswerLost, TheRowsReadBackTellWhatWasSaved)
{
    Reset();
    TBudgetWriteResult passed;
    const int statements = RunWith(0, [](TAdoConn&) {}, passed);
    Reset();
    TCommitCutProxy proxy(Server().Port());
    ASSERT_NE(proxy.Port(), 0);
    TAdoConn writer(nullptr);
    writer.SetConnectionString(std::regex_replace(Server().ConnectionString(), std::regex(";Port=[0-9]+;"),
                                                  ";Port=" + std::to_string(proxy.Port()) + ";"));
    writer.Open();
    int calls = 0;
    TBudgetStore::SetStatementHook([&] {
        if (++calls == statements) // the commit's
            proxy.CutAfterNextCommit();
    });
    const TBudgetWriteResult result = RunPath(writer, GetParam(), Ticked);
    TBudgetStore::SetStatementHook(nullptr);
    EXPECT_TRUE(proxy.HasCut());
    EXPECT_EQ(result.Outcome, TWriteOutcome::Done) << result.Error;
    EXPECT_EQ(BudgetWriteMessage(result, GetParam().Action, false).Text, Ticked.SavedMessage);
    const TAfterWrite after = ReadBack(Admin, GetParam());
    EXPECT_EQ(after.Changed, Ticked.SavedRows);
    EXPECT_EQ(after.AuditRows, after.Changed);
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresCommitAnswerLost,
                         testing::Values(TWritePath{"", false, TBudgetAction::Confirm, true},
                                         TWritePath{"", false, TBudgetAction::Withdraw, true},
                                         TWritePath{"", true, TBudgetAction::Delete, true}),
                         [](const testing::TestParamInfo<TWritePath>& info) {
                             return std::string(info.param.Summary ? "Summary" : "Detail") +
                                    (info.param.Action == TBudgetAction::Confirm    ? "Confirm"
                                     : info.param.Action == TBudgetAction::Withdraw ? "Withdraw"
                                                                                    : "Delete");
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

// A second writer on a connection of its own runs inside the first one's
// write, before the first one's nth statement.
class PostgresWriters : public PostgresWriteFaults {
protected:
    TBudgetWriteResult Second(const TTicked& ticked)
    {
        TAdoConn other(nullptr);
        other.SetConnectionString(Server().ConnectionString() + ";Lock Timeout=1");
        other.Open();
        return RunPath(other, GetParam(), ticked);
    }

    // Runs first (on the writer) and second; nth 0: the second after the first.
    void RunBoth(int nth, const TTicked& first, const TTicked& second, TBudgetWriteResult& firstResult,
                 TBudgetWriteResult& secondResult)
    {
        TAdoConn writer(nullptr);
        writer.SetConnectionString(Server().ConnectionString());
        writer.Open();
        int calls = 0;
        bool inSecond = false;
        TBudgetStore::SetStatementHook([&] {
            if (inSecond || ++calls != nth)
                return;
            inSecond = true;
            secondResult = Second(second);
            inSecond = false;
        });
        firstResult = RunPath(writer, GetParam(), first);
        TBudgetStore::SetStatementHook(nullptr);
        if (nth == 0)
            secondResult = Second(second);
    }
};

// The same rows ticked twice. The second writer runs before the first one's
// check (the first one's snapshot is taken, nothing written), after its first
// chunk's update (it holds those rows), or after it: one saves what the
// fixture lets it, the other saves nothing and is busy or reports every row.
TEST_P(PostgresWriters, OfTwoWritesOfTheSameRowsExactlyOneSaves)
{
    struct TCase {
        int Nth;
        bool FirstSaves;
    };
    for (const TCase& c : {TCase{0, true}, TCase{3, false}, TCase{7, true}}) {
        Reset();
        TBudgetWriteResult first, second;
        RunBoth(c.Nth, Ticked, Ticked, first, second);
        const TBudgetWriteResult& saved = c.FirstSaves ? first : second;
        const TBudgetWriteResult& other = c.FirstSaves ? second : first;
        EXPECT_EQ(saved.Outcome, TWriteOutcome::Done) << "case " << c.Nth << ": " << saved.Error;
        EXPECT_EQ(saved.Saved, Ticked.SavedItems) << "case " << c.Nth;
        EXPECT_EQ(other.Saved, 0) << "case " << c.Nth;
        if (other.Outcome == TWriteOutcome::Done) {
            EXPECT_EQ(c.Nth, 0);
            ASSERT_EQ(other.LeftOut.size(), Ticked.Selection.Rows.size());
            int changed = 0;
            for (const TLeftOutRow& row : other.LeftOut)
                changed += row.Reason == SChangedByOthers;
            EXPECT_EQ(changed, Ticked.SavedItems); // the refused row is refused again
        } else {
            EXPECT_EQ(BudgetWriteMessage(other, GetParam().Action, false).Text,
                      "数据库忙，未保存任何数据，请稍后重试。")
                << "case " << c.Nth << ": " << other.Error;
        }
        const TAfterWrite after = ReadBack(Admin, GetParam());
        EXPECT_EQ(after.Changed, Ticked.SavedRows) << "case " << c.Nth;
        EXPECT_EQ(after.AuditRows, after.Changed) << "case " << c.Nth;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresWriters,
                         testing::Values(TWritePath{"", false, TBudgetAction::Confirm, true},
                                         TWritePath{"", true, TBudgetAction::Confirm, true}),
                         [](const testing::TestParamInfo<TWritePath>& info) {
                             return std::string(info.param.Summary ? "SummaryConfirm" : "DetailConfirm");
                         });

// Each unit's rows by another writer: the second one, run while the first
// one holds the rows it has updated, neither waits nor fails.
class PostgresOtherRowWriters : public PostgresWriters {};

TEST_P(PostgresOtherRowWriters, DoNotWaitForEachOther)
{
    Reset();
    TTicked firstUnit = Ticked, secondUnit = Ticked;
    firstUnit.Selection.Rows.clear();
    secondUnit.Selection.Rows.clear();
    for (const TListedRow& row : Ticked.Selection.Rows)
        (std::stoi(*row.Key[0]) <= FixtureRows / 2 ? firstUnit : secondUnit).Selection.Rows.push_back(row);
    TBudgetWriteResult first, second;
    RunBoth(7, firstUnit, secondUnit, first, second);
    EXPECT_EQ(second.Outcome, TWriteOutcome::Done) << second.Error;
    EXPECT_EQ(second.Saved, FixtureRows / 2);
    EXPECT_EQ(first.Outcome, TWriteOutcome::Done) << first.Error;
    EXPECT_EQ(first.Saved, FixtureRows / 2 - 1); // all but the refused row
    EXPECT_EQ(ReadBack(Admin, GetParam()).Changed, FixtureRows - 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresOtherRowWriters,
                         testing::Values(TWritePath{"", false, TBudgetAction::Confirm, true}),
                         [](const testing::TestParamInfo<TWritePath>&) { return std::string("DetailConfirm"); });

} // namespace
