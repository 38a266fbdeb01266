// Texts as spreadsheet programs read them: formulas in .csv, a cell's length,
// and a written workbook read back.
#include "platform/grid/SpreadsheetText.h"
#include "platform/grid/WorkbookCheck.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

TEST(SpreadsheetTextTest, FormulaStartsGetAnApostrophe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"=1+1", "'=1+1"}, {"+86 10", "'+86 10"}, {"-5", "'-5"},   {"@A1", "'@A1"}, {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"}, {"a=1", "a=1"},        {"", ""},        {" =1", " =1"},  {"'=1", "'=1"}};
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(CsvSafeText(text), safe) << text;
}

std::string Repeat(const std::string& piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Cut texts end on a whole character with "…" and hold at most 32,767 UTF-16
// code units; a character beyond the basic plane counts two and is never split.
TEST(SpreadsheetTextTest, LongTextsAreCutOnACharacterWithinTheLimit)
{
    const std::string a(1, 'a'), han = "\xE4\xB8\xAD", smile = "\xF0\x9F\x98\x80", more = "\xE2\x80\xA6";
    struct TCase {
        const char* Name;
        std::string Text, Fitted;
    } cases[] = {
        {"ascii at the limit", Repeat(a, 32767), Repeat(a, 32767)},
        {"ascii past it", Repeat(a, 32768), Repeat(a, 32766) + more},
        {"han within the limit in more bytes", Repeat(han, 20000), Repeat(han, 20000)},
        {"han past it", Repeat(han, 40000), Repeat(han, 32766) + more},
        {"pair ending at the limit", Repeat(a, 32765) + smile, Repeat(a, 32765) + smile},
        {"pair across the cut", Repeat(a, 32765) + smile + a, Repeat(a, 32765) + more},
        {"pairs only", Repeat(smile, 20000), Repeat(smile, 16383) + more},
    };
    for (TCase& c : cases) {
        std::string text = c.Text;
        EXPECT_EQ(FitCellText(text), c.Text != c.Fitted) << c.Name;
        EXPECT_EQ(text, c.Fitted) << c.Name;
    }
}

// A zip whose sheet ends early, as a workbook written over a full disk does,
// or whose file was cut, is not whole; the same parts complete are.
TEST(SpreadsheetTextTest, WorkbookReadBackFindsAPartThatEndsEarly)
{
    QTemporaryDir dir;
    const auto zip = [&](const char* name, const char* sheet, bool cut) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0"?>\n<Types a="1"><Default/></Types>\n')
    z.writestr('xl/worksheets/sheet1.xml', sys.argv[2])
if sys.argv[3] == '1':
    data = open(sys.argv[1], 'rb').read()
    open(sys.argv[1], 'wb').write(data[:len(data) // 2])
)"),
                      path, QString::fromUtf8(sheet), QString::number(cut)});
        EXPECT_TRUE(python.waitForFinished() && python.exitCode() == 0) << python.readAllStandardError().toStdString();
        return path.toStdString();
    };
    const std::string rows = "<?xml version=\"1.0\"?>\n<worksheet><sheetData>" + Repeat("<row r=\"1\"/>", 5000);
    std::string error;
    EXPECT_TRUE(WorkbookWhole(zip("whole.xlsx", (rows + "</sheetData></worksheet>\n").c_str(), false), error)) << error;
    EXPECT_FALSE(WorkbookWhole(zip("short.xlsx", rows.c_str(), false), error));
    EXPECT_NE(error.find("xl/worksheets/sheet1.xml"), std::string::npos) << error;
    EXPECT_FALSE(WorkbookWhole(zip("cut.xlsx", (rows + "</sheetData></worksheet>").c_str(), true), error));
    EXPECT_FALSE(WorkbookWhole(dir.filePath(QStringLiteral("none.xlsx")).toStdString(), error));
}

} // namespace
