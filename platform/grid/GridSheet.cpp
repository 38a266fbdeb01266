#include "platform/grid/GridSheet.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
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
    explicit TSheetMetrics(const QPaintDevice& device) : Mm(device.logicalDpiY() / 25.4) {}
    double Mm;
    double TitleHeight() const { return 12 * Mm; }
    double FactHeight() const { return 5.5 * Mm; }
    double NoteHeight() const { return 5 * Mm; }
    double SignatureHeight() const { return 22 * Mm; }
    double PageNumberHeight() const { return 7 * Mm; }
};

struct TSheetPage {
    int First = 0, End = 0; // the rows above the footer rows on it
    bool HasRows = true;    // false: a page for the end only
    std::vector<double> PageSums, RunningSums; // by number column, in the order of SumColumns
};

class TSheetPainter {
public:
    TSheetPainter(const TNextGrid& grid, const TGridSheet& sheet, QPainter& painter, const QRectF& page)
        : FGrid(grid), FSheet(sheet), FPainter(painter), FPage(page), FMetrics(*painter.device()),
          FLayout(grid, sheet.Rules, *painter.device(), page.width())
    {
        for (const TSheetPart& part : FLayout.Parts())
            for (const TSheetColumn& c : part.Columns)
                if (c.Number && std::find(FSumColumns.begin(), FSumColumns.end(), c.Index) == FSumColumns.end())
                    FSumColumns.push_back(c.Index);
        Plan();
    }

    TExportOutcome Paint(QPagedPaintDevice& device, const TExportProgress& progress)
    {
        const int parts = static_cast<int>(FLayout.Parts().size());
        const int pageCount = static_cast<int>(FPages.size()) * parts;
        const int total = (FGrid.RowCount() - Footer()) * parts;
        int number = 0, done = 0;
        for (size_t p = 0; p < FPages.size(); ++p)
            for (int part = 0; part < parts; ++part) {
                if (number > 0)
                    device.newPage();
                ++number;
                PaintPage(FPages[p], FLayout.Parts()[static_cast<size_t>(part)], part, p + 1 == FPages.size(),
                          part + 1 == parts, number, pageCount);
                done += FPages[p].End - FPages[p].First;
                if (progress && !progress(done, total))
                    return TExportOutcome::Cancelled;
            }
        return TExportOutcome::Written;
    }

private:
    int Footer() const { return std::min(FGrid.FooterRows(), FGrid.RowCount()); }
    bool HasSums() const { return !FSumColumns.empty(); }
    int SumRows() const
    {
        return HasSums() ? (FSheet.PageSumCaption.empty() ? 0 : 1) + (FSheet.RunningSumCaption.empty() ? 0 : 1) : 0;
    }
    double HeadingHeight() const
    {
        return FMetrics.TitleHeight() + FMetrics.FactHeight() * static_cast<double>(FSheet.Facts.size());
    }
    double HeaderHeight() const { return FLayout.RowHeight(2); }

    // Cuts the rows into pages: each as many rows as its room takes, the end
    // (the footer rows and the signatures) on the last, or on a page of its own.
    void Plan()
    {
        const int body = FGrid.RowCount() - Footer();
        const double fixed = FMetrics.NoteHeight() + HeaderHeight() + FLayout.RowHeight(1) * SumRows() +
                             FMetrics.PageNumberHeight();
        std::vector<TShownSum> running;
        for (int index : FSumColumns)
            running.emplace_back(Decimals(index));
        double room = FPage.height() - HeadingHeight() - fixed;
        int row = 0;
        do {
            TSheetPage page;
            page.First = row;
            std::vector<TShownSum> sums;
            for (int index : FSumColumns)
                sums.emplace_back(Decimals(index));
            double used = 0;
            while (row < body) {
                const bool subtotal = FGrid.IsSubtotalRow(row);
                const double height = FLayout.RowHeight(subtotal ? 1 : FLayout.RowLines(row));
                if (used + height > room && row > page.First)
                    break;
                used += height;
                if (!subtotal)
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
            FLastRoom = room - used;
            room = FPage.height() - fixed;
        } while (row < body);
        if (FLastRoom < EndHeight()) {
            TSheetPage end;
            end.First = end.End = body;
            end.HasRows = false;
            FPages.push_back(std::move(end));
        }
    }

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

    void PaintPage(const TSheetPage& page, const TSheetPart& part, int partIndex, bool lastPage, bool lastPart,
                   int number, int count)
    {
        double y = FPage.top();
        if (number == 1)
            y = PaintHeading(y);
        y = PaintNote(y, number, partIndex);
        const double tableTop = y;
        y = PaintHeader(y, part);
        for (int row = page.First; row < page.End; ++row) {
            const bool subtotal = FGrid.IsSubtotalRow(row);
            if (subtotal)
                y = PaintTotalsRow(y, part, [&](const TSheetColumn& c) { return FGrid.DisplayCells(c.Index, row); });
            else
                y = PaintDataRow(y, part, row);
        }
        PaintColumnLines(part, tableTop, y);
        if (page.HasRows && HasSums()) {
            if (!FSheet.PageSumCaption.empty())
                y = PaintSumRow(y, part, FSheet.PageSumCaption, page.PageSums);
            if (!FSheet.RunningSumCaption.empty())
                y = PaintSumRow(y, part, FSheet.RunningSumCaption, page.RunningSums);
        }
        if (lastPage) {
            for (int row = FGrid.RowCount() - Footer(); row < FGrid.RowCount(); ++row)
                y = PaintTotalsRow(y, part, [&](const TSheetColumn& c) { return FGrid.DisplayCells(c.Index, row); });
            if (lastPart)
                PaintSignatures(y);
        }
        PaintPageNumber(number, count);
    }

    double PaintHeading(double y)
    {
        FPainter.setFont(SheetFont(16, true));
        FPainter.drawText(QRectF(FPage.left(), y, FPage.width(), FMetrics.TitleHeight()), Qt::AlignCenter,
                          ToQString(FSheet.Title));
        y += FMetrics.TitleHeight();
        FPainter.setFont(SheetFont(9, false));
        for (const std::string& fact : FSheet.Facts) {
            FPainter.drawText(QRectF(FPage.left(), y, FPage.width(), FMetrics.FactHeight()),
                              Qt::AlignLeft | Qt::AlignVCenter, ToQString(fact));
            y += FMetrics.FactHeight();
        }
        return y;
    }

    // The title on later pages, the part of the columns when they are split, the note at the right.
    double PaintNote(double y, int number, int partIndex)
    {
        FPainter.setFont(SheetFont(8, false));
        const QRectF line(FPage.left(), y, FPage.width(), FMetrics.NoteHeight());
        QString left = number > 1 ? ToQString(FSheet.Title) : QString();
        const size_t parts = FLayout.Parts().size();
        if (parts > 1)
            left += QStringLiteral("（第 %1 / %2 栏）").arg(partIndex + 1).arg(parts);
        FPainter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
        FPainter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, ToQString(FSheet.PageNote));
        return y + FMetrics.NoteHeight();
    }

    double PaintHeader(double y, const TSheetPart& part)
    {
        const double height = HeaderHeight();
        FPainter.fillRect(QRectF(FPage.left(), y, TableWidth(part), height), QColor(230, 230, 230));
        FPainter.setFont(FLayout.Font(true));
        const QFontMetricsF& metrics = FLayout.Metrics(true);
        for (const TSheetColumn& c : part.Columns) {
            const QRectF cell(FPage.left() + c.Left, y, c.Width, height);
            const QRectF inner = cell.adjusted(FLayout.Padding(), 0, -FLayout.Padding(), 0);
            const QString caption = ToQString(FGrid.Columns()[c.Index]->Header().Caption());
            if (metrics.horizontalAdvance(caption) <= inner.width() + 0.5)
                FPainter.drawText(inner, Qt::AlignCenter, caption);
            else // on two lines, broken between characters
                FPainter.drawText(inner, Qt::AlignCenter | Qt::TextWrapAnywhere, caption);
        }
        HorizontalLine(part, y);
        return y + height;
    }

    double PaintDataRow(double y, const TSheetPart& part, int row)
    {
        const double height = FLayout.RowHeight(FLayout.RowLines(row));
        FPainter.setFont(FLayout.Font(false));
        for (const TSheetColumn& c : part.Columns)
            DrawCell(c, y, height, FLayout.Lines(c, FGrid.DisplayCells(c.Index, row), false));
        HorizontalLine(part, y);
        return y + height;
    }

    // A bold row whose leading text columns form one cell with their texts.
    template <class TTextOf>
    double PaintTotalsRow(double y, const TSheetPart& part, const TTextOf& textOf)
    {
        const double height = FLayout.RowHeight(1);
        FPainter.setFont(FLayout.Font(true));
        std::string caption;
        for (size_t i = 0; i < part.Leading; ++i) {
            const std::string text = textOf(part.Columns[i]);
            if (!text.empty())
                caption += (caption.empty() ? "" : " ") + text;
        }
        if (part.Leading > 0) {
            TSheetColumn span = part.Columns[0];
            span.Wrap = false;
            span.Align = Qt::AlignLeft;
            const TSheetColumn& last = part.Columns[part.Leading - 1];
            span.Width = last.Left + last.Width - span.Left;
            DrawCell(span, y, height, FLayout.Lines(span, caption, true));
        }
        for (size_t i = part.Leading; i < part.Columns.size(); ++i) {
            const TSheetColumn& c = part.Columns[i];
            DrawCell(c, y, height, FLayout.Lines(c, textOf(c), true));
        }
        HorizontalLine(part, y);
        HorizontalLine(part, y + height);
        // the lines between the columns, the leading span as one cell
        const double bottom = y + height;
        FPainter.drawLine(QPointF(FPage.left(), y), QPointF(FPage.left(), bottom));
        for (size_t i = std::max<size_t>(part.Leading, 1) - 1; i < part.Columns.size(); ++i) {
            const double x = FPage.left() + part.Columns[i].Left + part.Columns[i].Width;
            FPainter.drawLine(QPointF(x, y), QPointF(x, bottom));
        }
        return bottom;
    }

    double PaintSumRow(double y, const TSheetPart& part, const std::string& caption, const std::vector<double>& sums)
    {
        return PaintTotalsRow(y, part, [&](const TSheetColumn& c) -> std::string {
            if (!c.Number)
                return &c == &part.Columns[0] ? caption : std::string();
            const size_t at =
                static_cast<size_t>(std::find(FSumColumns.begin(), FSumColumns.end(), c.Index) - FSumColumns.begin());
            const auto* column = dynamic_cast<const TNxNumberColumn*>(FGrid.Columns()[c.Index]);
            return FormatFloat(column ? column->FormatMask() : std::string(), sums[at]);
        });
    }

    void DrawCell(const TSheetColumn& c, double y, double height, const TCellLines& lines)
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
            FPainter.drawGlyphRun(QPointF(x, baseline), glyphs);
        };
        draw(lines.First, lines.FirstWidth, top);
        draw(lines.Second, lines.SecondWidth, top + lineHeight);
    }

    double TableWidth(const TSheetPart& part) const
    {
        return part.Columns.empty() ? 0 : part.Columns.back().Left + part.Columns.back().Width;
    }

    void HorizontalLine(const TSheetPart& part, double y)
    {
        FPainter.drawLine(QPointF(FPage.left(), y), QPointF(FPage.left() + TableWidth(part), y));
    }

    // The grid lines of the header and the data rows from top to bottom.
    void PaintColumnLines(const TSheetPart& part, double top, double bottom)
    {
        HorizontalLine(part, bottom);
        FPainter.drawLine(QPointF(FPage.left(), top), QPointF(FPage.left(), bottom));
        for (const TSheetColumn& c : part.Columns) {
            const double x = FPage.left() + c.Left + c.Width;
            FPainter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    }

    void PaintSignatures(double y)
    {
        if (FSheet.Signatures.empty())
            return;
        FPainter.setFont(SheetFont(10, false));
        const double top = y + 10 * FMetrics.Mm;
        const double width = FPage.width() / static_cast<double>(FSheet.Signatures.size());
        for (size_t i = 0; i < FSheet.Signatures.size(); ++i) {
            const double left = FPage.left() + width * static_cast<double>(i);
            const QString label = ToQString(FSheet.Signatures[i]) + QStringLiteral("：");
            FPainter.drawText(QRectF(left, top, width, 8 * FMetrics.Mm), Qt::AlignLeft | Qt::AlignBottom, label);
            const double lineLeft = left + FPainter.fontMetrics().horizontalAdvance(label);
            const double lineRight = left + width - 10 * FMetrics.Mm;
            FPainter.drawLine(QPointF(lineLeft, top + 8 * FMetrics.Mm), QPointF(lineRight, top + 8 * FMetrics.Mm));
        }
    }

    void PaintPageNumber(int number, int count)
    {
        FPainter.setFont(SheetFont(8, false));
        const QRectF foot(FPage.left(), FPage.bottom() - FMetrics.PageNumberHeight(), FPage.width(),
                          FMetrics.PageNumberHeight());
        FPainter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                          QStringLiteral("第 %1 页 / 共 %2 页").arg(number).arg(count));
    }

    const TNextGrid& FGrid;
    const TGridSheet& FSheet;
    QPainter& FPainter;
    const QRectF FPage;
    const TSheetMetrics FMetrics;
    TSheetLayout FLayout;
    std::vector<int> FSumColumns; // the grid's number columns printed
    std::vector<TSheetPage> FPages;
    double FLastRoom = 0;
};

std::string CannotPrint(const TPrintTarget& target)
{
    return target.PdfPath().empty() ? "cannot print" : "cannot write " + target.PdfPath();
}

} // namespace

TExportOutcome PrintGridSheet(const TNextGrid& grid, const TGridSheet& sheet, TPrintTarget& target,
                              const TExportProgress& progress, std::string& error)
{
    QPagedPaintDevice& device = target.Device();
    QPainter painter;
    if (!painter.begin(&device)) {
        error = CannotPrint(target);
        return TExportOutcome::Failed;
    }
    const QRectF page(0, 0, device.width(), device.height());
    QPen pen(Qt::black);
    pen.setWidthF(device.logicalDpiX() / 300.0);
    painter.setPen(pen);
    const TExportOutcome outcome = TSheetPainter(grid, sheet, painter, page).Paint(device, progress);
    if (outcome == TExportOutcome::Cancelled) {
        target.Abort(painter);
        return outcome;
    }
    if (!painter.end()) {
        error = CannotPrint(target);
        return TExportOutcome::Failed;
    }
    return outcome;
}
