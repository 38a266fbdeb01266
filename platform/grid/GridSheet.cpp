#include "platform/grid/GridSheet.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/QtConvert.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

struct TSheetColumn {
    int Index;
    double Left, Width;
    Qt::Alignment Align;
    bool Number;
};

// Sizes in device pixels, from the device's resolution.
struct TSheetMetrics {
    explicit TSheetMetrics(const QPaintDevice& device) : Mm(device.logicalDpiY() / 25.4) {}
    double Mm;
    double RowHeight() const { return 6 * Mm; }
    double TitleHeight() const { return 12 * Mm; }
    double FactHeight() const { return 6 * Mm; }
    double SignatureHeight() const { return 22 * Mm; }
    double PageNumberHeight() const { return 8 * Mm; }
    double Padding() const { return 1.2 * Mm; }
};

// The size of the table's texts.
constexpr double CellPoints = 7.5;

QFont SheetFont(double points, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Rows looked at for a column's width.
constexpr int MeasuredRows = 500;

// Widths that fill the page: spread out when they all fit; otherwise the
// widest text columns are cut to one common width, so that numbers, codes and
// short texts stay whole.
void FitWidths(std::vector<TSheetColumn>& columns, double width)
{
    double total = 0, numbers = 0;
    std::vector<double> texts;
    for (const TSheetColumn& c : columns) {
        total += c.Width;
        if (c.Number)
            numbers += c.Width;
        else
            texts.push_back(c.Width);
    }
    if (columns.empty() || total <= 0)
        return;
    if (total <= width || numbers >= width) {
        for (TSheetColumn& c : columns)
            c.Width *= width / total;
        return;
    }
    std::sort(texts.begin(), texts.end());
    // The cap: the text columns below it keep their width, the others share what is left.
    double below = numbers, cap = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        cap = (width - below) / static_cast<double>(texts.size() - i);
        if (texts[i] > cap)
            break;
        below += texts[i];
    }
    for (TSheetColumn& c : columns)
        if (!c.Number)
            c.Width = std::min(c.Width, cap);
}

// Each column as wide as its caption and the texts of the first rows and the
// footer rows need, fitted to the page's width.
std::vector<TSheetColumn> SheetColumns(const TNextGrid& grid, double width, const QFontMetricsF& plain,
                                       const QFontMetricsF& bold, double padding)
{
    const int rows = grid.RowCount();
    const int footer = std::min(grid.FooterRows(), rows);
    std::vector<TSheetColumn> columns;
    for (int index : grid.ShownColumns()) {
        const TNxColumn* column = grid.Columns()[index];
        if (column->IsCheckBox())
            continue;
        const Qt::Alignment align = column->Alignment() == taRightJustify ? Qt::AlignRight
                                    : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
        double need = bold.horizontalAdvance(ToQString(column->Header().Caption()));
        for (int row = 0; row < std::min(rows - footer, MeasuredRows); ++row)
            need = std::max(need, plain.horizontalAdvance(ToQString(grid.DisplayCells(index, row))));
        for (int row = rows - footer; row < rows; ++row)
            need = std::max(need, bold.horizontalAdvance(ToQString(grid.DisplayCells(index, row))));
        columns.push_back({index, 0, need + 2 * padding + 1, align, dynamic_cast<const TNxNumberColumn*>(column) != nullptr});
    }
    FitWidths(columns, width);
    double left = 0;
    for (TSheetColumn& c : columns) {
        c.Left = left;
        left += c.Width;
    }
    return columns;
}

class TSheetPainter {
public:
    TSheetPainter(const TNextGrid& grid, const TGridSheet& sheet, QPainter& painter, const QRectF& page)
        : FGrid(grid), FSheet(sheet), FPainter(painter), FPage(page), FMetrics(*painter.device()),
          FColumns(SheetColumns(grid, page.width(), QFontMetricsF(SheetFont(CellPoints, false), painter.device()),
                                QFontMetricsF(SheetFont(CellPoints, true), painter.device()), FMetrics.Padding()))
    {
    }

    void Paint(QPagedPaintDevice& device)
    {
        const int rows = FGrid.RowCount();
        const int footer = std::min(FGrid.FooterRows(), rows);
        const int body = rows - footer;
        // Rows that fit below the header on the first and on later pages.
        const double tableRoom = FPage.height() - FMetrics.PageNumberHeight() - FMetrics.RowHeight();
        const double firstRoom =
            tableRoom - FMetrics.TitleHeight() - FMetrics.FactHeight() * static_cast<double>(FSheet.Facts.size());
        const int firstRows = std::max(1, static_cast<int>(firstRoom / FMetrics.RowHeight()));
        const int laterRows = std::max(1, static_cast<int>(tableRoom / FMetrics.RowHeight()));
        // The pages of the body rows; the footer rows and the signatures go on the last page.
        std::vector<std::pair<int, int>> pages; // first row and row count
        for (int row = 0, capacity = firstRows; row < body || pages.empty(); capacity = laterRows) {
            const int count = std::min(capacity, body - row);
            pages.push_back({row, count});
            row += count;
        }
        const double endRoom = FMetrics.RowHeight() * footer + FMetrics.SignatureHeight();
        const int lastCapacity = pages.size() == 1 ? firstRows : laterRows;
        const bool endFits = (lastCapacity - pages.back().second) * FMetrics.RowHeight() >= endRoom;
        const int pageCount = static_cast<int>(pages.size()) + (endFits ? 0 : 1);

        for (int number = 1; number <= pageCount; ++number) {
            if (number > 1)
                device.newPage();
            double y = FPage.top();
            if (number == 1)
                y = PaintHeading(y);
            if (number <= static_cast<int>(pages.size())) {
                y = PaintHeader(y);
                const auto [first, count] = pages[static_cast<size_t>(number - 1)];
                for (int row = first; row < first + count; ++row)
                    y = PaintRow(y, row, FGrid.IsSubtotalRow(row));
            }
            if (number == pageCount) {
                if (!endFits)
                    y = PaintHeader(y);
                for (int row = body; row < rows; ++row)
                    y = PaintRow(y, row, true);
                PaintSignatures(y);
            }
            PaintPageNumber(number, pageCount);
        }
    }

private:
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

    double PaintHeader(double y)
    {
        FPainter.setFont(SheetFont(CellPoints, true));
        for (const TSheetColumn& c : FColumns) {
            const QRectF cell(FPage.left() + c.Left, y, c.Width, FMetrics.RowHeight());
            FPainter.fillRect(cell, QColor(230, 230, 230));
            FPainter.drawRect(cell);
            DrawCellText(cell, Qt::AlignHCenter, FGrid.Columns()[c.Index]->Header().Caption());
        }
        return y + FMetrics.RowHeight();
    }

    double PaintRow(double y, int row, bool bold)
    {
        FPainter.setFont(SheetFont(CellPoints, bold));
        for (const TSheetColumn& c : FColumns) {
            const QRectF cell(FPage.left() + c.Left, y, c.Width, FMetrics.RowHeight());
            FPainter.drawRect(cell);
            DrawCellText(cell, c.Align, FGrid.DisplayCells(c.Index, row));
        }
        return y + FMetrics.RowHeight();
    }

    void DrawCellText(const QRectF& cell, Qt::Alignment align, const std::string& text)
    {
        const QRectF inner = cell.adjusted(FMetrics.Padding(), 0, -FMetrics.Padding(), 0);
        const QString shown =
            FPainter.fontMetrics().elidedText(ToQString(text), Qt::ElideRight, static_cast<int>(inner.width()));
        FPainter.drawText(inner, align | Qt::AlignVCenter, shown);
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
            const QRectF labelRect(left, top, width, 8 * FMetrics.Mm);
            FPainter.drawText(labelRect, Qt::AlignLeft | Qt::AlignBottom, label);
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
    const std::vector<TSheetColumn> FColumns;
};

} // namespace

bool PrintGridSheet(const TNextGrid& grid, const TGridSheet& sheet, TPrintTarget& target, std::string& error)
{
    QPagedPaintDevice& device = target.Device();
    QPainter painter;
    if (!painter.begin(&device)) {
        error = target.PdfPath().empty() ? "cannot print" : "cannot write " + target.PdfPath();
        return false;
    }
    const QRectF page(0, 0, device.width(), device.height());
    TSheetPainter(grid, sheet, painter, page).Paint(device);
    if (!painter.end()) {
        error = target.PdfPath().empty() ? "cannot print" : "cannot write " + target.PdfPath();
        return false;
    }
    return true;
}
