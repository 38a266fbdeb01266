// Every write path of the budget store on SQLite with the Nth allocation of
// the database engine failing, at every N until the write passes: the file
// stays sound, the rows are written all or not at all, the audit rows match,
// and the user is told that nothing was saved. A program of its own: the
// engine takes its allocator before its first use, here in main.
#include "tests/faults/SqliteFile.h"
#include "tests/faults/WriteFixture.h"

#include "data/untAdoConn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>

namespace {

sqlite3_mem_methods Engine;
std::atomic<long> Allocations{0};
std::atomic<long> FailAt{0}; // 0: none fails
std::atomic<bool> Fired{false};

bool Fails()
{
    if (FailAt.load() == 0 || ++Allocations != FailAt.load())
        return false;
    Fired = true;
    return true;
}

void* Malloc(int size)
{
    return Fails() ? nullptr : Engine.xMalloc(size);
}

void* Realloc(void* memory, int size)
{
    return Fails() ? nullptr : Engine.xRealloc(memory, size);
}

void Arm(long nth)
{
    Allocations = 0;
    Fired = false;
    FailAt = nth;
}

constexpr long MostAllocations = 20000;

class AllocationFaults : public testing::TestWithParam<TWritePath> {};

TEST_P(AllocationFaults, NothingIsHalfWrittenWhereverMemoryRunsOut)
{
    const TWritePath& path = GetParam();
    QTemporaryDir dir;
    const std::string file = dir.filePath("budget.db").toStdString();
    ASSERT_EQ(CreateSqliteFile(file, FixtureStatements(TFixtureEngine::SQLite, path)), "");
    TTicked ticked;
    {
        TAdoConn lister(nullptr);
        lister.SetConnectionString("Provider=SQLite;Data Source=" + file);
        ticked = TickEverything(lister, path);
    }
    long n = 1, lastFailing = 0;
    for (;; ++n) {
        ASSERT_LE(n, MostAllocations) << "the write never passed";
        TBudgetWriteResult result;
        {
            TAdoConn connection(nullptr);
            connection.SetConnectionString("Provider=SQLite;Data Source=" + file);
            connection.Open();
            Arm(n);
            result = RunPath(connection, path, ticked);
            Arm(0);
        }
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
            if (!Fired)
                break;
            // Saved all the same: the engine made good the failed allocation.
            ASSERT_EQ(CreateSqliteFile(file + ".new", FixtureStatements(TFixtureEngine::SQLite, path)), "");
            CopySqliteFile(file + ".new", file);
            TAdoConn lister(nullptr);
            lister.SetConnectionString("Provider=SQLite;Data Source=" + file);
            ticked = TickEverything(lister, path); // a revert's confirm again
            continue;
        }
        ASSERT_EQ(after.Changed, 0) << "N=" << n;
        EXPECT_EQ(BudgetWriteMessage(result, path.Action, false).Text, "保存失败，未保存任何数据。")
            << "N=" << n << ": " << result.Error;
        lastFailing = n;
    }
    std::fprintf(stderr, "%s: allocation N=1..%ld (the last failing %ld)\n", PathName(path).c_str(), n, lastFailing);
}

INSTANTIATE_TEST_SUITE_P(Paths, AllocationFaults, testing::ValuesIn(AllWritePaths()),
                         [](const testing::TestParamInfo<TWritePath>& info) {
                             std::string name;
                             for (char c : PathName(info.param))
                                 if (c != ' ')
                                     name += c;
                             return name;
                         });

} // namespace

int main(int argc, char** argv)
{
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &Engine);
    sqlite3_mem_methods methods = Engine;
    methods.xMalloc = Malloc;
    methods.xRealloc = Realloc;
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
        std::fprintf(stderr, "the engine's allocator cannot be replaced: it is in use already\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
