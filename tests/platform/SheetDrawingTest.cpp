// The glyphs a printed sheet draws for its cells, read back into text.
#include "platform/grid/GridSheet.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/SheetDrawing.h"
#include "platform/ui/PrintTarget.h"

#include <gtest/gtest.h>

#include <QPagedPaintDevice>
#include <QRawFont>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

const QString Filler = QStringLiteral("市第二农业服务站国库集中支付中心财政一般行政管理事务机关事业单位基本养老保险缴费支出");

QString CodeOf(int row)
{
    return QStringLiteral("K%1").arg(row + 1, 4, 10, QLatin1Char('0'));
}

// A name too long for one line: it wraps onto a second.
QString NameOf(int row)
{
    return QStringLiteral("单位%1").arg(row + 1, 4, 10, QLatin1Char('0')) + Filler + Filler + Filler;
}

// The text of a run, its glyphs mapped back through the characters of the test's texts.
QString TextOf(const QGlyphRun& run)
{
    std::map<quint32, QChar> chars;
    const QRawFont font = run.rawFont();
    for (QChar c : QStringLiteral("K0123456789单位") + Filler)
        chars.emplace(font.glyphIndexesForString(QString(c)).value(0), c);
    QString text;
    for (quint32 glyph : run.glyphIndexes())
        text += chars.count(glyph) ? chars[glyph] : QChar('?');
    return text;
}

// Past the texts a column keeps laid out, every row still draws its own code
// whole and its name on two lines, in row order over all the pages.
TEST(SheetDrawingTest, ManyDistinctTextsDrawEachRowsOwnGlyphs)
{
    constexpr int Rows = 1100;
    std::unique_ptr<TNextGrid, TFree> grid(Create<TNextGrid>(nullptr));
    for (const char* column : {"code", "name"})
        grid->Columns().Add<TNxTextColumn>()->SetName(column);
    grid->AddRow(Rows);
    for (int row = 0; row < Rows; ++row) {
        grid->SetCells(0, row, CodeOf(row).toStdString());
        grid->SetCells(1, row, NameOf(row).toStdString());
    }
    TGridSheet sheet;
    sheet.Title = "名单";
    sheet.Rules.Wrapping = {"name"};

    QTemporaryDir dir;
    const std::unique_ptr<TPrintTarget> target = TPrintTarget::PdfFile(dir.filePath("sheet.pdf").toStdString());
    const std::vector<TSheetDrawing> pages = DrawGridSheet(*grid, sheet, target->Device());
    ASSERT_GT(pages.size(), 1u);

    // Each row: its code, then its name's lines.
    int row = 0, lines = -1; // -1: the code comes next
    QString name;
    for (size_t page = 0; page < pages.size(); ++page)
        for (const TSheetDrawing::TGlyphs& glyphs : pages[page].Glyphs) {
            const QString text = TextOf(glyphs.Run);
            ASSERT_LT(row, Rows) << "page " << page << ": " << text.toStdString();
            if (lines < 0) {
                ASSERT_EQ(text, CodeOf(row)) << "page " << page;
                lines = 0;
                continue;
            }
            name += text;
            ++lines;
            ASSERT_TRUE(NameOf(row).startsWith(name)) << "row " << row << ": " << name.toStdString();
            if (name == NameOf(row)) {
                EXPECT_EQ(lines, 2) << "row " << row;
                name.clear();
                lines = -1;
                ++row;
            }
        }
    EXPECT_EQ(row, Rows);
}

} // namespace
