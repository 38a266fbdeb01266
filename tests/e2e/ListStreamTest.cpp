// The budget list as it streams, through the real host: steps that need the
// whole list fail while rows arrive, a new choice mid-stream shows the new
// list only, and a read that fails half way keeps its rows and the writes off.
#include "tests/e2e/HostScriptFixture.h"

#include "demo/Connection.h"

#include <QSqlQuery>
#include <QVariant>

#include <fstream>
#include <iterator>

namespace {

std::string ReadFile(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The grid lines of a write-grid file: the column names first.
int Lines(const std::string& tsv)
{
    int lines = 0;
    for (char c : tsv)
        lines += c == '\n';
    return lines;
}

class ListStreamTest : public THostScriptTest {
protected:
    void SetUp() override
    {
        THostScriptTest::SetUp();
        // The top node lists most rows; a tenth are confirmed, a tenth of another type.
        Sql(QStringLiteral("update BusiBudget set datayear = 2025, deptclass = '1', "
                           "status = case when budgid % 10 = 0 then '1' else '0' end, "
                           "BType = case when budgid % 10 = 1 then '0' else '1' end"));
        ASSERT_GT(ShownBudgids().size(), 130u);
        Confirmed = CountWithStatus("1");
    }
    int Confirmed = 0;
    // The detail list of every unit, still arriving when the next step runs.
    static std::string Streaming() { return std::string(DetailList) + "wait-rows 50\n"; }
};

TEST_F(ListStreamTest, TheStripCountsTheRowsReadWhileTheListArrives)
{
    const THostRun run = Run(Streaming() + "expect-text MessageStrip 已读取*\nwrite-grid partial.tsv\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    // write-grid waited for the whole list.
    EXPECT_EQ(Lines(ReadFile(PathOf("partial.tsv"))), static_cast<int>(ShownBudgids().size()) + 2);
}

TEST_F(ListStreamTest, ANewNodeMidStreamShowsTheNewNodesRowsOnly)
{
    const THostRun cancelled = Run(Streaming() + "select-node 320001001\nwrite-grid after.tsv\n");
    ASSERT_EQ(cancelled.ExitCode, 0) << cancelled.Errors;
    const THostRun direct = Run("open TbfrmBudgetConfirm\nchoose rgpShowEid 显示全部单位\nselect-node 320001001\n"
                                "click rbtnDetail\nwrite-grid direct.tsv\n");
    ASSERT_EQ(direct.ExitCode, 0) << direct.Errors;
    const std::string after = ReadFile(PathOf("after.tsv"));
    EXPECT_EQ(after, ReadFile(PathOf("direct.tsv")));
    const int lines = Lines(after);
    ASSERT_GT(lines, 2);
    for (int line = 1; line < lines - 1; ++line)
        EXPECT_EQ(TsvField(after, line, 2).rfind("320001001", 0), 0u) << line;
    EXPECT_EQ(TsvField(after, lines - 1, 1), "合计");
}

struct TNewChoice {
    const char* Title;
    const char* Step;
};

class ListStreamChoiceTest : public ListStreamTest, public testing::WithParamInterface<TNewChoice> {};

// A choice made while the rows arrive gives the list it gives after the whole list.
TEST_P(ListStreamChoiceTest, ShowsTheNewListOnly)
{
    const std::string step = GetParam().Step + std::string("\n");
    const THostRun midStream = Run(Streaming() + step + "write-grid mid.tsv\n");
    ASSERT_EQ(midStream.ExitCode, 0) << midStream.Errors;
    const THostRun afterIt = Run(std::string(DetailList) + step + "write-grid after.tsv\n");
    ASSERT_EQ(afterIt.ExitCode, 0) << afterIt.Errors;
    const std::string mid = ReadFile(PathOf("mid.tsv"));
    EXPECT_GT(Lines(mid), 2); // a list of its own, with its totals
    EXPECT_EQ(mid, ReadFile(PathOf("after.tsv")));
}

const TNewChoice NewChoices[] = {
    {"Status", "click rbtnOK"},
    {"BudgetType", "choose cobBType 控制数"},
    {"Layout", "click rbtnSum"},
    {"UnitSet", "choose rgpShowEid 显示代录单位"},
    {"Refresh", "key ngdBudget F5"},
};

INSTANTIATE_TEST_SUITE_P(Choices, ListStreamChoiceTest, testing::ValuesIn(NewChoices),
                         [](const auto& info) { return std::string(info.param.Title); });

TEST_F(ListStreamTest, ClosingMidStreamEndsTheReading)
{
    const THostRun run = Run(Streaming() + "close\nopen TbfrmBudgetConfirm\nselect-node top\nclose\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
}

struct TRefusedStep {
    const char* Title;
    const char* Step;
    const char* Reason;
    const char* Before = ""; // a step before the list, such as the answer to a dialog
};

class ListStreamRefusalTest : public ListStreamTest, public testing::WithParamInterface<TRefusedStep> {};

// Nothing that needs the whole list runs on part of it: the step fails, nothing is written.
TEST_P(ListStreamRefusalTest, FailsWhileRowsArrive)
{
    const TRefusedStep& c = GetParam();
    const bool before = *c.Before != 0;
    const THostRun run = Run(c.Before + std::string(before ? "\n" : "") + Streaming() + c.Step + "\n");
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("script.txt:" + std::to_string(before ? 7 : 6) + ": "), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Reason), std::string::npos) << run.Errors;
    EXPECT_EQ(CountWithStatus("1"), Confirmed);
    EXPECT_FALSE(QFile::exists(PathOf("list.xlsx")));
}

const TRefusedStep RefusedSteps[] = {
    {"Confirm", "click tbtnConfirm", "tbtnConfirm is disabled"},
    {"ConfirmMenu", "click mnuCheck", "mnuCheck is disabled"},
    {"Export", "click tbtnExport", "tbtnExport is disabled", "answer-file list.xlsx"},
    {"Print", "click mnuPrint", "mnuPrint is disabled"},
    {"TickAll", "click pmuAll", "pmuAll is disabled"},
    {"Sort", "click-header eid", "does not sort while its rows arrive"},
    {"HeaderBox", "tick-header", "takes no ticks while its rows arrive"},
    {"Tick", "tick 0", "ngdBudget refused the edit of row 0"},
};

INSTANTIATE_TEST_SUITE_P(Steps, ListStreamRefusalTest, testing::ValuesIn(RefusedSteps),
                         [](const auto& info) { return std::string(info.param.Title); });

// vwBudget fails at the row listed at `place` of the top node's detail list.
void FailAtPlace(const QString& path, int place)
{
    ScopedConnection connection(QStringLiteral("QSQLITE"));
    QString error;
    ASSERT_TRUE(connection.OpenSqlite(path, &error)) << error.toStdString();
    QSqlQuery query(connection.Db());
    ASSERT_TRUE(query.exec(QStringLiteral("select sql from sqlite_master where name = 'vwBudget'")) && query.next());
    QString view = query.value(0).toString();
    view.replace(QStringLiteral("CREATE VIEW vwBudget"), QStringLiteral("CREATE VIEW vwBudgetRows"));
    ASSERT_TRUE(query.exec(QStringLiteral("select budgid from vwBudget where datayear = 2025 and BType = '1' and "
                                          "deptclass = '1' and status = '0' order by eid, bid, mid, ipid, pid "
                                          "limit 1 offset %1")
                               .arg(place)) &&
                query.next());
    const QString failing = query.value(0).toString();
    QStringList columns;
    ASSERT_TRUE(query.exec(QStringLiteral("pragma table_info(vwBudget)")));
    while (query.next()) {
        const QString name = query.value(1).toString();
        columns << (name == QLatin1String("filename")
                        ? QStringLiteral("case when budgid = %1 then abs(-9223372036854775807 - 1) else filename end "
                                         "as filename")
                              .arg(failing)
                        : name);
    }
    ASSERT_TRUE(query.exec(view));
    ASSERT_TRUE(query.exec(QStringLiteral("drop view vwBudget")));
    ASSERT_TRUE(query.exec(QStringLiteral("create view vwBudget as select %1 from vwBudgetRows").arg(columns.join(", "))));
}

TEST_F(ListStreamTest, AReadErrorHalfWayKeepsTheRowsTellsOnceAndLeavesTheWritesOff)
{
    FailAtPlace(DbPath(), 120);
    const THostRun run = Run(std::string(DetailList) + "write-grid partial.tsv\n"
                                                       "expect-message 读取预算数据失败：*\n"
                                                       "click-header budgid\n"
                                                       "write-grid unsorted.tsv\n"
                                                       "click pmuAll\n");
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("script.txt:9: "), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find("pmuAll is disabled"), std::string::npos) << run.Errors;
    const std::string partial = ReadFile(PathOf("partial.tsv"));
    EXPECT_EQ(Lines(partial), 121); // the names and the 120 rows read, no totals row
    EXPECT_EQ(TsvField(partial, 120, 32), "120");
    EXPECT_EQ(ReadFile(PathOf("unsorted.tsv")), partial); // the header did not sort part of a list
    const THostRun confirm = Run(std::string(DetailList) + "click tbtnConfirm\n");
    EXPECT_EQ(confirm.ExitCode, 1);
    EXPECT_NE(confirm.Errors.find("tbtnConfirm is disabled"), std::string::npos) << confirm.Errors;
    EXPECT_EQ(CountWithStatus("1"), Confirmed);
}

} // namespace
