// Every write path of the budget store on SQLite, with the Nth xWrite, xSync
// or xTruncate failing as a full disk or a failing device would, at every N
// until the write passes: the file stays sound, the rows are written all or
// not at all, the audit rows match the rows written, and the user is told
// the matching message. Prints per path the injection points covered.
#include "tests/faults/FaultVfs.h"
#include "tests/faults/SqliteFile.h"
#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

struct TFault {
    TFaultCall Call;
    int Code;
    const char* CodeName;
    const char* Message;
};

const char* const SDiskFull = "磁盘已满，未保存任何数据。";
const char* const SIoError = "数据库读写错误，未保存任何数据。";

const TFault Faults[] = {
    {TFaultCall::Write, SQLITE_FULL, "SQLITE_FULL", SDiskFull},
    {TFaultCall::Write, SQLITE_IOERR_WRITE, "SQLITE_IOERR_WRITE", SIoError},
    {TFaultCall::Sync, SQLITE_IOERR_FSYNC, "SQLITE_IOERR_FSYNC", SIoError},
    {TFaultCall::Truncate, SQLITE_FULL, "SQLITE_FULL", SDiskFull},
};

constexpr int MostCalls = 400; // far above what a write of the fixture makes

class SqliteWriteFaults : public testing::TestWithParam<TWritePath> {};

TEST_P(SqliteWriteFaults, NothingIsHalfWrittenWhereverTheDiskFails)
{
    const TWritePath& path = GetParam();
    FaultVfs::Install();
    QTemporaryDir dir;
    const std::string original = dir.filePath("template.db").toStdString();
    const std::string file = dir.filePath("budget.db").toStdString();
    ASSERT_EQ(CreateSqliteFile(original, FixtureStatements(TFixtureEngine::SQLite, path)), "");
    TTicked ticked;
    {
        TAdoConn lister(nullptr);
        lister.SetConnectionString("Provider=SQLite;Data Source=" + original);
        ticked = TickEverything(lister, path);
    }
    ASSERT_GT(ticked.SavedItems, ChunkItems); // more than one chunk, and the split
    std::string covered;
    for (const TFault& fault : Faults) {
        SCOPED_TRACE(std::string(FaultCallName(fault.Call)) + " " + fault.CodeName);
        int lastFailing = 0, commitFrom = 0, n = 1;
        for (;; ++n) {
            ASSERT_LE(n, MostCalls) << "the write never passed";
            CopySqliteFile(original, file);
            TBudgetWriteResult result;
            int beforeCommit = 0;
            {
                TAdoConn connection(nullptr);
                connection.SetConnectionString("Provider=SQLite;Data Source=" + file);
                connection.Open();
                TBudgetStore::SetStatementHook([&] { beforeCommit = FaultVfs::Count(fault.Call); });
                FaultVfs::Arm(fault.Call, n, fault.Code);
                result = RunPath(connection, path, ticked);
                FaultVfs::Disarm();
                TBudgetStore::SetStatementHook(nullptr);
            }
            const std::string told = BudgetWriteMessage(result, path.Action, false).Text;
            ASSERT_EQ(IntegrityCheck(file), "ok") << "N=" << n;
            TAdoConn check(nullptr);
            check.SetConnectionString("Provider=SQLite;Data Source=" + file);
            const TAfterWrite after = ReadBack(check, path);
            EXPECT_EQ(after.Refused, 0) << "N=" << n;
            if (path.Audit) {
                EXPECT_EQ(after.AuditRows, after.Changed) << "N=" << n;
            }
            if (result.Outcome == TWriteOutcome::Done) {
                EXPECT_EQ(after.Changed, ticked.SavedRows) << "N=" << n;
                EXPECT_EQ(told, ticked.SavedMessage) << "N=" << n;
                if (!FaultVfs::Fired())
                    break;
                continue; // a failed call the engine made good itself
            }
            EXPECT_EQ(after.Changed, 0) << "N=" << n;
            EXPECT_EQ(told, fault.Message) << "N=" << n << ": " << result.Error;
            lastFailing = n;
            commitFrom = beforeCommit;
        }
        // The last call that can fail the write belongs to its commit.
        if (lastFailing > 0) {
            EXPECT_GT(lastFailing, commitFrom);
        }
        covered += std::string(covered.empty() ? "" : "; ") + FaultCallName(fault.Call) + " " + fault.CodeName +
                   " N=1.." + std::to_string(n) + " (failing " + std::to_string(lastFailing) + ", commit from " +
                   std::to_string(commitFrom + 1) + ")";
    }
    std::fprintf(stderr, "%s: %s\n", PathName(path).c_str(), covered.c_str());
}

std::string Name(const testing::TestParamInfo<TWritePath>& info)
{
    std::string name;
    for (char c : PathName(info.param))
        if (c != ' ')
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Paths, SqliteWriteFaults, testing::ValuesIn(AllWritePaths()), Name);

} // namespace
