#pragma once
// Where a grid's cells go on the pages of a printed sheet. Every column is as
// wide as its longest text in the sheet's font (the caption on up to two
// lines); wrapping columns may put their texts on two lines instead. The font
// shrinks from its normal size to fit the page's width, not below its smallest
// size; past that the columns split into parts, each as wide as the page, with
// the repeated columns at the left of every part. The rows then fill pages of
// the given height.

#include "platform/grid/CharTables.h"
#include "platform/grid/GridSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QPaintDevice;
class TNextGrid;

struct TSheetColumn {
    int Index = 0; // the grid column
    bool Number = false, Wrap = false;
    Qt::Alignment Align = Qt::AlignLeft;
    double Left = 0, Width = 0; // device units from the table's left edge
};

// The columns printed side by side on one page.
struct TSheetPart {
    std::vector<TSheetColumn> Columns;
    // The text columns before the first number column: the caption of a totals row spans them.
    size_t Leading = 0;
};

// The text of a cell on its one or two lines, as the glyphs to draw (no
// shaping is needed again for a text seen before) with their widths.
struct TCellLines {
    QGlyphRun First, Second;
    double FirstWidth = 0, SecondWidth = 0;
    int Count() const { return Second.isEmpty() ? 1 : 2; }
};

class TSheetLayout {
public:
    // width: the page's width in the device's units.
    TSheetLayout(const TNextGrid& grid, const TSheetRules& rules, const QPaintDevice& device, double width);

    double Points() const { return FPoints; }
    const QFont& Font(bool bold) const { return bold ? FBold : FPlain; }
    const QFontMetricsF& Metrics(bool bold) const { return bold ? FBoldMetrics : FPlainMetrics; }
    const std::vector<TSheetPart>& Parts() const { return FParts; }
    double Padding() const { return FPadding; }
    double LineHeight() const { return FPlainMetrics.height(); }
    // A row's height for the lines it takes.
    double RowHeight(int lines) const { return LineHeight() * lines + 2 * FPadding; }
    // The lines a grid row of plain texts takes in the widest of its cells.
    int RowLines(int row);
    // The text of a cell laid out in its column: one line, or in plain text two
    // for a wrapping column whose text is wider (the second cut with "…" when
    // it still does not fit). Remembered per column, up to a number of texts;
    // past that valid until the next call.
    const TCellLines& Lines(const TSheetColumn& column, const std::string& text, bool bold);

private:
    // The glyphs of a text in the sheet's font, and its width.
    QGlyphRun Glyphs(const QString& text, bool bold, double& width);

    struct TColumnCache {
        std::unordered_map<std::string, TCellLines> Lines[2]; // plain, bold
    };

    const TNextGrid& FGrid;
    double FPoints;
    QFont FPlain, FBold;
    QFontMetricsF FPlainMetrics, FBoldMetrics;
    std::unique_ptr<TGlyphTable> FPlainGlyphs, FBoldGlyphs;
    double FPadding;
    std::vector<TSheetPart> FParts;
    std::vector<TColumnCache> FCache; // by grid column
    TCellLines FUnkept;               // the last lines not remembered
    std::vector<const TSheetColumn*> FAllColumns;
};

// The sheet's font at a size.
QFont SheetFont(double points, bool bold);
