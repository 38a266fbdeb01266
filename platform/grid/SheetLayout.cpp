#include "platform/grid/SheetLayout.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/ui/QtConvert.h"

#include <QPaintDevice>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Room between a cell's text and its lines, in millimetres.
constexpr double PaddingMm = 0.8;
// What a text may be wider than its room by the rounding of sums of advances, in device units.
constexpr double Slack = 0.5;
// The most texts of a column whose lines are kept.
constexpr size_t KeptTexts = 1024;

bool Named(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The split of a text into two lines that needs the narrowest column: the
// wider of the two lines and the place of the split.
std::pair<double, qsizetype> TwoLineSplit(const QFontMetricsF& metrics, const QString& text)
{
    std::vector<double> starts{0}; // the advance before each character
    for (QChar c : text)
        starts.push_back(starts.back() + metrics.horizontalAdvance(c));
    const double total = starts.back();
    std::pair<double, qsizetype> best{total, text.size()};
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (text[at].isLowSurrogate())
            continue;
        const double wider = std::max(starts[static_cast<size_t>(at)], total - starts[static_cast<size_t>(at)]);
        if (wider < best.first)
            best = {wider, at};
    }
    return best;
}

// What a column needs, at one font size.
struct TNeed {
    double Whole = 0; // the widest text on one line
    double Least = 0; // the narrowest it may be
};

// The texts that decide a column's width.
struct TWidest {
    QString Caption;
    std::string Plain, Bold; // the widest texts of the rows, in plain and in bold
};

TNeed NeedOf(const TWidest& widest, bool wrap, const QFontMetricsF& plain, const QFontMetricsF& bold)
{
    const double caption = TwoLineSplit(bold, widest.Caption).first;
    const QString plainText = ToQString(widest.Plain), boldText = ToQString(widest.Bold);
    TNeed need;
    need.Whole = std::max({caption, plain.horizontalAdvance(plainText), bold.horizontalAdvance(boldText)});
    need.Least = wrap ? std::max({caption, TwoLineSplit(plain, plainText).first, TwoLineSplit(bold, boldText).first})
                      : need.Whole;
    return need;
}

// The widest texts of a column among its rows, its totals rows and the sums a
// page's totals may reach.
TWidest WidestOf(const TNextGrid& grid, const TSheetColumn& column, TAdvanceTable& plain, TAdvanceTable& bold)
{
    const TNxColumn* gridColumn = grid.Columns()[column.Index];
    TWidest widest{ToQString(gridColumn->Header().Caption()), {}, {}};
    const int rows = grid.RowCount();
    const int body = rows - std::min(grid.FooterRows(), rows);
    double plainWidth = -1, boldWidth = -1;
    const auto look = [&](std::string text, bool inBold) {
        const double width = (inBold ? bold : plain).Width(ToQString(text));
        double& best = inBold ? boldWidth : plainWidth;
        if (width > best) {
            best = width;
            (inBold ? widest.Bold : widest.Plain) = std::move(text);
        }
    };
    double positive = 0, negative = 0;
    for (int row = 0; row < rows; ++row) {
        const bool inBold = row >= body || grid.IsSubtotalRow(row);
        look(grid.DisplayCells(column.Index, row), inBold);
        if (column.Number && !inBold)
            if (const std::optional<double> value = grid.CellValue(column.Index, row))
                (*value < 0 ? negative : positive) += *value;
    }
    if (const auto* number = dynamic_cast<const TNxNumberColumn*>(gridColumn)) {
        look(FormatFloat(number->FormatMask(), positive), true);
        look(FormatFloat(number->FormatMask(), negative), true);
    }
    return widest;
}

// Widths for columns that need least in all and whole when they can: the room
// left over goes first to the wrapping columns that would then take one line,
// those that want least first, and the rest to every column by its width.
void Spread(std::vector<TSheetColumn>& columns, const std::vector<TNeed>& needs, double padding, double width)
{
    double used = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i].Width = needs[i].Least + 2 * padding;
        used += columns[i].Width;
    }
    double room = width - used;
    // The columns that want least first, so that as many as can take one line.
    std::vector<size_t> order(columns.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return needs[x].Whole - needs[x].Least < needs[y].Whole - needs[y].Least;
    });
    for (size_t i : order) {
        const double give = std::min(room, needs[i].Whole - needs[i].Least);
        if (give <= 0)
            continue;
        columns[i].Width += give;
        used += give;
        room -= give;
    }
    if (room > 0 && used > 0)
        for (TSheetColumn& c : columns)
            c.Width *= (used + room) / used;
    double left = 0;
    for (TSheetColumn& c : columns) {
        c.Left = left;
        left += c.Width;
    }
}

TSheetPart PartOf(std::vector<TSheetColumn> columns)
{
    TSheetPart part;
    part.Leading = static_cast<size_t>(
        std::find_if(columns.begin(), columns.end(), [](const TSheetColumn& c) { return c.Number; }) -
        columns.begin());
    part.Columns = std::move(columns);
    return part;
}

} // namespace

QFont SheetFont(double points, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

TSheetLayout::TSheetLayout(const TNextGrid& grid, const TSheetRules& rules, const QPaintDevice& device,
                           double width)
    : FGrid(grid), FPoints(rules.NormalPoints), FPlain(SheetFont(FPoints, false)), FBold(SheetFont(FPoints, true)),
      FPlainMetrics(FPlain, &device), FBoldMetrics(FBold, &device), FPadding(PaddingMm * device.logicalDpiX() / 25.4),
      FCache(static_cast<size_t>(grid.Columns().Count()))
{
    std::vector<TSheetColumn> columns;
    for (int index : grid.ShownColumns()) {
        const TNxColumn* column = grid.Columns()[index];
        if (column->IsCheckBox())
            continue;
        TSheetColumn c;
        c.Index = index;
        c.Number = dynamic_cast<const TNxNumberColumn*>(column) != nullptr;
        c.Wrap = !c.Number && Named(rules.Wrapping, column->Name());
        c.Align = column->Alignment() == taRightJustify ? Qt::AlignRight
                  : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        columns.push_back(c);
    }
    std::vector<TWidest> widest;
    TAdvanceTable plainAdvances(FPlainMetrics), boldAdvances(FBoldMetrics);
    for (const TSheetColumn& c : columns)
        widest.push_back(WidestOf(grid, c, plainAdvances, boldAdvances));
    const auto needsAt = [&](const QFontMetricsF& plain, const QFontMetricsF& bold) {
        std::vector<TNeed> needs;
        for (size_t i = 0; i < columns.size(); ++i)
            needs.push_back(NeedOf(widest[i], columns[i].Wrap, plain, bold));
        return needs;
    };
    std::vector<TNeed> needs = needsAt(FPlainMetrics, FBoldMetrics);
    const auto sum = [](const std::vector<TNeed>& of, bool least) {
        double total = 0;
        for (const TNeed& n : of)
            total += least ? n.Least : n.Whole;
        return total;
    };
    const double padding = 2 * FPadding * static_cast<double>(columns.size());
    // The largest size, not below the smallest, at which the columns take the
    // page's width. Texts scale with the size only roughly (advances round to
    // the device's pixels): each size is measured, and lowered by what it still
    // overshoots. Nothing when even the smallest is too large.
    const auto sizeFor = [&](bool least) -> std::optional<double> {
        double points = rules.NormalPoints;
        for (int tries = 0; tries < 8; ++tries) {
            const double need = sum(needsAt(QFontMetricsF(SheetFont(points, false), &device),
                                            QFontMetricsF(SheetFont(points, true), &device)),
                                    least);
            if (need + padding <= width)
                return points;
            if (points <= rules.SmallestPoints || need <= 0)
                return std::nullopt;
            points = std::max(rules.SmallestPoints, points * std::max(0.0, width - padding) * 0.995 / need);
        }
        return std::nullopt;
    };
    if (sum(needs, false) + padding > width && sum(needs, false) > 0) {
        // Every text on one line, else the narrowest columns, else split at the smallest size.
        std::optional<double> points = sizeFor(false);
        if (!points)
            points = sizeFor(true);
        FPoints = points.value_or(rules.SmallestPoints);
        FPlain = SheetFont(FPoints, false);
        FBold = SheetFont(FPoints, true);
        FPlainMetrics = QFontMetricsF(FPlain, &device);
        FBoldMetrics = QFontMetricsF(FBold, &device);
        needs = needsAt(FPlainMetrics, FBoldMetrics);
    }
    const double pixels = FPoints * device.logicalDpiY() / 72.0;
    const auto raw = [pixels](const QFont& font) {
        QRawFont result = QRawFont::fromFont(font);
        result.setPixelSize(pixels);
        return std::make_unique<TGlyphTable>(result);
    };
    FPlainGlyphs = raw(FPlain);
    FBoldGlyphs = raw(FBold);
    // Parts: the columns in their order, each part starting with the repeated ones.
    std::vector<size_t> repeated, others;
    for (size_t i = 0; i < columns.size(); ++i)
        (Named(rules.Repeated, grid.Columns()[columns[i].Index]->Name()) ? repeated : others).push_back(i);
    double all = 0;
    for (const TNeed& n : needs)
        all += n.Least + 2 * FPadding;
    if (all <= width || others.empty()) {
        repeated.clear();
        others.resize(columns.size());
        std::iota(others.begin(), others.end(), size_t{0});
    }
    size_t next = 0;
    do {
        std::vector<size_t> members = repeated;
        double used = 0;
        for (size_t i : members)
            used += needs[i].Least + 2 * FPadding;
        while (next < others.size()) {
            const double need = needs[others[next]].Least + 2 * FPadding;
            if (members.size() > repeated.size() && used + need > width)
                break;
            members.push_back(others[next++]);
            used += need;
        }
        std::sort(members.begin(), members.end());
        std::vector<TSheetColumn> partColumns;
        std::vector<TNeed> partNeeds;
        for (size_t i : members) {
            partColumns.push_back(columns[i]);
            partNeeds.push_back(needs[i]);
        }
        Spread(partColumns, partNeeds, FPadding, std::max(width, used));
        FParts.push_back(PartOf(std::move(partColumns)));
    } while (next < others.size());
    for (const TSheetPart& part : FParts)
        for (const TSheetColumn& c : part.Columns)
            if (c.Wrap)
                FAllColumns.push_back(&c);
}

QGlyphRun TSheetLayout::Glyphs(const QString& text, bool bold, double& width)
{
    return (bold ? *FBoldGlyphs : *FPlainGlyphs).Run(text, width);
}

const TCellLines& TSheetLayout::Lines(const TSheetColumn& column, const std::string& text, bool bold)
{
    auto& lines = FCache[static_cast<size_t>(column.Index)].Lines[bold ? 1 : 0];
    auto found = lines.find(text);
    if (found != lines.end())
        return found->second;
    // A column of (nearly) unique texts, such as codes and amounts, is not kept.
    TCellLines& cell = lines.size() < KeptTexts ? lines.emplace(text, TCellLines()).first->second : FUnkept;
    cell = TCellLines();
    const double room = column.Width - 2 * FPadding;
    const QString whole = ToQString(text);
    cell.First = Glyphs(whole, bold, cell.FirstWidth);
    if (column.Wrap && !bold && cell.FirstWidth > room + Slack) {
        // As much as fits on the first line, the rest on the second.
        const QFontMetricsF& metrics = Metrics(bold);
        double used = 0;
        qsizetype at = 0;
        while (at < whole.size()) {
            const qsizetype length = whole[at].isHighSurrogate() && at + 1 < whole.size() ? 2 : 1;
            const double advance = metrics.horizontalAdvance(whole.mid(at, length));
            if (used + advance > room && at > 0)
                break;
            used += advance;
            at += length;
        }
        cell.First = Glyphs(whole.left(at), bold, cell.FirstWidth);
        cell.Second = Glyphs(metrics.elidedText(whole.mid(at), Qt::ElideRight, room), bold, cell.SecondWidth);
    }
    return cell;
}

int TSheetLayout::RowLines(int row)
{
    int count = 1;
    for (const TSheetColumn* column : FAllColumns)
        count = std::max(count, Lines(*column, FGrid.DisplayCells(column->Index, row), false).Count());
    return count;
}
