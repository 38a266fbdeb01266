/*
 * Lays a grid out as printed pages and either returns them as drawings or paints them on a print
 * target. TSheetPages first cuts the rows into pages by height, gathering page and running sums on
 * the way, then draws a page on demand into a TSheetDrawing of fills, lines, texts and glyph runs.
 * When the columns don't fit side by side in one part, each page of rows is printed once for each
 * part. The heights Plan counts with and the heights the Draw methods use must stay the same, or
 * rows run into the foot of the page. DrawGridSheet and PrintGridSheet share this class, so equal
 * devices give equal pages.
 */
#include "platform/grid/GridSheet.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SheetDrawing.h"
#include "platform/grid/SheetLayout.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/QtConvert.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Sizes in device units, from the device's resolution.
struct TSheetMetrics {
    // Mm is the number of device units in a millimetre: at 300 dpi 300 / 25.4 is about 11.8, which
    // makes the title about 142 units high.
    explicit TSheetMetrics(const QPaintDevice& device) : Mm(device.logicalDpiY() / 25.4) {}
    double Mm;
    double TitleHeight() const { return 12 * Mm; }
    double FactHeight() const { return 5.5 * Mm; }
    double NoteHeight() const { return 5 * Mm; }
    double SignatureHeight() const { return 22 * Mm; }
    double PageNumberHeight() const { return 7 * Mm; }
};

// First is included and End is not, so a page with First equal to End has no rows. The sums are
// filled only for pages made in Plan's row loop; a page for the end leaves them empty.
struct TSheetPage {
    int First = 0, End = 0; // the rows above the footer rows on it
    bool HasRows = true;    // false: a page for the end only
    std::vector<double> PageSums, RunningSums; // by number column, in the order of SumColumns
};

// The pages of a sheet: the rows cut into pages, each page (of each part of
// the columns) laid out when asked for.
class TSheetPages {
public:
    TSheetPages(const TNextGrid& grid, const TGridSheet& sheet, const QPaintDevice& device)
        : FGrid(grid), FSheet(sheet), FDevice(device), FPage(0, 0, device.width(), device.height()),
          FMetrics(device), FLayout(grid, sheet.Rules, device, FPage.width())
    {
        // A column that appears in several parts is taken once, otherwise its sums would be kept
        // twice. The list must be complete before Plan, which builds its sums by position in it.
        for (const TSheetPart& part : FLayout.Parts())
            for (const TSheetColumn& c : part.Columns)
                if (c.Number && std::find(FSumColumns.begin(), FSumColumns.end(), c.Index) == FSumColumns.end())
                    FSumColumns.push_back(c.Index);
        Plan();
    }

    // Pages in print order: every part of the rows' first page, then of the next.
    size_t Count() const { return FPages.size() * Parts(); }
    // The rows of all pages, each counted once a part.
    int Rows() const { return (FGrid.RowCount() - Footer()) * static_cast<int>(Parts()); }
    int RowsOn(size_t number) const
    {
        const TSheetPage& page = FPages[number / Parts()];
        return page.End - page.First;
    }

    // Parts vary fastest: with 2 parts, number 3 is the second part of the second page of rows.
    // The last page of rows is last for each of its parts, while only one of them is the last
    // part.
    TSheetDrawing Draw(size_t number)
    {
        const size_t part = number % Parts(), rows = number / Parts();
        TSheetDrawing drawing;
        DrawPage(drawing, FPages[rows], FLayout.Parts()[part], static_cast<int>(part), rows + 1 == FPages.size(),
                 part + 1 == Parts(), static_cast<int>(number) + 1, static_cast<int>(Count()));
        return drawing;
    }

private:
    size_t Parts() const { return FLayout.Parts().size(); }
    int Footer() const { return std::min(FGrid.FooterRows(), FGrid.RowCount()); }
    bool HasSums() const { return !FSumColumns.empty(); }
    // The rows of sums under each page of rows. A caption left empty drops its row, and without
    // number columns there is none.
    int SumRows() const
    {
        return HasSums() ? (FSheet.PageSumCaption.empty() ? 0 : 1) + (FSheet.RunningSumCaption.empty() ? 0 : 1) : 0;
    }
    double HeadingHeight() const
    {
        return FMetrics.TitleHeight() + FMetrics.FactHeight() * static_cast<double>(FSheet.Facts.size());
    }
    // Always room for two caption lines, even if every caption fits on one, so the header is
    // equally high in every part.
    double HeaderHeight() const { return FLayout.RowHeight(2); }
    // The height of a row above the footer rows.
    double HeightOf(int row) const
    {
        // FRowLines ends where the footer rows begin, so a footer row must not be asked for here.
        return FLayout.RowHeight(FGrid.IsSubtotalRow(row) ? 1 : FRowLines[static_cast<size_t>(row)]);
    }

    // Cuts the rows into pages: each as many rows as its room takes, the end
    // (the footer rows and the signatures) on the last, or on a page of its own.
    void Plan()
    {
        const int body = FGrid.RowCount() - Footer();
        FRowLines.reserve(static_cast<size_t>(body));
        // Measured once and kept, so that the page cut and DrawDataRow work with the same row
        // heights.
        for (int row = 0; row < body; ++row)
            FRowLines.push_back(static_cast<unsigned char>(FGrid.IsSubtotalRow(row) ? 1 : FLayout.RowLines(row)));
        // What each page gives up besides its rows. The sum rows are taken off in advance, so they
        // fit under whatever rows the page gets.
        const double fixed = FMetrics.NoteHeight() + HeaderHeight() + FLayout.RowHeight(1) * SumRows() +
                             FMetrics.PageNumberHeight();
        // These go on from page to page, while the sums declared inside the loop start again on
        // each one.
        std::vector<TShownSum> running;
        for (int index : FSumColumns)
            running.emplace_back(Decimals(index));
        // Only the first page loses the heading's height. Its other parts carry no heading, but
        // they must hold the same rows and so use the same room.
        double room = FPage.height() - HeadingHeight() - fixed;
        int row = 0;
        // Runs at least once, so a grid without rows still gets a page with its header.
        do {
            TSheetPage page;
            page.First = row;
            std::vector<TShownSum> sums;
            for (int index : FSumColumns)
                sums.emplace_back(Decimals(index));
            double used = 0;
            while (row < body) {
                const double height = HeightOf(row);
                // With a room of 100 and rows of 30, three rows use 90 and the fourth starts the
                // next page. The second condition lets a row higher than the whole room through as
                // the first on its page; without it the loop would never advance.
                if (used + height > room && row > page.First)
                    break;
                used += height;
                // Subtotal rows repeat numbers already added from their group, so they are left
                // out of both sums.
                if (!FGrid.IsSubtotalRow(row))
                    for (size_t i = 0; i < FSumColumns.size(); ++i)
                        if (const std::optional<double> value = FGrid.CellValue(FSumColumns[i], row)) {
                            sums[i].Add(*value);
                            running[i].Add(*value);
                        }
                ++row;
            }
            page.End = row;
            for (size_t i = 0; i < FSumColumns.size(); ++i) {
                page.PageSums.push_back(sums[i].Value());
                page.RunningSums.push_back(running[i].Value());
            }
            FPages.push_back(std::move(page));
            // Overwritten on each pass, so after the loop it is the height left on the last page
            // of rows.
            FLastRoom = room - used;
            room = FPage.height() - fixed;
        } while (row < body);
        // If 40 units are left and the end needs 50, the end moves to a page without rows. HasRows
        // is false there so that no sum row is drawn from its empty sums.
        if (FLastRoom < EndHeight()) {
            TSheetPage end;
            end.First = end.End = body;
            end.HasRows = false;
            FPages.push_back(std::move(end));
        }
    }

    // Footer rows are one line high, as DrawTotalsRow draws them. A sheet without footer rows and
    // signatures needs nothing.
    double EndHeight() const
    {
        double height = FSheet.Signatures.empty() ? 0 : FMetrics.SignatureHeight();
        for (int row = FGrid.RowCount() - Footer(); row < FGrid.RowCount(); ++row)
            height += FLayout.RowHeight(1);
        return height;
    }

    int Decimals(int index) const
    {
        const auto* column = dynamic_cast<const TNxNumberColumn*>(FGrid.Columns()[index]);
        return column ? MaskDecimals(column->FormatMask()) : -1;
    }

    // Draws from the top down: each step takes the y where the one before it ended and returns its
    // own end. Only the page number stands at a fixed place.
    void DrawPage(TSheetDrawing& d, const TSheetPage& page, const TSheetPart& part, int partIndex, bool lastPage,
                  bool lastPart, int number, int count)
    {
        double y = FPage.top();
        if (number == 1)
            y = DrawHeading(d, y);
        y = DrawNote(d, y, number, partIndex);
        const double tableTop = y;
        y = DrawHeader(d, y, part);
        for (int row = page.First; row < page.End; ++row) {
            if (FGrid.IsSubtotalRow(row))
                y = DrawTotalsRow(d, y, part, [&](const TSheetColumn& c) { return FGrid.DisplayCells(c.Index, row); });
            else
                y = DrawDataRow(d, y, part, row);
        }
        // This comes after the rows, when the table's bottom is known, and before the sum and
        // footer rows, which draw their own lines: carried on through those, the column lines
        // would cut their leading cell.
        DrawColumnLines(d, part, tableTop, y);
        if (page.HasRows && HasSums()) {
            if (!FSheet.PageSumCaption.empty())
                y = DrawSumRow(d, y, part, FSheet.PageSumCaption, page.PageSums);
            if (!FSheet.RunningSumCaption.empty())
                y = DrawSumRow(d, y, part, FSheet.RunningSumCaption, page.RunningSums);
        }
        if (lastPage) {
            // Each part of the last page repeats the footer rows with its own columns; the
            // signatures come once, at the very end.
            for (int row = FGrid.RowCount() - Footer(); row < FGrid.RowCount(); ++row)
                y = DrawTotalsRow(d, y, part, [&](const TSheetColumn& c) { return FGrid.DisplayCells(c.Index, row); });
            if (lastPart)
                DrawSignatures(d, y);
        }
        DrawPageNumber(d, number, count);
    }

    // Must move y by exactly HeadingHeight, which Plan took off the first page.
    double DrawHeading(TSheetDrawing& d, double y)
    {
        d.Texts.push_back({QRectF(FPage.left(), y, FPage.width(), FMetrics.TitleHeight()), Qt::AlignCenter,
                           SheetFont(16, true), ToQString(FSheet.Title)});
        y += FMetrics.TitleHeight();
        const QFont font = SheetFont(9, false);
        for (const std::string& fact : FSheet.Facts) {
            d.Texts.push_back({QRectF(FPage.left(), y, FPage.width(), FMetrics.FactHeight()),
                               Qt::AlignLeft | Qt::AlignVCenter, font, ToQString(fact)});
            y += FMetrics.FactHeight();
        }
        return y;
    }

    // The title on later pages, the part of the columns when they are split, the note at the right.
    double DrawNote(TSheetDrawing& d, double y, int number, int partIndex)
    {
        const QFont font = SheetFont(8, false);
        const QRectF line(FPage.left(), y, FPage.width(), FMetrics.NoteHeight());
        QString left = number > 1 ? ToQString(FSheet.Title) : QString();
        if (Parts() > 1)
            left += QStringLiteral("（第 %1 / %2 栏）").arg(partIndex + 1).arg(Parts());
        d.Texts.push_back({line, Qt::AlignLeft | Qt::AlignVCenter, font, left});
        d.Texts.push_back({line, Qt::AlignRight | Qt::AlignVCenter, font, ToQString(FSheet.PageNote)});
        return y + FMetrics.NoteHeight();
    }

    double DrawHeader(TSheetDrawing& d, double y, const TSheetPart& part)
    {
        const double height = HeaderHeight();
        d.Fills.push_back(QRectF(FPage.left(), y, TableWidth(part), height));
        const QFontMetricsF& metrics = FLayout.Metrics(true);
        for (const TSheetColumn& c : part.Columns) {
            const QRectF cell(FPage.left() + c.Left, y, c.Width, height);
            const QRectF inner = cell.adjusted(FLayout.Padding(), 0, -FLayout.Padding(), 0);
            const QString caption = ToQString(FGrid.Columns()[c.Index]->Header().Caption());
            // on two lines, broken between characters, when it is wider
            const int wrap = metrics.horizontalAdvance(caption) <= inner.width() + 0.5 ? 0 : Qt::TextWrapAnywhere;
            d.Texts.push_back({inner, Qt::AlignCenter | wrap, FLayout.Font(true), caption});
        }
        HorizontalLine(d, part, y);
        return y + height;
    }

    // Draws only the line above the row. The line under the last one comes from DrawColumnLines.
    double DrawDataRow(TSheetDrawing& d, double y, const TSheetPart& part, int row)
    {
        const double height = FLayout.RowHeight(FRowLines[static_cast<size_t>(row)]);
        for (const TSheetColumn& c : part.Columns)
            DrawCell(d, c, y, height, FLayout.Lines(c, FGrid.DisplayCells(c.Index, row), false));
        HorizontalLine(d, part, y);
        return y + height;
    }

    // A bold row whose leading text columns form one cell with their texts.
    template <class TTextOf>
    double DrawTotalsRow(TSheetDrawing& d, double y, const TSheetPart& part, const TTextOf& textOf)
    {
        const double height = FLayout.RowHeight(1);
        std::string caption;
        // Empty texts are skipped, so "Total", "" and "A01" become "Total A01".
        for (size_t i = 0; i < part.Leading; ++i) {
            const std::string text = textOf(part.Columns[i]);
            if (!text.empty())
                caption += (caption.empty() ? "" : " ") + text;
        }
        if (part.Leading > 0) {
            // A copy of the first column stretched to the right edge of the last leading one: with
            // that one at 60 and 40 wide, and the first at 0, the span is 100 wide. Wrapping is
            // off because the row has the height of one line.
            TSheetColumn span = part.Columns[0];
            span.Wrap = false;
            span.Align = Qt::AlignLeft;
            const TSheetColumn& last = part.Columns[part.Leading - 1];
            span.Width = last.Left + last.Width - span.Left;
            DrawCell(d, span, y, height, FLayout.Lines(span, caption, true));
        }
        for (size_t i = part.Leading; i < part.Columns.size(); ++i) {
            const TSheetColumn& c = part.Columns[i];
            DrawCell(d, c, y, height, FLayout.Lines(c, textOf(c), true));
        }
        HorizontalLine(d, part, y);
        HorizontalLine(d, part, y + height);
        // the lines between the columns, the leading span as one cell
        const double bottom = y + height;
        d.Lines.emplace_back(QPointF(FPage.left(), y), QPointF(FPage.left(), bottom));
        // Starts at the last leading column, whose right edge closes the span: with 3 leading
        // columns that is index 2. The max keeps the unsigned subtraction from wrapping round when
        // there are none.
        for (size_t i = std::max<size_t>(part.Leading, 1) - 1; i < part.Columns.size(); ++i) {
            const double x = FPage.left() + part.Columns[i].Left + part.Columns[i].Width;
            d.Lines.emplace_back(QPointF(x, y), QPointF(x, bottom));
        }
        return bottom;
    }

    double DrawSumRow(TSheetDrawing& d, double y, const TSheetPart& part, const std::string& caption,
                      const std::vector<double>& sums)
    {
        return DrawTotalsRow(d, y, part, [&](const TSheetColumn& c) -> std::string {
            // The address comparison works because DrawTotalsRow passes the elements of
            // part.Columns themselves, not copies. A part that begins with a number column shows
            // its sum there and no caption.
            if (!c.Number)
                return &c == &part.Columns[0] ? caption : std::string();
            // The search always succeeds, since the constructor collected the number columns of
            // every part. The sums are stored in the same order.
            const size_t at =
                static_cast<size_t>(std::find(FSumColumns.begin(), FSumColumns.end(), c.Index) - FSumColumns.begin());
            const auto* column = dynamic_cast<const TNxNumberColumn*>(FGrid.Columns()[c.Index]);
            return FormatFloat(column ? column->FormatMask() : std::string(), sums[at]);
        });
    }

    // Centres the block of lines in the row and turns its top into a baseline by adding the
    // ascent. For a height of 20, a line height of 8 and an ascent of 6, a single line's baseline
    // lies at y + 12.
    void DrawCell(TSheetDrawing& d, const TSheetColumn& c, double y, double height, const TCellLines& lines)
    {
        const double lineHeight = FLayout.LineHeight();
        const double top = y + (height - lineHeight * lines.Count()) / 2 + FLayout.Metrics(false).ascent();
        const auto draw = [&](const QGlyphRun& glyphs, double width, double baseline) {
            if (glyphs.isEmpty())
                return;
            const double left = FPage.left() + c.Left + FLayout.Padding();
            const double room = c.Width - 2 * FLayout.Padding();
            const double x = c.Align == Qt::AlignRight     ? left + room - width
                             : c.Align == Qt::AlignHCenter ? left + (room - width) / 2
                                                           : left;
            d.Glyphs.push_back({QPointF(x, baseline), glyphs});
        };
        draw(lines.First, lines.FirstWidth, top);
        draw(lines.Second, lines.SecondWidth, top + lineHeight);
    }

    // Relies on the columns standing in order from left to right, so that the last one marks the
    // right edge.
    double TableWidth(const TSheetPart& part) const
    {
        return part.Columns.empty() ? 0 : part.Columns.back().Left + part.Columns.back().Width;
    }

    void HorizontalLine(TSheetDrawing& d, const TSheetPart& part, double y)
    {
        d.Lines.emplace_back(QPointF(FPage.left(), y), QPointF(FPage.left() + TableWidth(part), y));
    }

    // The grid lines of the header and the data rows from top to bottom.
    void DrawColumnLines(TSheetDrawing& d, const TSheetPart& part, double top, double bottom)
    {
        HorizontalLine(d, part, bottom);
        d.Lines.emplace_back(QPointF(FPage.left(), top), QPointF(FPage.left(), bottom));
        for (const TSheetColumn& c : part.Columns) {
            const double x = FPage.left() + c.Left + c.Width;
            d.Lines.emplace_back(QPointF(x, top), QPointF(x, bottom));
        }
    }

    // The signatures share the page width equally, each with a line from the end of its label to
    // 10 mm before the next one. The gap of 10 mm and the box of 8 mm stay within the 22 mm that
    // EndHeight reserves.
    void DrawSignatures(TSheetDrawing& d, double y)
    {
        if (FSheet.Signatures.empty())
            return;
        const QFont font = SheetFont(10, false);
        // Measured for the device, so that the label's width is in the same units as the page.
        const QFontMetrics metrics(font, &FDevice);
        const double top = y + 10 * FMetrics.Mm;
        const double width = FPage.width() / static_cast<double>(FSheet.Signatures.size());
        for (size_t i = 0; i < FSheet.Signatures.size(); ++i) {
            const double left = FPage.left() + width * static_cast<double>(i);
            const QString label = ToQString(FSheet.Signatures[i]) + QStringLiteral("：");
            d.Texts.push_back({QRectF(left, top, width, 8 * FMetrics.Mm), Qt::AlignLeft | Qt::AlignBottom, font, label});
            const double lineLeft = left + metrics.horizontalAdvance(label);
            const double lineRight = left + width - 10 * FMetrics.Mm;
            d.Lines.emplace_back(QPointF(lineLeft, top + 8 * FMetrics.Mm), QPointF(lineRight, top + 8 * FMetrics.Mm));
        }
    }

    void DrawPageNumber(TSheetDrawing& d, int number, int count)
    {
        const QRectF foot(FPage.left(), FPage.bottom() - FMetrics.PageNumberHeight(), FPage.width(),
                          FMetrics.PageNumberHeight());
        d.Texts.push_back({foot, Qt::AlignHCenter | Qt::AlignBottom, SheetFont(8, false),
                           QStringLiteral("第 %1 页 / 共 %2 页").arg(number).arg(count)});
    }

    // The grid, the sheet and the device are only referred to, so they must outlive this object,
    // and the grid's rows must not change between planning and drawing.
    const TNextGrid& FGrid;
    const TGridSheet& FSheet;
    const QPaintDevice& FDevice;
    // Stays declared before FLayout: members are initialised in the order of declaration, and
    // FLayout takes the page's width.
    const QRectF FPage;
    const TSheetMetrics FMetrics;
    TSheetLayout FLayout;
    std::vector<int> FSumColumns; // the grid's number columns printed
    std::vector<unsigned char> FRowLines; // by row above the footer rows
    std::vector<TSheetPage> FPages;
    double FLastRoom = 0;
};

// Fills go first, or they would cover the header's captions and lines. Lines and texts take the
// pen the caller has set.
void Paint(QPainter& painter, const TSheetDrawing& drawing)
{
    for (const QRectF& fill : drawing.Fills)
        painter.fillRect(fill, SheetFillColor());
    painter.drawLines(drawing.Lines.data(), static_cast<int>(drawing.Lines.size()));
    for (const TSheetDrawing::TBoxText& text : drawing.Texts) {
        painter.setFont(text.Font);
        painter.drawText(text.Box, text.Flags, text.Text);
    }
    for (const TSheetDrawing::TGlyphs& glyphs : drawing.Glyphs)
        painter.drawGlyphRun(glyphs.Baseline, glyphs.Run);
}

// A target without a PDF path gets the general message, otherwise the path is named.
std::string CannotPrint(const TPrintTarget& target)
{
    return target.PdfPath().empty() ? "cannot print" : "cannot write " + target.PdfPath();
}

} // namespace

QColor SheetFillColor()
{
    return QColor(230, 230, 230);
}

QPen SheetPen(const QPaintDevice& device)
{
    QPen pen(Qt::black);
    pen.setWidthF(device.logicalDpiX() / 300.0);
    return pen;
}

// Returns the pages in print order without painting. The drawings are complete when this returns,
// as TSheetPages ends here.
std::vector<TSheetDrawing> DrawGridSheet(const TNextGrid& grid, const TGridSheet& sheet, const QPaintDevice& device)
{
    TSheetPages pages(grid, sheet, device);
    std::vector<TSheetDrawing> drawings;
    drawings.reserve(pages.Count());
    for (size_t number = 0; number < pages.Count(); ++number)
        drawings.push_back(pages.Draw(number));
    return drawings;
}

// Paints page by page and reports after each one. The row count covers every part, so 98 rows in 2
// parts run up to 196; a page for the end only adds nothing but still reports. A false answer
// cancels even after the last page, and error is set only on failure.
TExportOutcome PrintGridSheet(const TNextGrid& grid, const TGridSheet& sheet, TPrintTarget& target,
                              const TExportProgress& progress, std::string& error)
{
    QPagedPaintDevice& device = target.Device();
    QPainter painter;
    if (!painter.begin(&device)) {
        error = CannotPrint(target);
        return TExportOutcome::Failed;
    }
    painter.setPen(SheetPen(device));
    TSheetPages pages(grid, sheet, device);
    int done = 0;
    for (size_t number = 0; number < pages.Count(); ++number) {
        // The device already stands on its first page when painting begins, so a new one is asked
        // for only between pages.
        if (number > 0)
            device.newPage();
        Paint(painter, pages.Draw(number));
        done += pages.RowsOn(number);
        if (progress && !progress(done, pages.Rows())) {
            // Abort gets the painter while it is still active, so this has to come before any
            // end().
            target.Abort(painter);
            return TExportOutcome::Cancelled;
        }
    }
    // Ending can fail as well, so the result is Written only after this check.
    if (!painter.end()) {
        error = CannotPrint(target);
        return TExportOutcome::Failed;
    }
    return TExportOutcome::Written;
}
