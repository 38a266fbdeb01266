// Exports through the real host that are safe to open: texts a spreadsheet
// program would run as formulas, a text past a workbook cell's limit, and a
// file that cannot be written whole.
#include "tests/e2e/HostScriptFixture.h"
#include "tests/support/FileText.h"

#include <QFile>
#include <QProcess>

#include <sstream>
#include <vector>

namespace {

class HostExportTest : public THostScriptTest {
protected:
    void SetFileName(const std::string& budgid, const QString& expression)
    {
        Sql(QStringLiteral("update BusiBudget set filename = %1 where budgid = %2")
                .arg(expression, QString::fromStdString(budgid)));
    }
    // A Python script's output on the file, a line per row.
    std::string Python(const char* script, const QString& path)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
        EXPECT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0)
            << python.readAllStandardError().toStdString();
        return python.readAllStandardOutput().toStdString();
    }
    // Exports the detail list of rows rows to file through command; the strip
    // then reads "已导出N行NOTE：PATH".
    THostRun Export(const char* command, const char* file, size_t rows, const std::string& note = {})
    {
        return Run(DetailList + std::string("answer-file ") + file + "\nclick " + command +
                   "\nexpect-text MessageStrip 已导出" + std::to_string(rows) + "行" + note + "：" +
                   PathOf(file).toStdString() + "\n");
    }
};

// Each row: budgid, 指标文号, whether the amounts and 序号 read as plain numbers.
const char* const ReadCsv = R"(
import sys, csv, re
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f))
head = rows[0]
amounts = [head.index(c) for c in ('控制金额', '财政金额', '差额')]
for row in rows[1:]:
    plain = all(re.fullmatch(r'-?[0-9]+\.[0-9]{2}', row[i]) for i in amounts) and (row[0] == '合计' or row[-1].isdigit())
    print('%s|%s|%s' % (row[0], row[head.index('指标文号')].replace('\t', '<tab>'), plain))
)";

TEST_F(HostExportTest, CsvTextsThatWouldRunAsFormulasGetAnApostrophe)
{
    const std::vector<std::string> ids = ShownBudgids();
    ASSERT_GE(ids.size(), 6u);
    const std::pair<QString, std::string> texts[] = {{QStringLiteral("'=1+2'"), "'=1+2"},
                                                     {QStringLiteral("'@SUM(A1)'"), "'@SUM(A1)"},
                                                     {QStringLiteral("'-5'"), "'-5"},
                                                     {QStringLiteral("'+86 10'"), "'+86 10"},
                                                     {QStringLiteral("char(9) || '=3'"), "'<tab>=3"},
                                                     {QStringLiteral("'财预=1'"), "财预=1"}};
    for (size_t i = 0; i < std::size(texts); ++i)
        SetFileName(ids[i], texts[i].first);

    const THostRun run = Export("mnuExport", "list.csv", ids.size());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    std::istringstream lines(Python(ReadCsv, PathOf("list.csv")));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), ids.size() + 1);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(rows[i], ids[i] + "|" + texts[i].second + "|True");
    EXPECT_EQ(rows.back(), "合计||True");
}

const char* const ReadLongCell = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
column = [c.value for c in ws[2]].index('指标文号')
for row in ws.iter_rows(min_row=3, values_only=True):
    text = row[column] or ''
    print(row[0], len(text), text[:3], text[-1:])
)";

// A text of 40,000 characters is cut to 32,766 and "…", and the strip says
// one cell was cut; the other rows stay whole.
TEST_F(HostExportTest, XlsxCutsATextPastTheCellLimitAndSaysSo)
{
    const std::vector<std::string> ids = ShownBudgids();
    ASSERT_GE(ids.size(), 2u);
    SetFileName(ids[0], QStringLiteral("replace(hex(zeroblob(40000)), '00', '中')"));
    SetFileName(ids[1], QStringLiteral("'财预〔2025〕1号'"));
    const THostRun run = Export("tbtnExport", "list.xlsx", ids.size(), "（1个单元格超过32,767个字符，已截断）");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    std::istringstream lines(Python(ReadLongCell, PathOf("list.xlsx")));
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, ids[0] + " 32767 中中中 …");
    EXPECT_EQ(second, ids[1] + " 10 财预〔 号");
}

// Under a file size limit the library's staging files end early while the
// compressed workbook still fits: the export is told as failed, the strip
// claims nothing, and no file is left. A .csv fails at its own write.
TEST_F(HostExportTest, ExportThatCannotBeWrittenWholeIsToldAndLeavesNoFile)
{
    for (const std::string& id : ShownBudgids())
        SetFileName(id, QStringLiteral("replace(hex(zeroblob(2000)), '00', '财')"));
    for (const char* file : {"list.xlsx", "list.csv"}) {
        const THostRun run = Run(DetailList + std::string("answer-file ") + file +
                                     "\n"
                                     "answer ok\n"
                                     "click tbtnExport\n"
                                     "expect-message 导出失败：*\n"
                                     "expect-text MessageStrip\n",
                                 {}, {QStringLiteral("prlimit"), QStringLiteral("--fsize=65536"), QStringLiteral("--")});
        EXPECT_EQ(run.ExitCode, 0) << file << ": " << run.Errors;
        EXPECT_FALSE(QFile::exists(PathOf(file))) << file;
    }
}

} // namespace
