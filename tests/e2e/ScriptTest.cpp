// budget-host --script as a separate program, on a fresh copy of a small
// generated demo database for every test.
#include "demo/Connection.h"
#include "demo/DemoDatabase.h"
#include "host/Script.h"
#include "host/ScriptPresenter.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the budget host from step scripts and checks what it leaves behind: exit code, error text,
// written files and rows in the database. The fixture builds the demo database once per suite and
// gives each test its own copy in its own temporary directory, so a confirm in one test can't
// change what another reads. Run writes the script, starts the host and returns its result; the
// test then reads the files and statuses from the same directory. A table of failing scripts
// shares that fixture, while the last tests call the text matcher and the presenter directly,
// without a process.
const char* const BudgetWindow = "TbfrmBudgetConfirm";

// Empty fields between tabs are kept, so column positions hold, but getline yields nothing after a
// final tab: "a\t\tb" gives three fields, "a\t" gives one. A line whose last cell is empty
// therefore comes back one field short.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Line index (0: the column names) of a TSV text, split into fields.
std::vector<std::string> TsvLine(const std::string& text, int index)
{
    std::istringstream in(text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i)
        if (i == index)
            return Fields(line);
    // A text with too few lines gives an empty vector. Callers index it with at(), which then
    // throws and fails the test instead of reading past the end.
    return {};
}

class ScriptTest : public testing::Test {
protected:
    using TRun = THostRun;

    // Runs once for ScriptTest and again for ScriptFailureTest, which inherits it.
    // TearDownTestSuite deletes the directory and resets the pointer between the two, so nothing
    // is left over when it is set again.
    static void SetUpTestSuite()
    {
        Template = new QTemporaryDir;
        QString error;
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        // The demo data is made only if the connection opened, so error holds the message of the
        // step that failed. The ids, amounts and row counts expected below are literals taken from
        // this data; a change of the three size values can change them.
        const bool created = connection.OpenSqlite(Template->filePath(QStringLiteral("demo.db")), &error) &&
                             CreateDemoDatabase(connection.Db(), DemoSize{40, 600, 1}, &error);
        ASSERT_TRUE(created) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete Template;
        Template = nullptr;
    }

    void SetUp() override
    {
        // QFile::copy refuses to overwrite, which is no hindrance in a new directory. If the copy
        // fails, the fatal assertion in SetUp keeps the test body from running without a database.
        ASSERT_TRUE(QFile::copy(Template->filePath(QStringLiteral("demo.db")), DbPath()));
    }

    QString DbPath() const { return FDir.filePath(QStringLiteral("budget.db")); }
    // The script lies in this directory too, so a relative name used in a step and the same name
    // passed here mean one file.
    QString PathOf(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }

    // Runs the script (its files land beside it) with the given plug-in.
    TRun Run(const std::string& script, const char* plugIn = BUDGET_PLUGIN)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the host is started. Binary mode keeps the line ends and the UTF-8 bytes
        // as they stand in the literal.
        std::ofstream(PathOf("script.txt").toStdString(), std::ios::binary) << script;
        return RunHost({QStringLiteral("--script"), PathOf("script.txt"), QStringLiteral("--plugin"),
                        QString::fromUtf8(plugIn), QStringLiteral("--db"),
                        QStringLiteral("Provider=SQLite;Data Source=") + DbPath()});
    }

    // Reads the test's copy over a connection of its own, so it shows what the host really stored.
    // The map covers the whole table by budgid: comparing two results also catches a row that was
    // added, lost or changed by mistake.
    std::map<int, std::string> Statuses()
    {
        std::map<int, std::string> statuses;
        ScopedConnection connection(QStringLiteral("QSQLITE"));
        QString error;
        EXPECT_TRUE(connection.OpenSqlite(DbPath(), &error)) << error.toStdString();
        QSqlQuery query(connection.Db());
        EXPECT_TRUE(query.exec(QStringLiteral("select budgid, status from BusiBudget")));
        while (query.next())
            statuses[query.value(0).toInt()] = query.value(1).toString().toStdString();
        return statuses;
    }

    // Held by pointer so that the suite hooks decide when the directory is made and removed, not
    // static initialisation and program exit.
    static QTemporaryDir* Template;
    // googletest makes a new fixture object per test, so each test starts with an empty directory,
    // which is removed with its contents when the object goes.
    QTemporaryDir FDir;
};

QTemporaryDir* ScriptTest::Template = nullptr;

// The one test here that passes another plug-in to Run, so its window and node names have nothing
// to do with the budget window.
TEST_F(ScriptTest, TestWindowStepsPassAndWriteTheirFiles)
{
    const TRun run = Run("# the test window of the tree layout\n"
                         "open TfrmTestWindow\n"
                         "click tbtnTest\n"
                         "click mnuTest\n"
                         "select-node 教育局\n"
                         "write-tree tree.txt\n"
                         "screenshot shot.png\n"
                         "close\n",
                         BUDGET_TEST_PLUGIN);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    // The root stands without indent and its children two spaces deeper.
    EXPECT_EQ(ReadText(PathOf("tree.txt")), "全部单位\n  财政局\n  教育局\n");
    // The eight bytes are the PNG signature. They show that an image was written without tying the
    // test to pixels, which vary with fonts and platform.
    EXPECT_EQ(ReadText(PathOf("shot.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// The budget window's work: nothing ticked is refused with its message, then
// two detail rows are confirmed and leave the list; only they change in the
// database. Ticking a ticked row leaves it ticked.
TEST_F(ScriptTest, ConfirmingTwoDetailRows)
{
    // Taken before Run, because the script changes this same copy.
    const std::map<int, std::string> before = Statuses();
    // The queued ok is taken by the refusal box; an answer no box takes would fail the script. Of
    // the ticks, 0, 1 and 2 are set, 1 is taken back and 0 is repeated, so rows 0 and 2 are
    // confirmed. The second confirm has no answer prepared and so must not ask anything.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "answer ok\n"
                         "click tbtnConfirm\n"
                         "expect-message 请选择需要确认的预算指标信息! | Kelvador 7.1-操作确认\n"
                         "click rbtnDetail\n"
                         "write-grid before.tsv\n"
                         "tick 0\n"
                         "tick 1\n"
                         "tick 2\n"
                         "untick 1\n"
                         "tick 0\n"
                         "click tbtnConfirm\n"
                         "write-grid after.tsv\n"
                         "close\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;

    const std::string listed = ReadText(PathOf("before.tsv"));
    // Guards the two conversions below: if the columns moved, stoi would read some other cell.
    ASSERT_EQ(TsvLine(listed, 0).at(1), "budgid");
    const int first = std::stoi(TsvLine(listed, 1).at(1));
    const int third = std::stoi(TsvLine(listed, 3).at(1));
    std::map<int, std::string> expected = before;
    // An id missing from the table would be inserted here with an empty status, which differs from
    // "0" and stops the test.
    ASSERT_EQ(expected[first], "0");
    ASSERT_EQ(expected[third], "0");
    expected[first] = expected[third] = "1";
    // Comparing the whole map also proves that row 1, ticked and then unticked, kept its status.
    EXPECT_EQ(Statuses(), expected);

    // The three rows left are numbered 1 to 3 again in NumId, and the totals are made from them
    // alone: 3920.57 + 91798.53 + 572937.76 = 668656.86. Amounts are raw here, without thousands
    // separators or padding, as 666.5 shows.
    EXPECT_EQ(ReadText(PathOf("after.tsv")),
              "chk\tbudgid\teid\tecode\tename\tmid\tmname\tbid\tbname\tiid\tiname\tbkid\tbkname\tipid\tipname\tpid\t"
              "pname\tekid\tekname\tfilename\tvid\tbudgmoney\tduemoney\tbalamoney\tinputdate\tburid\tburname\t"
              "issecret\tsecret\tbtype\tchild\tbtypechild\tNumId\n"
              "False\t51\t320001001\t113200015Q1EE7N7U2\t市财政局机关\t2\t政府性基金预算\t2010602\t"
              "财政一般行政管理事务\t102\t设备购置\t21\t年初预算安排\t2\t项目支出\t2\t财政授权支付\t31002\t"
              "办公设备购置\t财预〔2025〕66号\t202500000051\t3920.57\t3254.07\t666.5\t2025-02-24\t06\t综合预算处\t"
              "0\t非密\t1\t年初预算\t1\t1\n"
              "False\t514\t320001001\t113200015Q1EE7N7U2\t市财政局机关\t1\t一般公共预算\t2080505\t"
              "机关事业单位基本养老保险缴费支出\t105\t专项业务经费\t21\t年初预算安排\t2\t项目支出\t1\t财政直接支付\t"
              "30226\t劳务费\t财预〔2025〕289号\t202500000514\t91798.53\t68665.3\t23133.23\t2025-01-26\t06\t"
              "综合预算处\t0\t非密\t1\t年初预算\t1\t2\n"
              "False\t157\t320001001\t113200015Q1EE7N7U2\t市财政局机关\t1\t一般公共预算\t2210201\t住房公积金\t"
              "106\t课题研究\t21\t年初预算安排\t2\t项目支出\t2\t财政授权支付\t30227\t委托业务费\t"
              "财预〔2025〕255号\t202500000157\t572937.76\t464652.52\t108285.24\t2025-01-04\t06\t综合预算处\t"
              "0\t非密\t1\t年初预算\t1\t3\n"
              "False\t合计\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t668656.86\t536571.89\t132084.97\t\t\t\t\t\t\t\t\t\n");
}

// The message strip follows the ticks with their count and sums, never counting
// the totals row, and says nothing once nothing is ticked.
TEST_F(ScriptTest, StripSumsTheTickedRows)
{
    // After rows 0 and 2 are confirmed, three rows move up, and ticking 0 and 2 now means other
    // budgets: 3,920.57 + 572,937.76 = 576,858.33. Unticking row 0 leaves 572,937.76. pmuAll
    // reports 3 rows though the grid has a totals row as the fourth, and the last step, with no
    // text given, expects an empty strip.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "click rbtnDetail\n"
                         "tick 0\n"
                         "tick 2\n"
                         "click tbtnConfirm\n"
                         "expect-text MessageStrip 已确认2条\n"
                         "tick 0\n"
                         "tick 2\n"
                         "expect-text MessageStrip 已选2行，控制金额576,858.33，财政金额467,906.59\n"
                         "untick 0\n"
                         "expect-text MessageStrip 已选1行，控制金额572,937.76，财政金额464,652.52\n"
                         "click pmuAll\n"
                         "expect-text MessageStrip 已选3行，控制金额668,656.86，财政金额536,571.89\n"
                         "click pmuClear\n"
                         "expect-text MessageStrip\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
}

// Choosing a radio group item rebuilds the tree: a unit entered by itself
// (replaceflag 1) shows only under "显示全部单位".
TEST_F(ScriptTest, ChoosingTheUnitSetRebuildsTheTree)
{
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "write-tree own.txt\n"
                         "choose rgpShowEid 显示全部单位\n"
                         "write-tree all.txt\n"
                         "select-node top\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const std::string own = ReadText(PathOf("own.txt"));
    // rfind with position 0 can match at the start alone, so this is a prefix test: the tree must
    // begin with these four lines, whatever follows.
    EXPECT_EQ(own.rfind("预算单位\n  320 市本级\n    320001 市财政局\n      320001001 市财政局机关\n", 0), 0u) << own;
    // The space ends the unit code, so a longer code that starts with the same digits would not
    // match.
    EXPECT_EQ(own.find("320001008 "), std::string::npos);
    // Six spaces put the unit at the depth of 320001001 in the first tree.
    EXPECT_NE(ReadText(PathOf("all.txt")).find("      320001008 市第三财政所\n"), std::string::npos);
}

// A label's caption, a message by its start, and the grid as the screen shows
// it: visible columns in screen order, amounts in the column's mask.
TEST_F(ScriptTest, TextsAsTheUserSeesThem)
{
    // Label2 is checked once with its full caption and once by a prefix with a star. Panel1 is
    // given no text, which expects an empty caption. The grid is written twice from the same
    // state, so the two files differ by the form asked for and not by their rows.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "expect-text Label2 指标类型\n"
                         "expect-text Label2 指标*\n"
                         "expect-text Panel1\n"
                         "click tbtnConfirm\n"
                         "expect-message 请选择*\n"
                         "click rbtnDetail\n"
                         "write-grid shown.tsv shown\n"
                         "write-grid raw.tsv\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const std::string shown = ReadText(PathOf("shown.tsv"));
    // The raw form also has columns that are missing here, such as ecode and vid, so a field's
    // position differs between the two files.
    EXPECT_EQ(TsvLine(shown, 0),
              (std::vector<std::string>{"chk", "budgid", "eid", "ename", "mname", "bid", "bname", "iid", "iname",
                                        "bkname", "ipname", "filename", "budgmoney", "duemoney", "balamoney",
                                        "inputdate", "burname", "secret", "child", "NumId"}));
    const std::vector<std::string> first = TsvLine(shown, 1);
    // Must hold before the unchecked indexing below. It also needs a filled NumId, since Fields
    // would drop an empty last cell and return 19.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0], "False");
    EXPECT_EQ(first[12], "84,307.37");
    // budgmoney is field 12 of the shown form and field 21 of the raw one: the same amount, once
    // with the mask and once without.
    EXPECT_EQ(TsvLine(ReadText(PathOf("raw.tsv")), 1).at(21), "84307.37");
}

// Save and print dialogs take the scripted files, relative to the script.
TEST_F(ScriptTest, ExportAndPrintWriteTheAnsweredFiles)
{
    // Each answer-file stands before the click that opens its dialog, because a dialog that finds
    // no file is cancelled and fails the script.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "answer-file list.csv\n"
                         "click mnuExport\n"
                         "expect-text MessageStrip 已导出*\n"
                         "answer-file sheet.pdf\n"
                         "click tbtnPrint\n"
                         "expect-text MessageStrip 已打印到 *\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs commonly
    // recognise the encoding of the Chinese text.
    EXPECT_EQ(ReadText(PathOf("list.csv")).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadText(PathOf("sheet.pdf")).substr(0, 5), "%PDF-");
}

// Keys go to the focused control through the toolkit's shortcuts first (Ctrl+A
// is the menu's 确认), and Tab and Shift+Tab move the focus.
TEST_F(ScriptTest, KeysReachShortcutsAndMoveTheFocus)
{
    // With nothing ticked, the confirm's refusal message is the evidence that Ctrl+A, sent to the
    // tree, ran the menu's action and was not swallowed by the tree.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "answer ok\n"
                         "key trvList Ctrl+A\n"
                         "expect-message 请选择需要确认的预算指标信息!\n"
                         "key trvList Tab\n"
                         "expect-focus cobBType\n"
                         "key cobBType Shift+Tab\n"
                         "expect-focus trvList\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
}

// Tab and Shift+Tab go through the filters to the list and leave it again;
// inside it Home and End go to the first and last row, Space ticks the
// current row and F5 lists again.
TEST_F(ScriptTest, KeyboardMovesThroughTheWindowAndTheList)
{
    // The Tab steps form a ring from trvList through the filters to ngdBudget and back. In the
    // grid, Space toggles: Ctrl+End ticks the last row (1), Home the first (2), End comes to the
    // last row again and unticks it (1), and Ctrl+Home unticks the first. A key that landed on
    // another row would give another count.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "key trvList Tab\n"
                         "expect-focus cobBType\n"
                         "key cobBType Tab\n"
                         "expect-focus rbtnSum\n"
                         "key rbtnSum Tab\n"
                         "expect-focus rbtnDetail\n"
                         "key rbtnDetail Tab\n"
                         "expect-focus rgpShowEid\n"
                         "key rgpShowEid Tab\n"
                         "expect-focus rbtnNO\n"
                         "key rbtnNO Tab\n"
                         "expect-focus rbtnOK\n"
                         "key rbtnOK Tab\n"
                         "expect-focus edtFind\n"
                         "key edtFind Tab\n"
                         "expect-focus cobSubtotal\n"
                         "key cobSubtotal Tab\n"
                         "expect-focus ngdBudget\n"
                         "key ngdBudget Shift+Tab\n"
                         "expect-focus cobSubtotal\n"
                         "click rbtnDetail\n"
                         "key ngdBudget Ctrl+End, Space\n"
                         "expect-text MessageStrip 已选1行*\n"
                         "key ngdBudget Home, Space\n"
                         "expect-text MessageStrip 已选2行*\n"
                         "key ngdBudget End, Space\n"
                         "expect-text MessageStrip 已选1行*\n"
                         "key ngdBudget Ctrl+Home, Space\n"
                         "write-grid ticked.tsv\n"
                         "key ngdBudget F5\n"
                         "write-grid listed.tsv\n"
                         "key ngdBudget Tab\n"
                         "expect-focus trvList\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const std::string ticked = ReadText(PathOf("ticked.tsv"));
    // The fourth Space has no strip check of its own; the first row's cell shows that it took the
    // tick back.
    EXPECT_EQ(TsvLine(ticked, 1).at(0), "False");
    EXPECT_EQ(TsvLine(ticked, 2).at(0), "False");
    EXPECT_EQ(TsvLine(ticked, 3).at(0), "False");
    const std::string listed = ReadText(PathOf("listed.tsv"));
    // Listing again with F5 must bring back the same first budget.
    EXPECT_EQ(TsvLine(listed, 1).at(1), TsvLine(ticked, 1).at(1));
}

// Esc in the search box empties it and shows every row again; it writes and
// exports nothing. In an empty box, or in the list, Esc does nothing.
TEST_F(ScriptTest, EscInTheSearchBoxClearsItAndNothingElse)
{
    const std::map<int, std::string> before = Statuses();
    // Row 0 is ticked before the search, so the files and the strip also show that the tick
    // outlives the filter. The second Esc meets an empty box and the third goes to the list, and
    // after.tsv is written after both.
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "click rbtnDetail\n"
                         "tick 0\n"
                         "write-grid all.tsv\n"
                         "type edtFind 2010602\n"
                         "write-grid found.tsv\n"
                         "key edtFind Esc\n"
                         "expect-focus edtFind\n"
                         "write-grid cleared.tsv\n"
                         "expect-text MessageStrip 已选1行*\n"
                         "key edtFind Esc\n"
                         "key ngdBudget Esc\n"
                         "write-grid after.tsv\n"
                         "expect-text MessageStrip 已选1行*\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const std::string all = ReadText(PathOf("all.tsv"));
    // Shows that the search really narrowed the list; without this, a filter that did nothing
    // would pass the comparisons below.
    EXPECT_LT(ReadText(PathOf("found.tsv")).size(), all.size());
    EXPECT_EQ(ReadText(PathOf("cleared.tsv")), all);
    EXPECT_EQ(ReadText(PathOf("after.tsv")), all);
    EXPECT_EQ(Statuses(), before);
    // The directory was empty at the start and the grid files end in .tsv, so a match here could
    // come only from an export or a print.
    EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.csv"), QStringLiteral("*.pdf")}),
              QStringList());
}

// Ctrl+Insert must put the current row on the clipboard in the form the user sees, which is
// compared with the first row of the shown grid.
TEST_F(ScriptTest, CopyingTheSelectedRowWritesNothing)
{
    const TRun run = Run("open TbfrmBudgetConfirm\n"
                         "key ngdBudget Ctrl+Insert\n"
                         "write-clipboard clip.txt\n"
                         "write-grid grid.tsv shown\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    // The first row as shown, without the check box.
    const std::string grid = ReadText(PathOf("grid.tsv"));
    // Skips the line of column names.
    const size_t start = grid.find('\n') + 1;
    // The length runs through the row's own line end, since the clipboard text ends with one too.
    // "False\t51\tx\n" becomes "51\tx\n" once the part up to the first tab is cut off below.
    const std::string first = grid.substr(start, grid.find('\n', start) + 1 - start);
    EXPECT_EQ(ReadText(PathOf("clip.txt")), first.substr(first.find('\t') + 1));
}

// One script that must fail, with the place and the wording of its error.
struct TFailingScript {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Title;
    // The steps after the opening one, which the test puts in front.
    const char* Script;
    int Line;
    // A part of the error text, not all of it.
    const char* Reason;
};

// Adds the parameter to the existing fixture, so the failing scripts get the same database copy
// and Run while ScriptTest itself stays usable with TEST_F.
class ScriptFailureTest : public ScriptTest, public testing::WithParamInterface<TFailingScript> {};

TEST_P(ScriptFailureTest, StopsAtTheFailingLine)
{
    const TFailingScript& c = GetParam();
    const std::string script = "open " + std::string(BudgetWindow) + "\n" + c.Script;
    const TRun run = Run(script);
    // Exactly 1, so a crash or another exit code doesn't pass as a reported script failure.
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("script.txt:" + std::to_string(c.Line) + ": "), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Reason), std::string::npos) << run.Errors;
}

// Every script opens the budget window on line 1 first.
const TFailingScript FailingScripts[] = {
    {"UnknownStep", "\n# nothing runs\nfrobnicate now\nclose\n", 4, "unknown step: frobnicate"},
    {"RowIsNoNumber", "tick first\n", 2, "not a row number"},
    {"AnswerOfNothing", "answer maybe\n", 2, "answer needs yes, no, ok or cancel"},
    {"CloseTakesNothing", "close now\n", 2, "close takes nothing"},
    {"NoSuchComponent", "click tbtnNothing\n", 2, "no component tbtnNothing"},
    {"NotAButton", "click ngdBudget\n", 2, "not a button or menu item"},
    {"HiddenToolButton", "click tbtnDel\n", 2, "tbtnDel is hidden"},
    {"HiddenMenuItem", "click mnuDel\n", 2, "mnuDel is hidden"},
    {"DisabledToolButton", "click rbtnOK\nclick tbtnConfirm\n", 3, "tbtnConfirm is disabled"},
    {"ControlInAHiddenPane", "click sbtnHindUT\nclick rbtnDetail\n", 3, "rbtnDetail's parent pnlLeft is hidden"},
    {"NoSuchComboItem", "choose cobBType 全部\n", 2, "cobBType has no item \"全部\""},
    {"ComboIndexOutOfRange", "choose cobBType 3\n", 2, "cobBType has no item \"3\""},
    {"NoSuchNode", "select-node 999\n", 2, "no tree node 999"},
    {"TotalsRowRefused", "click rbtnDetail\ntick 5\n", 3, "ngdBudget refused the edit of row 5"},
    {"RowPastTheGrid", "tick 99\n", 2, "no row 99"},
    {"NoMessageShown", "expect-message 请选择需要确认的预算指标信息!\n", 2, "no message box was shown"},
    {"OtherCaption", "click tbtnConfirm\nexpect-message 请选择需要确认的预算指标信息! | Kelvador 7.1-提示信息\n", 3,
     "the last message box was \"请选择需要确认的预算指标信息!\" with caption \"Kelvador 7.1-操作确认\""},
    {"MessageLookedAtAlready",
     "click tbtnConfirm\nexpect-message 请选择需要确认的预算指标信息!\nexpect-message 请选择需要确认的预算指标信息!\n", 4,
     "no message box was shown"},
    {"AnswerNeverTaken", "answer yes\nclose\n", 2, "no message box took this answer"},
    {"UnregisteredClass", "open TfrmNothing\n", 2, "error shown: 类TfrmNothing没有进行注册或不存在！"},
    {"NoWindowLeft", "close\nclose\n", 3, "no window is open"},
    {"FileNeverTaken", "answer-file out.csv\nclose\n", 2, "no dialog took this file"},
    {"SaveDialogUnanswered", "click tbtnExport\n", 2, "no answer-file for the dialog \"导出\" (cancelled)"},
    {"PrintDialogUnanswered", "click mnuPrint\n", 2, "no answer-file for the dialog \"打印\" (cancelled)"},
    {"OtherCaptionText", "expect-text Label2 类型\n", 2, "Label2 reads \"指标类型\""},
    {"CaptionPrefix", "expect-text Label2 类型*\n", 2, "Label2 reads \"指标类型\""},
    {"TextOfAGrid", "expect-text ngdBudget 合计\n", 2, "ngdBudget is a TNextGrid, not a label or panel"},
    {"TextOfNothing", "expect-text lblNothing\n", 2, "no component lblNothing"},
    {"OtherMessagePrefix", "click tbtnConfirm\nexpect-message 请确认*\n", 3,
     "the last message box was \"请选择需要确认的预算指标信息!\""},
    {"WaitForNothing", "wait-file\n", 2, "wait-file needs a file name"},
    {"KeyWithoutKeys", "key trvList\n", 2, "key needs a component name and keys"},
    {"NoKeySequence", "key trvList Frobnicate\n", 2, "not a key sequence: Frobnicate"},
    {"KeyToNothing", "key edtNothing Esc\n", 2, "no component edtNothing"},
    {"KeyToAMenuItem", "key mnuCheck Esc\n", 2, "mnuCheck is a TMenuItem, not a control"},
    {"KeyIntoAHiddenPane", "click sbtnHindUT\nkey trvList Tab\n", 3, "trvList's parent pnlLeft is hidden"},
    {"FocusElsewhere", "key trvList Tab\nexpect-focus trvList\n", 3, "the focus is on cobBType"},
    {"OtherStripText", "click rbtnDetail\ntick 0\nclick tbtnConfirm\nexpect-text MessageStrip 已撤销*\n", 5,
     "MessageStrip reads \"已确认1条\""},
};

// Names each case by its title instead of its index, so a failure reads as
// StopsAtTheFailingLine/UnknownStep and keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Steps, ScriptFailureTest, testing::ValuesIn(FailingScripts),
                         [](const testing::TestParamInfo<TFailingScript>& info) { return info.param.Title; });

TEST(ScriptTextTest, TrailingStarMatchesAPrefix)
{
    // Without a star the whole text must be equal, so a missing last character fails. With one at
    // the end, the part before it must be there in full: "已确" is too short for "已确认*", while "*"
    // alone accepts even an empty text.
    const struct { const char* Pattern; const char* Text; bool Matches; } cases[] = {
        {"已确认3条", "已确认3条", true}, {"已确认3条", "已确认3", false}, {"已确认*", "已确认12条", true},
        {"已确认*", "已确", false}, {"*", "", true}, {"", "", true}, {"", "x", false}, {"a*b", "a*b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextMatches(c.Pattern, c.Text), c.Matches) << c.Pattern << " / " << c.Text;
}

// A save dialog takes the scripted files in order; without one it is cancelled and noted.
TEST(ScriptPresenterTest, AnswersSaveDialogsFromTheScript)
{
    TScriptPresenter presenter;
    presenter.Files = {"/tmp/a.xlsx"};
    // Goes in as the proposed name and comes back as the chosen one, so the same variable serves
    // both directions.
    std::string path = "proposed.xlsx";
    EXPECT_TRUE(presenter.SaveFileName("导出", "Excel (*.xlsx)", path));
    EXPECT_EQ(path, "/tmp/a.xlsx");
    EXPECT_TRUE(presenter.UnansweredFile.empty());
    // The single file was used up by the first call. The second returns false, leaves path as it
    // was and keeps the dialog's title in UnansweredFile.
    EXPECT_FALSE(presenter.SaveFileName("导出", "Excel (*.xlsx)", path));
    EXPECT_EQ(path, "/tmp/a.xlsx");
    EXPECT_EQ(presenter.UnansweredFile, "导出");
}

// A question without a scripted answer gets the safe answer and is noted; a box with only OK needs none.
TEST(ScriptPresenterTest, AnswersQuestionsOnlyFromTheScript)
{
    // Scripted 0 stands for no answer, which works because the ID values are not zero. Unanswered,
    // a yes/no box gives IDNO and an OK/Cancel box IDCANCEL, so nothing is agreed to by default.
    // The last case shows that a scripted answer is returned as it is, even if the box has no such
    // button.
    const struct { int Flags; int Scripted; int Answer; bool Noted; } cases[] = {
        {MB_OK | MB_ICONINFORMATION, 0, IDOK, false},
        {MB_YESNO | MB_ICONQUESTION, 0, IDNO, true},
        {MB_OKCANCEL, 0, IDCANCEL, true},
        {MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, false},
        {MB_OK, IDCANCEL, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        // A new presenter for each case, so that no answer or history carries over and exactly one
        // entry is expected.
        TScriptPresenter presenter;
        if (c.Scripted)
            presenter.Answers.push_back(c.Scripted);
        EXPECT_EQ(presenter.MessageBox("text", "caption", c.Flags), c.Answer) << c.Flags;
        EXPECT_EQ(presenter.Unanswered.empty(), !c.Noted) << c.Flags;
        // Fatal, because the next line reads the first entry. The box is recorded whether or not
        // it had a scripted answer.
        ASSERT_EQ(presenter.History.size(), 1u);
        EXPECT_EQ(presenter.History[0].Caption, "caption");
    }
}

} // namespace
